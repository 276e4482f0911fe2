#include "framework/data/SClientDataSet.h"

#include "platform/db/ReconcileError.h"
#include "platform/db/ReconcileErrorHandler.h"
#include "platform/db/ScopeExit.h"

#include <utility>

namespace {

// Only when the server refused without saying why: the caller must still learn that nothing was written.
const QString NotApplied = QStringLiteral("El servidor no aplicó los cambios");

} // namespace

SClientDataSet::SClientDataSet(QObject* owner) : ClientDataSet(owner)
{
    setOnReconcileError([this](ClientDataSet& dataSet, ReconcileError& e, UpdateKind kind, ReconcileAction& action) {
        MordalReconcileError(dataSet, e, kind, action);
    });
    sql_.setOnChange([this] { setCommandText(sql_.text()); });
}

void SClientDataSet::setCommandText(const QString& text)
{
    ClientDataSet::setCommandText(text);
    close();
    // The list's change event writes its own text back here, which then finds both equal.
    if (sql_.text() != text)
        sql_.setText(text);
}

void SClientDataSet::setSQL(const StringList& value)
{
    if (value.text() == sql_.text())
        return;
    close();
    sql_.beginUpdate();
    sql_.assign(value);
    sql_.endUpdate();
    if (sql_.text() != commandText())
        setCommandText(sql_.text());
}

void SClientDataSet::loaded()
{
    if (!commandText().isEmpty() && commandText() != sql_.text())
        sql_.setText(commandText());
}

// AfterPost is held back while the platform posts, so that the apply comes between the stored
// record and AfterPost: a refused row stops here, before any after-post work has run on it.
void SClientDataSet::post()
{
    const DataSetEvent heldAfterPost = afterPost();
    {
        setAfterPost({});
        const ScopeExit restore([this, &heldAfterPost] { setAfterPost(heldAfterPost); });
        ClientDataSet::post();
    }
    applyAutomatically();
    if (heldAfterPost)
        heldAfterPost(*this);
}

void SClientDataSet::internalDelete()
{
    ClientDataSet::internalDelete();
    applyAutomatically();
}

void SClientDataSet::applyAutomatically()
{
    if (!autoApply_ || changeCount() == 0)
        return;
    refusal_ = {};
    const int errors = applyWatched();
    if (errors > 0 || changeCount() > 0)
        stopCaller();
}

// The bound handler still decides every refused row; the wrapper only notes the server's first
// text and, with no handler bound, asks the standard dialog as the platform would.
int SClientDataSet::applyWatched(const Renumbering& renumber)
{
    const ReconcileErrorEvent bound = onReconcileError();
    setOnReconcileError([this, &bound, &renumber](ClientDataSet& dataSet, ReconcileError& e, UpdateKind kind,
                                                  ReconcileAction& action) {
        if (kind == UpdateKind::Insert && renumber && renumber(e)) {
            action = ReconcileAction::Correct;
            refusal_.renumbered = true;
            return;
        }
        if (refusal_.message.isEmpty())
            refusal_.message = e.message();
        if (bound) {
            bound(dataSet, e, kind, action);
            return;
        }
        action = ReconcileErrorHandler::handle(dataSet, e, kind);
        refusal_.dialogShown = true;
    });
    const ScopeExit restore([this, &bound] { setOnReconcileError(bound); });
    return applyUpdates(-1);
}

void SClientDataSet::applyRenumbering(const Renumbering& renumber, int maxRenumberings)
{
    for (int renumberings = 0; changeCount() > 0; ++renumberings) {
        refusal_ = {};
        const int errors = applyWatched(renumberings < maxRenumberings ? renumber : Renumbering());
        if (errors == 0 && changeCount() == 0)
            return;
        if (!refusal_.renumbered)
            stopCaller();
    }
}

// The edit the reconcile dialog asked for starts only now that the apply has returned, so the
// record is edited as the reconcile left it and not re-entered from inside Post.
void SClientDataSet::stopCaller()
{
    const Refusal refusal = std::exchange(refusal_, {});
    if (refusal.reedit)
        edit();
    if (refusal.dialogShown)
        abortSilently();
    throw EDatabaseError(refusal.message.isEmpty() ? NotApplied : refusal.message);
}

void SClientDataSet::VorlixReconcileError(ClientDataSet&, ReconcileError& e, UpdateKind, ReconcileAction&)
{
    throw EDatabaseError(e.message());
}

void SClientDataSet::MordalReconcileError(ClientDataSet& dataSet, ReconcileError& e, UpdateKind kind,
                                          ReconcileAction& action)
{
    action = ReconcileErrorHandler::handle(dataSet, e, kind);
    auto* target = qobject_cast<SClientDataSet*>(&dataSet);
    if (!target)
        return;
    target->refusal_.dialogShown = true;
    // A refused deletion has no record left on screen to edit.
    if (action != ReconcileAction::Cancel && kind != UpdateKind::Delete)
        target->refusal_.reedit = true;
}
