#include "platform/db/ClientDataSet.h"

#include "platform/db/ReconcileError.h"
#include "platform/db/ReconcileErrorHandler.h"

#include <algorithm>
#include <numeric>

namespace {

bool sameValue(const Variant& a, const Variant& b)
{
    if (a.isEmptyOrNull() || b.isEmptyOrNull())
        return a.isEmptyOrNull() == b.isEmptyOrNull();
    return a.type() == b.type() && a == b;
}

int compareValues(const Variant& a, const Variant& b)
{
    const bool aNull = a.isEmptyOrNull();
    const bool bNull = b.isEmptyOrNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : aNull ? -1 : 1;
    if (a.isString() && b.isString())
        return a.toString().compare(b.toString());
    return a.compare(b);
}

UpdateKind kindOf(UpdateStatus status)
{
    switch (status) {
    case UpdateStatus::Inserted:
        return UpdateKind::Insert;
    case UpdateStatus::Deleted:
        return UpdateKind::Delete;
    default:
        return UpdateKind::Modify;
    }
}

} // namespace

ClientDataSet::ClientDataSet(QObject* parent) : DataSet(parent) {}

void ClientDataSet::setCommandText(const QString& text)
{
    commandText_ = text;
    params_.parseStatement(text);
}

// ---- reading

RemoteServer& ClientDataSet::server() const
{
    if (!remoteServer_)
        databaseError(QStringLiteral("%1: falta el servidor remoto").arg(objectName()));
    return *remoteServer_;
}

DataPacket ClientDataSet::fetch() const
{
    if (providerName_.isEmpty())
        databaseError(QStringLiteral("Falta el proveedor o el paquete de datos"));
    return server().getRecords(providerName_, commandText_, params_.toRemote());
}

void ClientDataSet::openCursor()
{
    DataPacket packet = pending_ ? std::move(*pending_) : fetch();
    pending_.reset();
    adopt(std::move(packet));
}

void ClientDataSet::adopt(DataPacket packet)
{
    fieldDefs().assign(packet.fields());
    tableName_ = packet.tableName();
    format_ = packet.format();
    const QStringList keys = packet.keyFields();
    std::vector<IndexDef> indexes;
    if (!keys.isEmpty())
        indexes.push_back({QStringLiteral("PRIMARY"), keys.join(u';'), IxPrimary | IxUnique});
    setIndexDefs(std::move(indexes));
    store_.reset(packet.takeRows());
    order_.resize(size_t(store_.size()));
    std::iota(order_.begin(), order_.end(), 0);
    view_.clear();
}

void ClientDataSet::closeCursor()
{
    store_.clear();
    order_.clear();
    view_.clear();
}

Variant ClientDataSet::rowValue(int row, int column) const
{
    return format_.value(store_.row(view_[size_t(row)]), column);
}

Variant ClientDataSet::originalValue(int row, int column) const
{
    return format_.value(store_.original(view_[size_t(row)]), column);
}

int ClientDataSet::bookmarkRow(Bookmark bookmark) const
{
    const auto found = std::find(view_.begin(), view_.end(), bookmark);
    return found == view_.end() ? -1 : int(found - view_.begin());
}

std::vector<Variant> ClientDataSet::decode(const PackedRow& row) const
{
    std::vector<Variant> values(size_t(format_.columnCount()));
    for (int column = 0; column < format_.columnCount(); ++column)
        values[size_t(column)] = format_.value(row, column);
    return values;
}

std::vector<PacketField> ClientDataSet::packetFields() const
{
    std::vector<PacketField> defs = fieldDefs().items();
    for (int i = 0; i < fields().count(); ++i) {
        const Field& field = fields().at(i);
        if (!field.calculated() && field.column() >= 0)
            defs[size_t(field.column())].providerFlags = field.providerFlags();
    }
    return defs;
}

DataPacket ClientDataSet::data() const
{
    checkActive();
    DataPacket packet(packetFields());
    packet.setTableName(tableName_);
    for (int id : order_)
        if (store_.isLive(id))
            packet.appendRow(PackedRow(store_.row(id)));
    return packet;
}

void ClientDataSet::setData(DataPacket packet)
{
    close();
    pending_ = std::move(packet);
    open();
}

void ClientDataSet::createDataSet()
{
    checkInactive();
    if (fieldDefs().count() == 0)
        for (int i = 0; i < fields().count(); ++i)
            if (const Field& field = fields().at(i); !field.calculated())
                fieldDefs().add(field.fieldName(), field.dataType(), field.size(), field.required());
    if (fieldDefs().count() == 0)
        databaseError(QStringLiteral("No se puede crear un conjunto de datos sin campos"));
    pending_ = DataPacket(fieldDefs().items());
    open();
}

void ClientDataSet::emptyDataSet()
{
    checkBrowseMode();
    store_.clear();
    order_.clear();
    view_.clear();
    resync(-1);
}

