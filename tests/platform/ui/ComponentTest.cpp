/*
 * Checks how components are owned, listed, looked up by name, tagged and classed, on a form built
 * by hand and on forms created through Application. The DesignedForm fixture builds a fresh tree
 * of panel, button, combo, layout and timer for its tests, which compare Component's answers with
 * the exact pointers it kept. The last test goes one level up, where the application lists what it
 * created and also finds the controls inside its forms.
 */
#include "platform/ui/Component.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"

#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Returns the widget it names, so a control can be created, named and stored in one expression.
QWidget* named(QWidget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A form as uic builds it: named controls nested in panels, a layout, and Qt's own helpers.
class DesignedForm : public ::testing::Test {
protected:
    DesignedForm()
    {
        form.setObjectName(QStringLiteral("FrmZelvant"));
        panel = named(new QFrame(&form), "PnlStatus");
        auto* layout = new QVBoxLayout(panel);
        // The layout has a name too, yet it must not count as a component; the list and the lookup
        // below depend on that.
        layout->setObjectName(QStringLiteral("verticalLayout"));
        button = named(new QPushButton(panel), "SpBAyuda");
        auto* companies = new QComboBox(panel);
        // An editable combo makes Qt create a line edit inside it, a child that must stay out of
        // the form's component list.
        companies->setEditable(true);
        combo = named(companies, "cmbEmpresa");
        layout->addWidget(button);
        layout->addWidget(combo);
        timer = new Timer(&form);
        timer->setObjectName(QStringLiteral("TmrLog"));
    }

    Form form;
    QWidget* panel;
    QWidget* button;
    QWidget* combo;
    Timer* timer;
};

TEST_F(DesignedForm, TheFormOwnsItsNamedComponentsAtAnyDepth)
{
    EXPECT_EQ(Component::owner(button), &form);
    EXPECT_EQ(Component::owner(timer), &form);
    // The comparison includes the order: panel first, then the button and combo nested in it, then
    // the timer that follows the panel on the form.
    EXPECT_EQ(Component::components(&form), (QList<QObject*>{panel, button, combo, timer}));
}

TEST_F(DesignedForm, ExplicitOwnersWinAndAreListedOutsideTheTree)
{
    // Local to the test body, so it is destroyed before the fixture's form that it names as owner.
    Form other;
    other.setObjectName(QStringLiteral("FrmGnUpdate"));
    Component::setOwner(&other, &form);
    // An explicit null owner differs from having none set: the button is still a child of the
    // panel, but the form no longer owns or lists it.
    Component::setOwner(button, nullptr);
    EXPECT_EQ(Component::owner(&other), &form);
    EXPECT_EQ(Component::owner(button), nullptr);
    // The explicitly owned form has no place in the widget tree, so it comes after the components
    // found there.
    EXPECT_EQ(Component::components(&form), (QList<QObject*>{panel, combo, timer, &other}));
}

TEST_F(DesignedForm, FindComponentIgnoresCase)
{
    EXPECT_EQ(Component::findComponent(&form, QStringLiteral("CMBEMPRESA")), combo);
    EXPECT_EQ(Component::findComponent(&form, QStringLiteral("verticalLayout")), nullptr);
    EXPECT_EQ(Component::findComponent(&form, QString()), nullptr);
}

TEST_F(DesignedForm, TagAndClassName)
{
    EXPECT_EQ(Component::tag(button), 0);
    Component::setTag(button, 7);
    EXPECT_EQ(Component::tag(button), 7);
    EXPECT_EQ(Component::className(button), QStringLiteral("QPushButton"));
    Component::setClassName(button, QStringLiteral("TNavButton"));
    EXPECT_EQ(Component::className(button), QStringLiteral("TNavButton"));
    // The timer reports its class name without any setClassName call, whereas the plain Qt button
    // falls back to its Qt class.
    EXPECT_EQ(Component::className(timer), QStringLiteral("TTimer"));
}

TEST(ApplicationComponents, FindsFormsAndTheirControlsByName)
{
    Application application;
    QPointer<Form> first;
    QPointer<Form> second;
    application.createForm(first)->setObjectName(QStringLiteral("FrmZelvant"));
    application.createForm(second)->setObjectName(QStringLiteral("Captura"));
    // A push button under an edit's name: the lookup goes by object name, whatever the type.
    QWidget* edit = named(new QPushButton(second), "DBEdit1");
    QPointer<QObject> dataModule;
    auto* module = application.createForm(dataModule);
    module->setObjectName(QStringLiteral("DtmZelvant"));
    EXPECT_EQ(module->parent(), &application);
    // The module is created through createForm as well, but as a plain QObject it appears among
    // the components and not among the forms.
    EXPECT_EQ(application.forms(), (QList<QWidget*>{first, second}));
    EXPECT_EQ(application.components(), (QList<QObject*>{first, second, module}));
    EXPECT_EQ(application.findComponent(QStringLiteral("captura")), second.data());
    // The button is missing from components() above, so this match comes from searching inside the
    // forms.
    EXPECT_EQ(application.findComponent(QStringLiteral("dbedit1")), edit);
    EXPECT_EQ(application.findComponent(QStringLiteral("nada")), nullptr);
}

} // namespace
