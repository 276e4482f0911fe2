/*
 * Checks a bar of navigation buttons bound to a data set: its layout, which buttons are enabled in
 * which state, and what a click does. The layout tests use a bare navigator, the others one bound
 * to a data source. Clicks act on the data set, and its changes of position and state come back as
 * enabled or disabled buttons, which the enabled helper collects into one set. Prompts are
 * answered by the fixture's responder, and failures are gathered in errors.
 */
#include "framework/controls/TVNavegador.h"

#include "platform/ui/Component.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/NavButton.h"
#include "tests/framework/controls/NotesFixture.h"

#include <QEnterEvent>
#include <QImage>

namespace {

// Just four buttons, so that the sharing of the width can be followed by hand.
const NavButtonSet browsing{nbFirst | nbPrior | nbNext | nbLast};

class TVNavegadorTest : public NotesFixture {
protected:
    TVNavegador* placeNavigator()
    {
        TVNavegador* navigator = place<TVNavegador>();
        navigator->setDataSource(&source);
        return navigator;
    }

    // The buttons enabled now, as one set.
    static NavButtonSet enabled(const DBNavigator& navigator)
    {
        NavButtonSet buttons;
        // Goes through all positions, hidden buttons included, so a comparison with a whole set
        // also shows a hidden button that was left enabled.
        for (int position = 0; position < DBNavigator::buttonCount; ++position) {
            const NavigateBtn index = DBNavigator::buttonAt(position);
            buttons.setFlag(index, navigator.button(index)->isEnabled());
        }
        return buttons;
    }

    // Sends a mouse click to the button itself, so a disabled button does nothing, just as for a
    // user.
    static void click(DBNavigator& navigator, NavigateBtn button)
    {
        QTest::mouseClick(navigator.button(button), Qt::LeftButton);
    }

    // Images of different formats do not compare equal even with the same picture, so both sides
    // are brought to one format first.
    static QImage image(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }
};

TEST_F(TVNavegadorTest, ACodeBuiltNavigatorHasTheSuitesButtonsSideBySide)
{
    TVNavegador navigator;
    const QStringList hints{"Primer Registro", "Anterior", "Siguiente", "Último Registro", "Insertar", "Borrar",
                            "Editar", "Aplicar", "Cancelar", "Refrescar", "Aplicar Cambios", "Cancelar Cambios"};
    EXPECT_EQ(navigator.hints(), hints);
    // Searches the children as well as the positions, so an extra button outside the known ones
    // would change the count.
    const QList<NavButton*> children = navigator.findChildren<NavButton*>();
    ASSERT_EQ(children.size(), DBNavigator::buttonCount);
    for (int position = 0; position < DBNavigator::buttonCount; ++position) {
        const NavButton* button = navigator.button(DBNavigator::buttonAt(position));
        EXPECT_EQ(Component::className(button), QStringLiteral("TNavButton"));
        // Every button is 24 wide and 18 high without gaps; the fifth, at position 4, starts at
        // 96.
        EXPECT_EQ(button->geometry(), QRect(position * 24, 0, 24, 18)) << position;
        EXPECT_EQ(button->toolTip(), hints[position]);
        // With no data source at all the buttons stay enabled; a source without a data set
        // disables them, as a later test shows.
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->numGlyphs(), 2);
    }
    EXPECT_EQ(navigator.visibleButtons(), DBNavigator::defaultButtons);
    EXPECT_TRUE(navigator.button(nbApplyUpdates)->icon().isNull());
    EXPECT_TRUE(navigator.button(nbCancelUpdates)->icon().isNull());
    for (const auto& [button, name] : {std::pair{nbPost, "DBN_APLICAR"}, std::pair{nbCancel, "DBN_CANCELAR"}}) {
        const QPixmap normal = navigator.button(button)->icon().pixmap(Glyphs::cellSize, QIcon::Normal);
        // The bitmap holds two pictures side by side, and the first of them must be the button's
        // normal one.
        EXPECT_EQ(image(normal), image(Glyphs::cells(Glyphs::bitmap(QLatin1String(name)), 2).at(0))) << name;
    }
}