void ClientDataSet::refresh()
{
    checkBrowseMode();
    if (changeCount() > 0)
        databaseError(QStringLiteral("Debe aplicar o cancelar los cambios antes de refrescar los datos"));
    DataPacket packet = fetch();
    if (packet.fields() != fieldDefs().items()) {
        close();
        pending_ = std::move(packet);
        open();
        return;
    }
    std::vector<int> keyColumns;
    for (const PacketField& def : fieldDefs().items())
        if (def.inKey())
            keyColumns.push_back(fieldDefs().indexOf(def.name));
    const Bookmark current = currentBookmark();
    std::vector<Variant> key;
    for (int column : keyColumns)
        key.push_back(current >= 0 ? format_.value(store_.row(current), column) : Variant());
    adopt(std::move(packet));
    rebuildRows();
    resync(keyColumns.empty() || current < 0 ? -1 : findKey(keyColumns, key));
}

DataSet::Bookmark ClientDataSet::findKey(const std::vector<int>& columns, const std::vector<Variant>& key) const
{
    for (int id : view_) {
        bool same = true;
        for (size_t i = 0; i < columns.size() && same; ++i)
            same = sameValue(format_.value(store_.row(id), columns[i]), key[i]);
        if (same)
            return id;
    }
    return -1;
}

// ---- the rows

bool ClientDataSet::accepts(int id)
{
    const PackedRow& row = store_.row(id);
    return rowAccepted([this, &row](int column) { return format_.value(row, column); });
}

void ClientDataSet::rebuildRows()
{
    view_.clear();
    const bool filtering = filterActive();
    for (int id : order_)
        if (store_.isLive(id) && (!filtering || accepts(id)))
            view_.push_back(id);
    if (!indexFieldNames_.isEmpty())
        sortView();
}

std::vector<Field*> ClientDataSet::indexFields() const
{
    std::vector<Field*> list = fields().fieldList(indexFieldNames_);
    for (const Field* field : list)
        if (field->calculated())
            databaseError(QStringLiteral("El campo '%1' no se puede indexar").arg(field->fieldName()));
    return list;
}

int ClientDataSet::compareRows(int a, int b, const std::vector<Field*>& fields) const
{
    for (const Field* field : fields) {
        const int order = compareValues(format_.value(store_.row(a), field->column()),
                                        format_.value(store_.row(b), field->column()));
        if (order != 0)
            return order;
    }
    return 0;
}

