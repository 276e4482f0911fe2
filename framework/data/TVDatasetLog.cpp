/*
 * Writes an audit row to GN_LOGBO before a watched dataset deletes a record or posts an edit;
 * inserts are not recorded. SetDataSet picks a log dataset of the matching kind and hooks three
 * events: before-edit keeps the old texts, while before-post and before-delete check the setup,
 * describe the record and pass it to writeRow. These steps share the member fields for table,
 * keys, workstation and employee, so their order matters. An exception from any of them leaves the
 * event handler and so stops the post or delete that fired it.
 */
#include "framework/data/TVDatasetLog.h"

#include "framework/data/SClientDataSet.h"
#include "framework/data/SQuery.h"
#include "platform/core/Text.h"
#include "platform/db/ReconcileError.h"
#include "platform/system/SystemInfo.h"
#include "platform/ui/Component.h"
#include "platform/ui/Timer.h"

namespace {

// The condition is false for every row, so opening the log brings its columns but no old entries.
const QString LogStatement = QStringLiteral("SELECT * FROM GN_LOGBO WHERE 1 = 0");
const QString LogProvider = QStringLiteral("DtsPTemporal");
const QString LineEnd = QStringLiteral("\r\n");
const QString NotUpdatable = QStringLiteral("La consulta para las pistas de Auditoría debe ser modificable y de una sola tabla");

// A refused audit row must stop the change it describes: a reconcile dialog would let the user skip
// it, and an ignored refusal would lose it.
void refuseLogRow(ClientDataSet&, ReconcileError& error, UpdateKind, ReconcileAction&)
{
    throw EDatabaseError(error.message());
}

template <typename LogClass>
std::unique_ptr<LogClass> newClientLog()
{
    auto log = std::make_unique<LogClass>();
    log->setCommandText(LogStatement);
    log->setOnReconcileError(refuseLogRow);
    return log;
}

} // namespace

TVDatasetLog::TVDatasetLog(QObject* owner) : QObject(owner), timer_(new Timer(this))
{
    // Nothing to watch before the first row is written.
    timer_->setEnabled(false);
    timer_->setOnTimer([this](QObject*) { TimerLog(); });
    setCloseTime(60000);
}

void TVDatasetLog::setCloseTime(int value)
{
    closeTime_ = value;
    timer_->setInterval(value);
}

void TVDatasetLog::SetDataSet(::DataSet* Value)
{
    // Binding the same dataset again would keep our own handlers as its previous ones and run every
    // kept handler twice.
    if (Value == dataSet_)
        return;
    dataSet_ = Value;
    logDataSet_.reset();
    // The suite's dataset is also a ClientDataSet, so it must be tested first or it would be taken
    // for the plain kind.
    if (qobject_cast<SClientDataSet*>(Value))
        kind_ = Kind::SuiteClient;
    else if (qobject_cast<ClientDataSet*>(Value))
        kind_ = Kind::Client;
    else if (qobject_cast<SQuery*>(Value))
        kind_ = Kind::Query;
    else
        kind_ = Kind::Unsupported;
    // This reads kind_, so it has to follow the choice above.
    logDataSet_ = createLogDataSet();
    if (Value)
        bindHandlers(*Value);
}

// The kept handler travels with our own, so the dataset's chain stays whole even when this
// component goes first; a dataset we no longer watch only runs its kept handlers.
void TVDatasetLog::bindHandlers(::DataSet& dataSet)
{
    const QPointer<TVDatasetLog> self(this);
    const auto chained = [self](::DataSet::DataSetEvent kept, void (TVDatasetLog::*own)(::DataSet&)) {
        return [self, kept = std::move(kept), own](::DataSet& watched) {
            // The kept handler goes first: if it raises, no audit row is written for a change that
            // will not happen.
            if (kept)
                kept(watched);
            if (self && self->dataSet_ == &watched)
                (self.data()->*own)(watched);
        };
    };
    dataSet.setBeforeDelete(chained(dataSet.beforeDelete(), &TVDatasetLog::BeforeDeleteLog));
    dataSet.setBeforeEdit(chained(dataSet.beforeEdit(), &TVDatasetLog::BeforeEditLog));
    dataSet.setBeforePost(chained(dataSet.beforePost(), &TVDatasetLog::BeforePostLog));
}

