#pragma once

#include "platform/core/FormatSettings.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "tests/platform/ui/StrictScripts.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <exception>

// Two notes, as read, in an in-memory client dataset with a priority code and an alert date, and a real
// window with a plain edit beside the control under test, so the focus can leave the control.
// Errors that reach the application are kept, so a test can tell which ones the user would see.
class NotesFixture : public StrictScripts {
protected:
    NotesFixture()
    {
        notes.fieldDefs().add(QStringLiteral("TEM_NOTA"), FieldType::String, 20);
        notes.fieldDefs().add(QStringLiteral("PRI_ALER"), FieldType::FixedChar, 1);
        notes.fieldDefs().add(QStringLiteral("FEC_ALER"), FieldType::Date);
        notes.createDataSet();
        addNote(QStringLiteral("Vacaciones"), QStringLiteral("1"), DateTime::encodeDate(2021, 3, 15));
        addNote(QStringLiteral("Contrato"), QStringLiteral("0"), DateTime::encodeDate(2022, 7, 1));
        notes.mergeChangeLog();
        notes.first();
        source.setDataSet(&notes);
        application.setOnException([this](std::exception_ptr error) { errors << Application::messageOf(error); });
        new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        window.layout()->addWidget(other);
    }

    ~NotesFixture() override { FormatSettings::instance().reset(); }

    void addNote(const QString& topic, const QString& priority, DateTime alert)
    {
        notes.append();
        field("TEM_NOTA").setAsString(topic);
        field("PRI_ALER").setAsString(priority);
        field("FEC_ALER").setAsDateTime(alert);
        notes.post();
    }

    Field& field(const char* name) { return notes.fieldByName(QLatin1String(name)); }

    // Puts the control into the window and shows the window active.
    template <typename Control>
    Control* place()
    {
        auto* control = new Control(&window);
        control->setObjectName(QStringLiteral("Control"));
        window.layout()->addWidget(control);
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

    ClientDataSet notes;
    DataSource source;
    QWidget window;
    QLineEdit* other = nullptr;
    QStringList errors;
};
