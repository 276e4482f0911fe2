/*
 * Presents a dataset to Qt's views in two phases. While rows are still arriving, columns come from
 * field definitions and cells from the stored values; once the dataset is open, columns are Field
 * pointers and cells are read by pointing the link at a row. Link turns dataset notifications into
 * model resets, data changes and signals, and rebuildColumns is the step that ends the arriving
 * phase. Header settings are keyed by field name, so they outlive both phases and each rebuild.
 */
#include "platform/ui/DataSetModel.h"

#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/ScopeExit.h"
#include "platform/ui/EventGuard.h"

// Forwards the dataset's notifications to the model. It holds a plain reference, which stays valid
// because the model owns the link.
class DataSetModel::Link : public DataLink {
public:
    explicit Link(DataSetModel& model) : model_(model) {}

protected:
    void activeChanged() override { model_.rebuildColumns(); }
    void layoutChanged() override { model_.rebuildColumns(); }
    void dataSetChanged() override { model_.rowsChanged(); }
    void dataSetScrolled(int distance) override
    {
        // A scroll may also change how many records are shown. Views must then hear of the new row
        // count first, so the move is reported as a change of rows instead of a scroll.
        if (model_.rowCount() != recordCount()) {
            model_.rowsChanged();
            return;
        }
        Q_EMIT model_.scrolled(distance);
    }
    void recordChanged(Field* field) override { model_.recordChanged(field); }
    void updateData() override { Q_EMIT model_.updatingData(); }
    void rowsArrived(int count) override { model_.showArrivedRows(count); }

private:
    DataSetModel& model_;
};

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent), link_(std::make_unique<Link>(*this)) {}

DataSetModel::~DataSetModel() = default;

DataSource* DataSetModel::dataSource() const
{
    return link_->dataSource();
}

void DataSetModel::setDataSource(DataSource* source)
{
    link_->setDataSource(source);
    rebuildColumns();
}

// Null unless the link is active, so the methods built on it, such as field and currentRow, give
// null or -1 while rows arrive into a dataset not yet open.
DataSet* DataSetModel::dataSet() const
{
    return link_->active() ? link_->dataSet() : nullptr;
}

void DataSetModel::setFieldNames(const QStringList& names)
{
    fieldNames_ = names;
    rebuildColumns();
}

Field* DataSetModel::field(int column) const
{
    return column >= 0 && size_t(column) < columns_.size() && dataSet() ? columns_[size_t(column)] : nullptr;
}

