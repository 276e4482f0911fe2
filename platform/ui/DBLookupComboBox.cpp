/*
 * Fills the combo box from the list dataset and keeps its current row in step with the bound
 * field. The first item of a row carries that row's trimmed key under a private role, so matching
 * and writing back use keys, not the text shown. A new list source, key field or list field, like
 * an event of the list link, rebuilds the rows, and a rebuild ends by selecting the field's row
 * again.
 */
#include "platform/ui/DBLookupComboBox.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/ScopeExit.h"
#include "platform/ui/Component.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>

namespace {

constexpr int keyRole = Qt::UserRole + 1;

} // namespace

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : FieldComboBox(parent), rows_(new QStandardItemModel(this))
{
    Component::setClassName(this, QStringLiteral("TDBLookupComboBox"));
    auto* table = new QTableView(this);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    setModel(rows_);
    setView(table);
    setModelColumn(0);
    dataLink().setOnDataChange([this] { showField(); });
    // With no row selected keyValue() is empty, so the field receives an empty text.
    dataLink().setOnUpdateData([this] { field()->setText(keyValue()); });
}

DBLookupComboBox::~DBLookupComboBox()
{
    // Members die in reverse order, so keyField_ and listField_ would be gone before listLink_;
    // detaching here means a fillList() it sets off still finds them.
    listLink_.setDataSource(nullptr);
}

void DBLookupComboBox::setListSource(DataSource* source)
{
    listLink_.setDataSource(source);
    fillList();
}

void DBLookupComboBox::setKeyField(const QString& name)
{
    keyField_ = name;
    fillList();
}

void DBLookupComboBox::setListField(const QString& names)
{
    listField_ = names;
    fillList();
}

void DBLookupComboBox::setDropDownWidth(int width)
{
    dropDownWidth_ = width;
    view()->setMinimumWidth(width);
}

QString DBLookupComboBox::keyValue() const
{
    return currentIndex() >= 0 ? rows_->item(currentIndex(), 0)->data(keyRole).toString() : QString();
}

QStringList DBLookupComboBox::listColumns() const
{
    return listField_.split(u';', Qt::SkipEmptyParts);
}

// A change of one field of the list is a change of its rows as well, since the box shows them all.
void DBLookupComboBox::ListLink::recordChanged(Field*)
{
    box_.fillList();
}

// Rows are read through the display record, which moves no cursor and fires no event.
void DBLookupComboBox::fillList()
{
    rows_->clear();
    DataSet* list = listLink_.active() ? listLink_.dataSet() : nullptr;
    const QStringList columns = listColumns();
    if (list && !columns.isEmpty() && list->findField(keyField_)) {
        // Runs on an exception too, so a failed read does not leave the dataset pointing at one of
        // these rows.
        const ScopeExit back([list] { list->setDisplayRecord(-1); });
        for (int row = 0; row < list->displayRecordCount(); ++row) {
            list->setDisplayRecord(row);
            QList<QStandardItem*> cells;
            for (const QString& column : columns) {
                const Field* field = list->findField(column.trimmed());
                // An unknown column still gets an empty cell, so the columns after it keep their
                // places.
                cells << new QStandardItem(field ? field->displayText().trimmed() : QString());
            }
            cells.front()->setData(list->fieldByName(keyField_).asString().trimmed(), keyRole);
            rows_->appendRow(cells);
        }
    }
    // Also needed when the list came out empty: the old selection went with the rows.
    showField();
}

void DBLookupComboBox::showField()
{
    const QString key = field() ? field()->asString().trimmed() : QString();
    int shown = -1;
    // The first match ends the search: with keys 10, 20, 20 and a field of 20, row 1 is selected.
    // An empty key or one without a row leaves -1, which shows no row.
    for (int row = 0; !key.isEmpty() && row < rows_->rowCount() && shown < 0; ++row)
        if (rows_->item(row, 0)->data(keyRole).toString() == key)
            shown = row;
    setCurrentIndex(shown);
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    // Keys that leave the choice alone do not ask for Edit here; the others must ask before the
    // box handles them, as in wheelEvent().
    if (movesChoice(*event))
        editThroughGuard(*this);
    textKeyPress(*this, *event, false, [this] { selectText(); }, [&] { QComboBox::keyPressEvent(event); });
}

// Edit comes before the box moves: entering Edit shows the field again, which would undo the move.
void DBLookupComboBox::wheelEvent(QWheelEvent* event)
{
    editThroughGuard(*this);
    QComboBox::wheelEvent(event);
}