void ClientDataSet::sortView()
{
    const std::vector<Field*> fields = indexFields();
    std::vector<std::pair<std::vector<Variant>, int>> keyed;
    keyed.reserve(view_.size());
    for (int id : view_) {
        std::vector<Variant> key;
        for (const Field* field : fields)
            key.push_back(format_.value(store_.row(id), field->column()));
        keyed.emplace_back(std::move(key), id);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        for (size_t i = 0; i < a.first.size(); ++i)
            if (const int order = compareValues(a.first[i], b.first[i]); order != 0)
                return order < 0;
        return false;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        view_[i] = keyed[i].second;
}

int ClientDataSet::place(int id, int preferred)
{
    if (filterActive() && !accepts(id))
        return -1;
    auto at = view_.begin() + std::clamp<qsizetype>(preferred, 0, qsizetype(view_.size()));
    if (!indexFieldNames_.isEmpty()) {
        const std::vector<Field*> fields = indexFields();
        at = std::upper_bound(view_.begin(), view_.end(), id,
                              [&](int a, int b) { return compareRows(a, b, fields) < 0; });
    }
    return int(view_.insert(at, id) - view_.begin());
}

PackedRow ClientDataSet::packOver(const std::vector<Variant>& values, const PackedRow& base) const
{
    std::vector<Variant> merged = values;
    for (size_t column = 0; column < merged.size(); ++column)
        if (merged[column].isEmpty() && base.isValid())
            merged[column] = format_.value(base, int(column));
    return format_.pack(merged);
}

int ClientDataSet::storeRow(int row, bool inserting, const std::vector<Variant>& columns)
{
    if (inserting) {
        const int id = store_.insert(format_.pack(columns));
        const auto before = row < rowCount() ? std::find(order_.begin(), order_.end(), view_[size_t(row)]) : order_.end();
        order_.insert(before, id);
        return place(id, row);
    }
    const int id = view_[size_t(row)];
    store_.modify(id, packOver(columns, store_.row(id)));
    view_.erase(view_.begin() + row);
    return place(id, row);
}

void ClientDataSet::removeRow(int row)
{
    store_.remove(view_[size_t(row)]);
    view_.erase(view_.begin() + row);
}

void ClientDataSet::setIndexFieldNames(const QString& names)
{
    if (active())
        checkBrowseMode();
    indexFieldNames_ = names;
    if (!active())
        return;
    const Bookmark current = currentBookmark();
    rebuildRows();
    resync(current);
}

DataSet::Bookmark ClientDataSet::currentBookmark() const
{
    const int row = recNo() - 1;
    return row >= 0 && row < rowCount() ? view_[size_t(row)] : -1;
}

// ---- the change log

UpdateStatus ClientDataSet::updateStatus() const
{
    if (state() == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const Bookmark current = active() ? currentBookmark() : -1;
    return current >= 0 ? store_.status(current) : UpdateStatus::Unmodified;
}

Delta ClientDataSet::delta() const
{
    std::vector<int> ids;
    return buildDelta(ids);
}

Delta ClientDataSet::buildDelta(std::vector<int>& ids) const
{
    Delta delta;
    delta.tableName = tableName_;
    delta.fields = packetFields();
    const size_t columns = delta.fields.size();
    for (int id : store_.changes()) {
        DeltaRow row;
        row.kind = kindOf(store_.status(id));
        if (row.kind == UpdateKind::Insert) {
            row.oldValues.assign(columns, Variant());
            row.newValues = decode(store_.row(id));
        } else {
            row.oldValues = decode(store_.original(id));
        }
        if (row.kind == UpdateKind::Modify) {
            row.newValues = decode(store_.row(id));
            for (size_t c = 0; c < columns; ++c)
                if (sameValue(row.newValues[c], row.oldValues[c]))
                    row.newValues[c] = Variant();
        }
        delta.rows.push_back(std::move(row));
        ids.push_back(id);
    }
    return delta;
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    checkBrowseMode();
    if (changeCount() == 0)
        return 0;
    RemoteServer& target = server();
    std::vector<int> ids;
    const Delta delta = buildDelta(ids);
    if (beforeApplyUpdates_)
        beforeApplyUpdates_(*this);
    const ApplyResult result = target.applyUpdates(providerName_, delta, maxErrors);
    if (afterApplyUpdates_)
        afterApplyUpdates_(*this);
    return reconcile(delta, ids, result);
}

int ClientDataSet::reconcile(const Delta& delta, const std::vector<int>& ids, const ApplyResult& result)
{
    std::vector<bool> failed(ids.size());
    for (const UpdateError& error : result.errors) {
        if (error.row < 0 || size_t(error.row) >= ids.size())
            databaseError(QStringLiteral("Respuesta del servidor no válida: fila %1").arg(error.row));
        failed[size_t(error.row)] = true;
    }
    if (!result.rolledBack) {
        std::vector<int> written;
        for (size_t i = 0; i < ids.size(); ++i)
            if (!failed[i])
                written.push_back(ids[i]);
        store_.accept(written);
    }
    const Bookmark current = currentBookmark();
    try {
        for (const UpdateError& error : result.errors) {
            const DeltaRow& row = delta.rows[size_t(error.row)];
            ReconcileError reconcileError(error.message, delta.fields, row, error.currentValues);
            ReconcileAction action = ReconcileAction::Skip;
            if (onReconcileError_)
                onReconcileError_(*this, reconcileError, row.kind, action);
            else
                action = ReconcileErrorHandler::handle(*this, reconcileError, row.kind);
            if (action == ReconcileAction::Abort)
                break;
            resolve(ids[size_t(error.row)], reconcileError, action);
        }
    } catch (...) {
        rebuildRows();
        resync(current);
        throw;
    }
    rebuildRows();
    resync(current);
    return int(result.errors.size());
}

void ClientDataSet::resolve(int id, const ReconcileError& error, ReconcileAction action)
{
    const size_t columns = size_t(error.fieldCount());
    std::vector<Variant> server(columns);
    for (size_t c = 0; c < columns; ++c)
        server[c] = error.curValue(int(c));
    switch (action) {
    case ReconcileAction::Cancel:
        store_.revert(id);
        break;
    case ReconcileAction::Refresh:
        store_.revert(id);
        if (error.hasCurrentValues() && store_.isLive(id))
            store_.overwrite(id, packOver(server, store_.row(id)));
        break;
    case ReconcileAction::Merge:
        if (!error.hasCurrentValues() || error.updateKind() == UpdateKind::Insert)
            break;
        store_.setOriginal(id, packOver(server, store_.original(id)));
        if (error.updateKind() == UpdateKind::Modify) {
            std::vector<Variant> merged(columns);
            for (size_t c = 0; c < columns; ++c)
                merged[c] = error.isChanged(int(c)) ? error.newValue(int(c)) : server[c];
            store_.overwrite(id, packOver(merged, store_.row(id)));
        }
        break;
    case ReconcileAction::Correct:
        if (error.updateKind() == UpdateKind::Delete)
            break;
        {
            std::vector<Variant> corrected(columns);
            for (size_t c = 0; c < columns; ++c)
                corrected[c] = error.newValue(int(c));
            store_.overwrite(id, format_.pack(corrected));
        }
        break;
    case ReconcileAction::Skip:
    case ReconcileAction::Abort:
        break;
    }
}

void ClientDataSet::cancelUpdates()
{
    if (!active())
        return;
    cancel();
    const Bookmark current = currentBookmark();
    store_.revertAll();
    rebuildRows();
    resync(current);
}

void ClientDataSet::mergeChangeLog()
{
    if (active())
        checkBrowseMode();
    store_.acceptAll();
}