int DataSetModel::fieldColumn(const QString& fieldName) const
{
    // Asked at every change of a field: compared in place, without a copy of each name.
    for (int column = 0; column < columnCount(); ++column)
        if (const QString name = columnName(column); !name.isEmpty() && name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

QString DataSetModel::columnKey(int column) const
{
    return columnName(column).toUpper();
}

// Both phases answer through this one method, which lets fieldColumn, columnKey and the header
// methods work by name before any Field exists.
QString DataSetModel::columnName(int column) const
{
    if (arriving_)
        return column >= 0 && size_t(column) < arrivedColumns_.size() ? arrivedColumns_[size_t(column)].name : QString();
    const Field* shown = field(column);
    return shown ? shown->fieldName() : QString();
}

int DataSetModel::currentRow() const
{
    // Record numbers start at 1 and rows at 0, so recNo 3 is row 2.
    const DataSet* set = dataSet();
    // Not displayRecord(): while a row is read that is the row, not the cursor's.
    return set && rows_ > 0 ? set->recNo() - 1 : -1;
}

// A record being inserted takes a row but does not yet count for those below it. Inserting at row
// 2, rows 1, 2, 3 and 4 report 2, 3, 3 and 4.
int DataSetModel::recordNumber(int row) const
{
    const DataSet* set = dataSet();
    const bool afterInsert = set && set->state() == DataSetState::Insert && row > currentRow();
    return afterInsert ? row : row + 1;
}

void DataSetModel::readRow(int row, const std::function<void()>& reader) const
{
    link_->setActiveRecord(row);
    // Created after the move and run on leaving the scope, so the fields return to the cursor even
    // when reader throws.
    const ScopeExit back([this] { leaveActiveRecord(); });
    reader();
}

void DataSetModel::leaveActiveRecord() const noexcept
{
    // Runs while Qt paints or asks for data, possibly during the unwinding of a reader's error:
    // anything raised here would end the process.
    try {
        link_->setActiveRecord(-1);
    } catch (const std::exception& error) {
        qWarning("DataSetModel: no se pudo volver al registro activo: %s", error.what());
    } catch (...) {
        qWarning("DataSetModel: no se pudo volver al registro activo");
    }
}

bool DataSetModel::editCurrent()
{
    return link_->edit();
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(arriving_ ? arrivedColumns_.size() : columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (arriving_)
        return arrivedData(index, role);
    const Field* shown = field(index.column());
    if (!shown || !index.isValid() || index.row() >= rows_)
        return {};
    // Alignment depends on the field's type alone, so it is answered without moving the active
    // record.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (FieldTypes::isNumeric(shown->dataType()) ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    QString text;
    // Qt may ask while painting; a field whose OnGetText raises must not end the paint.
    EventGuard::run(this, [&] { readRow(index.row(), [&] { text = role == Qt::EditRole ? shown->text() : shown->displayText(); }); });
    return text;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (arriving_)
        return Qt::ItemIsEnabled;
    const Field* shown = field(index.column());
    if (!shown)
        return Qt::NoItemFlags;
    const Qt::ItemFlags browse = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Tells whether the column can be edited, not the row: setData still refuses rows other than
    // the cursor's. dataSet() is not null here, since field() returned a field.
    const bool editable = !shown->readOnly() && !shown->calculated() && !dataSet()->readOnly();
    return editable ? browse | Qt::ItemIsEditable : browse;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Field* edited = field(index.column());
    // setText writes to the record the fields currently show, which is the cursor's; accepting
    // another row would change the wrong record.
    if (!edited || role != Qt::EditRole || index.row() != currentRow())
        return false;
    return EventGuard::run(this, [&] {
        if (!editCurrent())
            return;
        edited->setText(value.toString());
    });
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole && section == currentRow() ? QStringLiteral("\u25BA") : QVariant();
    const QString key = columnKey(section);
    const QVariant own = headerRoles_.value(key).value(role);
    // A stored value wins for its role; only the title has a fallback. A non-empty key also proves
    // that the section is in range and has a field or an arrived column, which the lines below
    // rely on.
    if (role != Qt::DisplayRole || own.isValid() || key.isEmpty())
        return own;
    if (!arriving_)
        return field(section)->displayName();
    // A persistent field has its display name while the dataset is still opening.
    const DataSet* set = link_->dataSet();
    const Field* persistent = set ? set->findField(key) : nullptr;
    return persistent ? persistent->displayName() : arrivedColumns_[size_t(section)].name;
}

bool DataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    const QString key = columnKey(section);
    if (orientation != Qt::Horizontal || key.isEmpty())
        return false;
    headerRoles_[key][role] = value;
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

// The value is stored even when the column is not shown; the signal needs a section, so it waits
// for no one and is sent only for a shown column.
void DataSetModel::setFieldHeaderData(const QString& fieldName, const QVariant& value, int role)
{
    headerRoles_[fieldName.toUpper()][role] = value;
    if (const int section = fieldColumn(fieldName); section >= 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, section, section);
}

void DataSetModel::rebuildColumns()
{
    // Columns, row count and phase change together, so they must all lie between the begin and end
    // of the reset; a view asking in between would see a mixture.
    beginResetModel();
    arriving_ = false;
    arrivedColumns_.clear();
    columns_.clear();
    if (DataSet* set = link_->active() ? link_->dataSet() : nullptr) {
        if (fieldNames_.isEmpty()) {
            for (int i = 0; i < set->fieldCount(); ++i)
                if (set->fields().at(i).visible())
                    columns_.push_back(&set->fields().at(i));
        } else {
            // A name without a field adds a null entry rather than being skipped, which keeps
            // column i matched to fieldNames_[i].
            for (const QString& name : fieldNames_)
                columns_.push_back(set->findField(name));
        }
    }
    rows_ = link_->recordCount();
    endResetModel();
    Q_EMIT currentRowChanged();
}

void DataSetModel::rowsChanged()
{
    const int rows = link_->recordCount();
    // A reset makes views drop their selection and position, so it is kept for a changed row
    // count; with the same count, the cells are only announced as changed.
    if (rows != rows_) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    } else if (rows_ > 0 && !columns_.empty()) {
        Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
    }
    Q_EMIT currentRowChanged();
}

void DataSetModel::recordChanged(const Field* changed)
{
    const int row = currentRow();
    if (row < 0 || columns_.empty())
        return;
    // Without a field, or with one that has no column, the whole row is refreshed. With 5 columns
    // that is 0 to 4, while a change in column 2 refreshes 2 to 2.
    const int column = changed ? fieldColumn(changed->fieldName()) : -1;
    Q_EMIT dataChanged(index(row, std::max(column, 0)), index(row, column >= 0 ? column : int(columns_.size()) - 1));
}

// Count is the running total, not the size of the latest batch. The first call resets the model
// because the columns change too; later ones append, so going from 50 to 80 inserts rows 50 to 79.
// Zero ends the phase, and rebuildColumns returns to the real fields.
void DataSetModel::showArrivedRows(int count)
{
    const DataSet* set = link_->dataSet();
    if (!set || count == 0) {
        if (arriving_)
            rebuildColumns();
        return;
    }
    if (!arriving_) {
        beginResetModel();
        arriving_ = true;
        arrivedColumns_ = arrivingColumns(*set);
        rows_ = count;
        endResetModel();
    } else if (count > rows_) {
        beginInsertRows({}, rows_, count - 1);
        rows_ = count;
        endInsertRows();
    }
    Q_EMIT rowsArrived();
}

std::vector<DataSetModel::ArrivingColumn> DataSetModel::arrivingColumns(const DataSet& set) const
{
    // The columns the open will show: the fields named, else the visible persistent fields, else
    // a field for every column read.
    QStringList names = fieldNames_;
    if (names.isEmpty()) {
        for (int i = 0; i < set.fieldCount(); ++i)
            if (set.fields().at(i).visible())
                names.append(set.fields().at(i).fieldName());
        // Tests the fields, not the names: a dataset whose persistent fields are all hidden shows
        // no columns instead of falling back to its definitions.
        if (set.fieldCount() == 0)
            for (const PacketField& def : set.fieldDefs().items())
                names.append(def.name);
    }
    std::vector<ArrivingColumn> columns;
    for (const QString& name : names) {
        // A name without a definition gets -1 and keeps its column, whose cells stay blank.
        ArrivingColumn column{name, set.fieldDefs().indexOf(name)};
        if (column.definition >= 0)
            column.type = set.fieldDefs().at(column.definition).dataType;
        columns.push_back(column);
    }
    return columns;
}

QVariant DataSetModel::arrivedData(const QModelIndex& index, int role) const
{
    const DataSet* set = link_->dataSet();
    // The row is checked against what the dataset holds now, not against rows_, since it is the
    // dataset that is read below.
    if (!set || !index.isValid() || size_t(index.column()) >= arrivedColumns_.size() || index.row() >= set->arrivedRowCount())
        return {};
    const ArrivingColumn& column = arrivedColumns_[size_t(index.column())];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (FieldTypes::isNumeric(column.type) ? Qt::AlignRight : Qt::AlignLeft));
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || column.definition < 0)
        return {};
    return Field::unformattedText(column.type, set->arrivedValue(index.row(), column.definition), role == Qt::DisplayRole);
}