TEST_F(TVNavegadorTest, ResizingSharesTheWidthAmongTheVisibleButtons)
{
    TVNavegador navigator;
    navigator.setVisibleButtons(browsing);
    // A hidden widget gets its resize event only once it is shown, so the bar is shown before the
    // resize that is being checked.
    navigator.show();
    navigator.resize(102, 28);
    // 102 divided by 4 is 25 with 2 left over, and the first two buttons take one pixel more: 26 +
    // 26 + 25 + 25 = 102.
    const QList<int> widths{26, 26, 25, 25};
    int left = 0;
    for (int position = 0; position < 4; ++position) {
        const QRect bounds = navigator.button(DBNavigator::buttonAt(position))->geometry();
        EXPECT_EQ(bounds, QRect(left, 0, widths[position], 28)) << position;
        left += widths[position];
    }
    EXPECT_TRUE(navigator.button(nbEdit)->isHidden());
}

TEST_F(TVNavegadorTest, ButtonsFollowThePositionAndTheEditingOfTheDataSet)
{
    TVNavegador* navigator = placeNavigator();
    // These stay enabled at every position while browsing, so the comparisons below differ only in
    // the four moves.
    const NavButtonSet modifying{nbInsert | nbDelete | nbEdit | nbRefresh};
    EXPECT_EQ(enabled(*navigator), nbNext | nbLast | modifying);

    click(*navigator, nbNext);
    EXPECT_EQ(notes.recNo(), 2);
    // Record 2 is the last one, yet Next and Last are still enabled: reaching it with Next does
    // not tell that the end is reached. The click on Last does, and disables them.
    EXPECT_EQ(enabled(*navigator), nbFirst | nbPrior | nbNext | nbLast | modifying);
    click(*navigator, nbLast);
    EXPECT_EQ(enabled(*navigator), nbFirst | nbPrior | modifying);

    click(*navigator, nbEdit);
    EXPECT_EQ(notes.state(), DataSetState::Edit);
    // The mask leaves out the moves, which are not in question here. Insert stays enabled during
    // an edit, while Edit itself does not.
    EXPECT_EQ(enabled(*navigator) & (nbEdit | nbPost | nbCancel | nbInsert), nbPost | nbCancel | nbInsert);
    click(*navigator, nbCancel);
    EXPECT_EQ(notes.state(), DataSetState::Browse);
    EXPECT_EQ(enabled(*navigator) & (nbEdit | nbPost | nbCancel), NavButtonSet(nbEdit));

    click(*navigator, nbInsert);
    EXPECT_EQ(notes.state(), DataSetState::Insert);
    EXPECT_TRUE(enabled(*navigator).testFlags(nbPost | nbCancel));
    EXPECT_FALSE(enabled(*navigator).testFlag(nbEdit));
    field("TEM_NOTA").setAsString(QStringLiteral("Nueva"));
    click(*navigator, nbPost);
    EXPECT_EQ(notes.recordCount(), 3);
    EXPECT_EQ(enabled(*navigator) & (nbEdit | nbPost | nbCancel), NavButtonSet(nbEdit));

    // Closing alone must disable everything, with no call to the navigator.
    notes.close();
    EXPECT_EQ(enabled(*navigator), NavButtonSet());
}

TEST_F(TVNavegadorTest, NothingThatChangesDataIsEnabledOnAReadOnlyDataSet)
{
    // The moves and Refresh remain, since they leave the records as they are.
    notes.setReadOnly(true);
    TVNavegador* navigator = placeNavigator();
    EXPECT_EQ(enabled(*navigator), nbNext | nbLast | nbRefresh);
}

TEST_F(TVNavegadorTest, AnEmptyDataSetOffersOnlyToAddRecords)
{
    // There is nothing to move to or delete, but Edit stays enabled along with Insert.
    notes.emptyDataSet();
    TVNavegador* navigator = placeNavigator();
    EXPECT_EQ(enabled(*navigator), nbInsert | nbEdit | nbRefresh);
}

TEST_F(TVNavegadorTest, WithoutAnOpenDataSetEveryButtonIsDisabled)
{
    DataSource empty;
    TVNavegador* navigator = place<TVNavegador>();
    navigator->setDataSource(&empty);
    EXPECT_EQ(enabled(*navigator), NavButtonSet());
    // Attaching an open data set to the source afterwards is enough to bring the buttons up to
    // date.
    empty.setDataSet(&notes);
    EXPECT_EQ(enabled(*navigator), nbNext | nbLast | nbInsert | nbDelete | nbEdit | nbRefresh);
}