std::unique_ptr<::DataSet> TVDatasetLog::createLogDataSet() const
{
    switch (kind_) {
    case Kind::SuiteClient: {
        auto log = newClientLog<SClientDataSet>();
        log->setAutoApply(true);
        return log;
    }
    case Kind::Client:
        return newClientLog<ClientDataSet>();
    case Kind::Query: {
        auto log = std::make_unique<SQuery>();
        log->sql().setText(LogStatement);
        return log;
    }
    case Kind::Unsupported:
        break;
    }
    // An unsupported dataset has no log. connectLog raises on that kind before the null pointer
    // could be used.
    return nullptr;
}

void TVDatasetLog::BeforeDeleteLog(::DataSet& dataSet)
{
    if (!enabled_)
        return;
    checkWrite();
    // This also sets the employee back to 0, so it must come before the loop that may find one.
    readWorkstation();
    QString description;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const Field& field = dataSet.fields()[i];
        if (field.calculated())
            continue;
        description += field.displayName() + QStringLiteral(" = ") + field.text() + LineEnd;
        noteEmployee(field);
    }
    writeRow(QStringLiteral("D"), description);
}

void TVDatasetLog::BeforeEditLog(::DataSet& dataSet)
{
    if (!enabled_)
        return;
    // Calculated fields are stored too, so that a text's position stays equal to the field index
    // used to look it up before the post.
    oldValues_.clear();
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        oldValues_ << dataSet.fields()[i].text();
}

void TVDatasetLog::BeforePostLog(::DataSet& dataSet)
{
    // A record being inserted is in another state and passes without an audit row.
    if (!enabled_ || dataSet.state() != DataSetState::Edit)
        return;
    checkWrite();
    determineKeyFields();
    readWorkstation();
    const QString reported = Text::upperCase(fieldsToReportOnEdit_);
    QString description;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const Field& field = dataSet.fields()[i];
        if (field.calculated())
            continue;
        // An edit begun while the trail was off has no old texts; they read as empty.
        const QString oldText = oldValues_.value(field.index());
        const QString newText = field.text();
        const QString name = Text::upperCase(field.fieldName());
        // Key fields are listed even when unchanged, so that the entry tells which record was
        // edited. Names and both lists are in upper case, which makes the comparison ignore case.
        if (oldText != newText || Text::pos(name, keyFields_) > 0 || Text::pos(name, reported) > 0)
            description += field.displayName() + QStringLiteral(": Anterior = ") + oldText +
                           QStringLiteral(", Actual = ") + newText + LineEnd;
        noteEmployee(field);
    }
    writeRow(QStringLiteral("E"), description);
}

void TVDatasetLog::TimerLog()
{
    // With a time of 60000, a first write at 0 s and another at 50 s, the tick at 60 s finds 10 s
    // elapsed and the timer runs on; the tick at 120 s finds 70 s and stops it.
    if (lastWrite_.elapsed() > closeTime_)
        timer_->setEnabled(false);
}

void TVDatasetLog::checkWrite()
{
    // The connection step comes first because it turns away unsupported kinds, which the table
    // step passes over silently.
    connectLog();
    determineMainTable();
    if (usuarioLog_.isEmpty())
        throw Exception(QStringLiteral("No se ha asignado el campo usuario para las pistas de Auditoria"));
}

void TVDatasetLog::connectLog()
{
    switch (kind_) {
    case Kind::SuiteClient:
    case Kind::Client: {
        auto& log = static_cast<ClientDataSet&>(*logDataSet_);
        log.setProviderName(LogProvider);
        // Taken from the watched dataset at each write, so the log follows it when it moves to
        // another server.
        log.setRemoteServer(static_cast<ClientDataSet&>(*dataSet_).remoteServer());
        return;
    }
    case Kind::Query:
        static_cast<SQuery&>(*logDataSet_).setConnectionName(static_cast<SQuery&>(*dataSet_).connectionName());
        return;
    case Kind::Unsupported:
        break;
    }
    throw Exception(QStringLiteral("El componente ") + Component::className(dataSet_) +
                    QStringLiteral(" no tiene programación"));
}

