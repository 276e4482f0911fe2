#pragma once

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "tests/platform/ui/StrictScripts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// Two employees in an in-memory client dataset, shown in a real window with a plain edit beside the
// control under test, so that the focus can leave the control as the user's Tab would.
class DataWidgetFixture : public StrictScripts {
protected:
    DataWidgetFixture()
    {
        employees.fieldDefs().add(QStringLiteral("COD_EMPL"), FieldType::Integer);
        employees.fieldDefs().add(QStringLiteral("NOM_EMPL"), FieldType::String, 10);
        employees.fieldDefs().add(QStringLiteral("SUE_BASI"), FieldType::Float);
        employees.fieldDefs().add(QStringLiteral("IND_ACTI"), FieldType::String, 1);
        employees.fieldDefs().add(QStringLiteral("IND_VIGE"), FieldType::Boolean);
        employees.fieldDefs().add(QStringLiteral("EST_DESI"), FieldType::String, 1);
        employees.fieldDefs().add(QStringLiteral("LIT_NOTA"), FieldType::Memo);
        employees.createDataSet();
        addEmployee(1, QStringLiteral("Ana"), 1234.5, QStringLiteral("S"), true, QStringLiteral("A"));
        addEmployee(2, QStringLiteral("Luis"), 800, QStringLiteral("N"), false, QStringLiteral("P"));
        employees.first();
        source.setDataSet(&employees);
        new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        window.layout()->addWidget(other);
    }

    void addEmployee(int code, const QString& name, double salary, const QString& active, bool current, const QString& state)
    {
        employees.append();
        field("COD_EMPL").setAsInteger(code);
        field("NOM_EMPL").setAsString(name);
        field("SUE_BASI").setAsFloat(salary);
        field("IND_ACTI").setAsString(active);
        field("IND_VIGE").setAsBoolean(current);
        field("EST_DESI").setAsString(state);
        field("LIT_NOTA").setAsString(name + QStringLiteral("\nsegunda línea"));
        employees.post();
    }

    Field& field(const char* name) { return employees.fieldByName(QLatin1String(name)); }

    // Puts the control in the window, bound to the field, and shows the window.
    template <typename Control>
    Control* place(const char* fieldName)
    {
        auto* control = new Control(&window);
        control->setObjectName(QStringLiteral("Control"));
        window.layout()->addWidget(control);
        control->setDataSource(&source);
        control->setDataField(QLatin1String(fieldName));
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return control;
    }

    void focus(QWidget* widget)
    {
        widget->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    // On the indicator: a button in a wide layout takes no click beyond its caption.
    static void click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }

    ClientDataSet employees;
    DataSource source;
    QWidget window;
    QLineEdit* other = nullptr;
};