TEST_F(TVNavegadorTest, HiddenButtonsLeaveTheVisibleOnes)
{
    TVNavegador* navigator = placeNavigator();
    // Starts from the default set, which lacks the two buttons for cached updates, so these must
    // still be hidden at the end.
    NavButtonSet buttons = navigator->visibleButtons();
    buttons.setFlag(nbEdit, false);
    buttons.setFlag(nbDelete, false);
    navigator->setVisibleButtons(buttons);
    EXPECT_EQ(navigator->visibleButtons(), buttons);
    EXPECT_FALSE(navigator->button(nbEdit)->isVisible());
    EXPECT_FALSE(navigator->button(nbDelete)->isVisible());
    EXPECT_TRUE(navigator->button(nbPost)->isVisible());
    EXPECT_FALSE(navigator->button(nbApplyUpdates)->isVisible());
}

TEST_F(TVNavegadorTest, DeleteAsksFirstUnlessConfirmationIsOff)
{
    TVNavegador* navigator = placeNavigator();
    // The answer has to be prepared before the click, because the question is asked while the
    // click is being handled. Cancel must keep both records.
    responder.expect(QStringLiteral("¿Borrar el registro?"), mrCancel);
    click(*navigator, nbDelete);
    EXPECT_EQ(notes.recordCount(), 2);
    EXPECT_EQ(responder.lastPrompt().icon, DialogIcon::question);
    EXPECT_EQ(responder.lastPrompt().captions(), QStringList({"Aceptar", "Cancelar"}));

    responder.expect(QStringLiteral("¿Borrar el registro?"), mrOk);
    click(*navigator, nbDelete);
    EXPECT_EQ(notes.recordCount(), 1);

    navigator->setConfirmDelete(false);
    click(*navigator, nbDelete);
    EXPECT_EQ(notes.recordCount(), 0);
    // Still two prompts after three deletions, so the last one went ahead without a question.
    EXPECT_EQ(responder.prompts().size(), 2);
}

TEST_F(TVNavegadorTest, BeforeActionCanStopTheActionAndOnClickNamesTheButton)
{
    TVNavegador* navigator = placeNavigator();
    QList<NavigateBtn> clicked;
    navigator->setOnClick([&](QObject* sender, NavigateBtn button) {
        EXPECT_EQ(sender, navigator);
        clicked << button;
    });
    navigator->setBeforeAction([](QObject*, NavigateBtn button) {
        // The silent abort stops the move and the OnClick call that would follow, and nothing is
        // reported as an error.
        if (button == nbLast)
            abortSilently();
    });
    click(*navigator, nbLast);
    EXPECT_EQ(notes.recNo(), 1);
    click(*navigator, nbNext);
    EXPECT_EQ(notes.recNo(), 2);
    EXPECT_EQ(clicked, QList<NavigateBtn>{nbNext});
    EXPECT_TRUE(errors.isEmpty());

    notes.close();
    // The closed data set has disabled the button, so it is enabled by hand. OnClick must be
    // called even though there is no open data set to move.
    navigator->button(nbFirst)->setEnabled(true);
    click(*navigator, nbFirst);
    EXPECT_EQ(clicked, (QList<NavigateBtn>{nbNext, nbFirst}));
}

TEST_F(TVNavegadorTest, AFailedActionReachesTheApplication)
{
    // The new record leaves this field empty, so the post fails. The error goes to the application
    // and the record stays in Insert, still open for correction.
    field("TEM_NOTA").setRequired(true);
    TVNavegador* navigator = placeNavigator();
    click(*navigator, nbInsert);
    click(*navigator, nbPost);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(notes.state(), DataSetState::Insert);
}

TEST_F(TVNavegadorTest, ButtonsReportTheMouseEnteringAndLeaving)
{
    TVNavegador* navigator = placeNavigator();
    QStringList seen;
    // Finds the buttons among all the children by their class name; that check is what justifies
    // the cast below.
    for (QObject* child : navigator->children()) {
        if (Component::className(child) != QStringLiteral("TNavButton"))
            continue;
        auto* button = static_cast<NavButton*>(child);
        button->setOnMouseEnter([&](QObject* sender) { seen << "+" + static_cast<QWidget*>(sender)->toolTip(); });
        button->setOnMouseLeave([&](QObject* sender) { seen << "-" + static_cast<QWidget*>(sender)->toolTip(); });
    }
    // This button is hidden by default and a real pointer could not enter it, so the events are
    // sent to it directly.
    NavButton* applyUpdates = navigator->button(nbApplyUpdates);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(applyUpdates, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(applyUpdates, &leave);
    EXPECT_EQ(seen, QStringList({"+Aplicar Cambios", "-Aplicar Cambios"}));
}

} // namespace
