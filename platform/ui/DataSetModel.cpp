#include "platform/ui/DataSetModel.h"

#include "platform/db/DataLink.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/ScopeExit.h"
#include "platform/ui/EventGuard.h"

namespace {

bool alignsRight(const Field& field)
{
    switch (field.dataType()) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Largeint:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return true;
    default:
        return false;
    }
}

} // namespace

class DataSetModel::Link : public DataLink {
public:
    explicit Link(DataSetModel& model) : model_(model) {}

protected:
    void activeChanged() override { model_.rebuildColumns(); }
    void layoutChanged() override { model_.rebuildColumns(); }
    void dataSetChanged() override { model_.rowsChanged(); }
    void dataSetScrolled(int distance) override
    {
        if (model_.rowCount() != recordCount()) {
            model_.rowsChanged();
            return;
        }
        Q_EMIT model_.scrolled(distance);
    }
    void recordChanged(Field* field) override { model_.recordChanged(field); }
    void updateData() override { Q_EMIT model_.updatingData(); }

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
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] && columns_[i]->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int DataSetModel::currentRow() const
{
    const DataSet* set = dataSet();
    // Not displayRecord(): while a row is read that is the row, not the cursor's.
    return set && rows_ > 0 ? set->recNo() - 1 : -1;
}

int DataSetModel::recordNumber(int row) const
{
    const DataSet* set = dataSet();
    const bool afterInsert = set && set->state() == DataSetState::Insert && row > currentRow();
    return afterInsert ? row : row + 1;
}

void DataSetModel::readRow(int row, const std::function<void()>& reader) const
{
    link_->setActiveRecord(row);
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
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    const Field* shown = field(index.column());
    if (!shown || !index.isValid() || index.row() >= rows_)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (alignsRight(*shown) ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    QString text;
    // Qt may ask while painting; a field whose OnGetText raises must not end the paint.
    EventGuard::run(this, [&] { readRow(index.row(), [&] { text = role == Qt::EditRole ? shown->text() : shown->displayText(); }); });
    return text;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    const Field* shown = field(index.column());
    if (!shown)
        return Qt::NoItemFlags;
    const Qt::ItemFlags browse = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool editable = !shown->readOnly() && !shown->calculated() && !dataSet()->readOnly();
    return editable ? browse | Qt::ItemIsEditable : browse;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Field* edited = field(index.column());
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
    const QVariant own = headerRoles_.value(headerKey(section)).value(role);
    if (role == Qt::DisplayRole && !own.isValid()) {
        const Field* titled = field(section);
        return titled ? titled->displayName() : QVariant();
    }
    return own;
}

bool DataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    const QString key = headerKey(section);
    if (orientation != Qt::Horizontal || key.isEmpty())
        return false;
    headerRoles_[key][role] = value;
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

void DataSetModel::setFieldHeaderData(const QString& fieldName, const QVariant& value, int role)
{
    headerRoles_[fieldName.toUpper()][role] = value;
    if (const int section = fieldColumn(fieldName); section >= 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, section, section);
}

QString DataSetModel::headerKey(int section) const
{
    const Field* titled = field(section);
    return titled ? titled->fieldName().toUpper() : QString();
}

void DataSetModel::rebuildColumns()
{
    beginResetModel();
    columns_.clear();
    if (DataSet* set = link_->active() ? link_->dataSet() : nullptr) {
        if (fieldNames_.isEmpty()) {
            for (int i = 0; i < set->fieldCount(); ++i)
                if (set->fields().at(i).visible())
                    columns_.push_back(&set->fields().at(i));
        } else {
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
    const int column = changed ? fieldColumn(changed->fieldName()) : -1;
    Q_EMIT dataChanged(index(row, std::max(column, 0)), index(row, column >= 0 ? column : int(columns_.size()) - 1));
}