void TVDatasetLog::determineMainTable()
{
    // A table name once found is kept, so the checks below run just while none is known.
    if (!mainTable_.isEmpty())
        return;
    switch (kind_) {
    case Kind::SuiteClient: {
        const auto& watched = static_cast<const SClientDataSet&>(*dataSet_);
        if (watched.readOnly())
            throw Exception(NotUpdatable);
        const QString table = Text::trim(watched.SMainTable());
        if (table.isEmpty())
            throw Exception(QStringLiteral("La consulta no tiene asignada la tabla principal"));
        mainTable_ = table;
        return;
    }
    case Kind::Client: {
        const auto& watched = static_cast<const ClientDataSet&>(*dataSet_);
        if (watched.readOnly())
            throw Exception(NotUpdatable);
        const QString& text = watched.commandText();
        mainTable_ = Text::trim(Text::copy(text, Text::pos(QStringLiteral("FROM"), Text::upperCase(text)) + 4, 10));
        return;
    }
    case Kind::Query: {
        const auto& watched = static_cast<const SQuery&>(*dataSet_);
        // A direct query counts as modifiable when live updates are on and it is not read-only.
        if (!watched.liveUpdates() || watched.readOnly())
            throw Exception(NotUpdatable);
        const QString table = Text::trim(watched.SMainTable());
        if (table.isEmpty())
            throw Exception(QStringLiteral("VDataSetLog: La consulta no tiene asignada la tabla principal"));
        mainTable_ = table;
        return;
    }
    case Kind::Unsupported:
        return;
    }
}

void TVDatasetLog::determineKeyFields()
{
    if (keyFieldsDetermined_)
        return;
    // Set before the search, so a dataset without a primary or unique index is not searched again;
    // its key list stays empty and adds no fields to the entry. Otherwise the first such index
    // wins.
    keyFieldsDetermined_ = true;
    for (const IndexDef& index : dataSet_->indexDefs()) {
        if (index.options & (IxPrimary | IxUnique)) {
            keyFields_ = Text::upperCase(index.fields);
            return;
        }
    }
}

void TVDatasetLog::readWorkstation()
{
    computer_ = SystemInfo::computerName();
    addresses_ = Text::trim(SystemInfo::localIpv4Addresses().join(LineEnd));
    // A record without a COD_EMPL field is therefore logged with employee 0, not with the one from
    // the previous entry.
    employee_ = 0;
}

void TVDatasetLog::noteEmployee(const Field& field)
{
    if (Text::upperCase(field.fieldName()) == u"COD_EMPL")
        employee_ = field.asFloat();
}

DateTime TVDatasetLog::writeTime() const
{
    // A direct query stamps the row with this machine's clock. The client kinds ask the
    // application server, at the cost of one remote call per row.
    if (kind_ == Kind::Query)
        return DateTime::now();
    std::vector<Variant> none;
    return static_cast<ClientDataSet&>(*dataSet_).server().invoke(QStringLiteral("BuscarFechaServidor"), none)
        .toDateTime();
}

void TVDatasetLog::writeRow(const QString& operation, const QString& description)
{
    ::DataSet& log = *logDataSet_;
    // Reopening drops the row of the previous write, so the log dataset holds one new row at a
    // time.
    log.close();
    log.open();
    log.append();
    const Fields& columns = log.fields();
    // Columns are filled by position, and the statement selects *, so the column order of GN_LOGBO
    // must match this sequence.
    columns[0].setAsString(operation);
    columns[1].setAsString(usuarioLog_);
    columns[2].setAsDateTime(writeTime());
    columns[3].setAsString(mainTable_);
    columns[4].setAsString(description);
    columns[5].setAsString(addresses_);
    columns[6].setAsString(computer_);
    columns[7].setAsFloat(employee_);
    log.post();
    // A refusal raises here, so the activity below is registered just for rows that went through.
    applyLog();
    registerActivity();
}

// The suite's log applies on its own post; a plain client dataset's row is sent here. A refusal
// raises, like the post of the suite's log does.
void TVDatasetLog::applyLog()
{
    // The cast also matches the suite's log, whose post has already sent its row, so nothing is
    // pending there. A direct query does not match, as its post writes the row itself. The -1 sets
    // no error limit, but the reconcile handler raises on the first refusal.
    if (auto* log = qobject_cast<ClientDataSet*>(logDataSet_.get()))
        log->applyUpdates(-1);
}

void TVDatasetLog::registerActivity()
{
    // Each write restarts the measured time, while a timer already running keeps its rhythm.
    lastWrite_.start();
    if (!timer_->enabled())
        timer_->setEnabled(true);
}
