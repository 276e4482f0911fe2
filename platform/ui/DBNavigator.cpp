/*
 * Runs dataset commands from a row of buttons and enables those that fit the dataset's state. A
 * button is one bit of a set, and its place in the array is that bit's number. Clicks go through
 * btnClick(), which puts the host's handlers before and after perform(). The enabled states are
 * split in two: dataChanged() covers movement, deletion, refresh and pending updates,
 * editingChanged() covers insert, edit, post and cancel.
 */
#include "platform/ui/DBNavigator.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Component.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/NavButton.h"

#include <QResizeEvent>
#include <bit>

namespace {

const QSize defaultSize(241, 25);

// Null for another kind of dataset; refresh and the two update commands then do nothing, and their
// buttons are disabled.
ClientDataSet* clientDataSet(DataSet* dataSet)
{
    return qobject_cast<ClientDataSet*>(dataSet);
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent)
{
    Component::setClassName(this, QStringLiteral("TDBNavigator"));
    for (int position = 0; position < buttonCount; ++position) {
        const NavigateBtn index = buttonAt(position);
        auto* navButton = new NavButton(index, this);
        navButton->setObjectName(QStringLiteral("NavButton%1").arg(position));
        navButton->setOnClick([this, index](QObject*) { btnClick(index); });
        navButton->setVisible(visibleButtons_.testFlag(index));
        buttons_[size_t(position)] = navButton;
    }
    resize(defaultSize);
    // A hidden widget gets its resize event only when it is about to be shown, so the buttons are
    // placed here directly.
    layoutButtons();
    activeChanged();
}

void DBNavigator::setDataSource(DataSource* source)
{
    dataLink_.setDataSource(source);
    // Called directly so that the buttons are right even if the link reports no change of its own.
    activeChanged();
}

void DBNavigator::setVisibleButtons(NavButtonSet buttons)
{
    visibleButtons_ = buttons;
    for (NavButton* navButton : buttons_)
        navButton->setVisible(buttons.testFlag(navButton->index()));
    // The width of each button depends on how many are visible, so a changed set needs a new
    // layout.
    layoutButtons();
}

void DBNavigator::setFlat(bool flat)
{
    flat_ = flat;
    for (NavButton* navButton : buttons_)
        navButton->setFlat(flat);
}

void DBNavigator::setHints(const QStringList& hints)
{
    hints_ = hints;
    // A list shorter than the row gives the remaining buttons an empty hint, which clears their
    // old one.
    for (int position = 0; position < buttonCount; ++position)
        buttons_[size_t(position)]->setToolTip(hints.value(position));
}

NavigateBtn DBNavigator::buttonAt(int position)
{
    return NavigateBtn(1u << position);
}

int DBNavigator::positionOf(NavigateBtn button)
{
    // The inverse of buttonAt() for a value with a single bit: position 3 gives 8, and 8 has three
    // trailing zeros.
    return std::countr_zero(unsigned(button));
}

void DBNavigator::btnClick(NavigateBtn button)
{
    DataSource* source = dataSource();
    // A closed or absent dataset skips both the before handler and the command, but onClick_ still
    // runs. If perform() throws, onClick_ is not reached.
    if (source && source->state() != DataSetState::Inactive) {
        if (beforeAction_)
            beforeAction_(this, button);
        perform(button, *source->dataSet());
    }
    if (onClick_)
        onClick_(this, button);
}

QSize DBNavigator::sizeHint() const
{
    return defaultSize;
}

void DBNavigator::perform(NavigateBtn button, DataSet& dataSet)
{
    switch (button) {
    case nbFirst:
        dataSet.first();
        break;
    case nbPrior:
        dataSet.prior();
        break;
    case nbNext:
        dataSet.next();
        break;
    case nbLast:
        dataSet.last();
        break;
    case nbInsert:
        dataSet.insert();
        break;
    case nbDelete:
        if (deleteConfirmed())
            dataSet.deleteRecord();
        break;
    case nbEdit:
        dataSet.edit();
        break;
    case nbPost:
        dataSet.post();
        break;
    case nbCancel:
        dataSet.cancel();
        break;
    case nbRefresh:
        if (ClientDataSet* client = clientDataSet(&dataSet))
            client->refresh();
        break;
    case nbApplyUpdates:
        if (ClientDataSet* client = clientDataSet(&dataSet))
            client->applyUpdates(0);
        break;
    case nbCancelUpdates:
        if (ClientDataSet* client = clientDataSet(&dataSet))
            client->cancelUpdates();
        break;
    }
}

bool DBNavigator::deleteConfirmed() const
{
    // With confirmation off the dialog is never opened; otherwise any answer but Cancel deletes.
    return !confirmDelete_
        || Dialogs::messageDlg(QStringLiteral("¿Borrar el registro?"), mtConfirmation, mbOK | mbCancel) != mrCancel;
}

void DBNavigator::activeChanged()
{
    // The two update methods return early on an inactive link, so switching everything off has to
    // happen here.
    if (!dataLink_.active()) {
        for (NavButton* navButton : buttons_)
            navButton->setEnabled(false);
        return;
    }
    // Both are needed: each sets only its own share of the buttons.
    dataChanged();
    editingChanged();
}

void DBNavigator::dataChanged()
{
    if (!dataLink_.active())
        return;
    DataSet* dataSet = dataLink_.dataSet();
    const bool modifiable = canModify();
    ClientDataSet* client = clientDataSet(dataSet);
    // The update buttons need a writable client dataset with at least one logged change.
    const bool pending = modifiable && client && client->changeCount() > 0;
    enable(nbFirst, !dataSet->bof());
    enable(nbPrior, !dataSet->bof());
    enable(nbNext, !dataSet->eof());
    enable(nbLast, !dataSet->eof());
    // Being at both ends at once is taken as having no records, which leaves nothing to delete.
    enable(nbDelete, modifiable && !(dataSet->bof() && dataSet->eof()));
    enable(nbRefresh, client != nullptr);
    enable(nbApplyUpdates, pending);
    enable(nbCancelUpdates, pending);
}

void DBNavigator::editingChanged()
{
    if (!dataLink_.active())
        return;
    const bool modifiable = canModify();
    const bool editing = dataLink_.editing();
    // Insert stays available during an edit, while Edit gives way to Post and Cancel.
    enable(nbInsert, modifiable);
    enable(nbEdit, modifiable && !editing);
    enable(nbPost, modifiable && editing);
    enable(nbCancel, modifiable && editing);
}

void DBNavigator::enable(NavigateBtn button, bool enabled)
{
    // The parameter hides the method of the same name, hence the explicit this.
    this->button(button)->setEnabled(enabled);
}

bool DBNavigator::canModify() const
{
    return dataLink_.active() && !dataLink_.dataSet()->readOnly();
}

void DBNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Skips the event that follows a layout already made for this size, such as the constructor's.
    if (size() != laidOutSize_)
        layoutButtons();
}

// The width is shared out equally; the pixels left over go to the first buttons, one each.
void DBNavigator::layoutButtons()
{
    laidOutSize_ = size();
    // At least 1, so that an empty set of buttons does not divide by zero.
    const int shown = qMax(1, int(std::popcount(unsigned(visibleButtons_.toInt()))));
    const int width = laidOutSize_.width() / shown;
    int spare = laidOutSize_.width() - width * shown;
    int left = 0;
    for (NavButton* navButton : buttons_) {
        if (!visibleButtons_.testFlag(navButton->index()))
            continue;
        // For 241 pixels and 7 buttons, width is 34 and spare is 3: the first three get 35 and the
        // other four 34, which fills the row exactly. Hidden buttons are skipped before this point
        // and use up no spare pixel.
        const int buttonWidth = width + (spare-- > 0 ? 1 : 0);
        navButton->setGeometry(left, 0, buttonWidth, laidOutSize_.height());
        left += buttonWidth;
    }
}
