/*
 * Shows one record whose update failed and returns the action the user picks for it. install()
 * registers handle(), which builds the form, runs it modally and reads action() if it ended with
 * mrOk. showRows() rebuilds the table from error_ at each filter change, so typed values are kept
 * apart in corrections_, keyed by field column, and survive while their row is hidden. They reach
 * error_ only when the dialog is accepted with Correct; any other action drops them.
 */
#include "platform/ui/ReconcileErrorForm.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/ReconcileError.h"
#include "platform/db/ReconcileErrorHandler.h"
#include "platform/packet/RecordFormat.h"
#include "platform/ui/EventGuard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {

struct ActionChoice {
    ReconcileAction action;
    const char* name;
    const char* caption;
};

// The position in this array is the button id that buildActions() assigns and action() reads back.
// The first entry is the one checked when the dialog opens.
const std::array<ActionChoice, 6> actionChoices{{
    {ReconcileAction::Skip, "ActionSkip", "Omitir"},
    {ReconcileAction::Cancel, "ActionCancel", "Cancelar"},
    {ReconcileAction::Correct, "ActionCorrect", "Corregir"},
    {ReconcileAction::Refresh, "ActionRefresh", "Refrescar"},
    {ReconcileAction::Merge, "ActionMerge", "Combinar"},
    {ReconcileAction::Abort, "ActionAbort", "Abortar"},
}};

// The order must match the header labels set in buildLayout().
enum Column { fieldColumn, modifiedColumn, conflictColumn, originalColumn };

QString kindText(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify:
        return QStringLiteral("Modificado");
    case UpdateKind::Insert:
        return QStringLiteral("Insertado");
    case UpdateKind::Delete:
        return QStringLiteral("Eliminado");
    }
    return {};
}

// Empty is a value nobody gave (no change, no answer from the server); Null is a column set empty.
QString valueText(const Variant& value)
{
    if (value.isEmpty())
        return {};
    return value.isNull() ? QStringLiteral("<Nulo>") : value.toString();
}

QTableWidgetItem* cell(const QString& text, bool editable)
{
    // A new item is editable by default, so only the read-only case has to change its flags.
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

template <typename Widget, typename... Args>
Widget* named(const char* name, Args&&... args)
{
    // Unless the arguments name a parent the widget has none yet; placing it in the form's layout
    // gives it one, which then deletes it.
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

ReconcileErrorForm::ReconcileErrorForm(const ClientDataSet& dataSet, ReconcileError& error, UpdateKind kind,
                                       QWidget* parent)
    : Form(parent), dataSet_(dataSet), error_(error), kind_(kind)
{
    setObjectName(QStringLiteral("ReconcileErrorForm"));
    setWindowTitle(QStringLiteral("Error de actualización"));
    // Must come before showRows(), which reads the table and both filter boxes.
    buildLayout();
    showRows();
}

ReconcileErrorHandler::Handler ReconcileErrorForm::install()
{
    return ReconcileErrorHandler::install(&ReconcileErrorForm::handle);
}

ReconcileAction ReconcileErrorForm::handle(ClientDataSet& dataSet, ReconcileError& error, UpdateKind kind)
{
    const auto form = std::make_unique<ReconcileErrorForm>(dataSet, error, kind);
    // Any ending other than mrOk gives Abort, whichever action was checked.
    return form->showModal() == mrOk ? form->action() : ReconcileAction::Abort;
}

ReconcileAction ReconcileErrorForm::action() const
{
    // One button is checked from the start and the group is exclusive, so checkedId() is not -1,
    // which would index outside the array.
    return actionChoices[size_t(actions_->checkedId())].action;
}

void ReconcileErrorForm::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("Tipo de actualización:")));
    kindRow->addWidget(named<QLabel>("UpdateType", kindText(kind_)));
    kindRow->addStretch();
    layout->addLayout(kindRow);

    layout->addWidget(new QLabel(QStringLiteral("Mensaje de error:")));
    auto* message = named<QPlainTextEdit>("ErrorMessage", error_.message());
    message->setReadOnly(true);
    message->setMaximumHeight(message->fontMetrics().height() * 4);
    layout->addWidget(message);

    table_ = named<QTableWidget>("UpdateData", 0, 4);
    table_->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor modificado"),
                                       QStringLiteral("Valor en conflicto"), QStringLiteral("Valor original")});
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    connectGuarded(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { rememberCorrection(item); });
    layout->addWidget(table_);

    auto* filters = new QHBoxLayout;
    conflictsOnly_ = named<QCheckBox>("ConflictsOnly", QStringLiteral("Mostrar sólo los campos en conflicto"));
    changedOnly_ = named<QCheckBox>("ChangedOnly", QStringLiteral("Mostrar sólo los campos modificados"));
    for (QCheckBox* filter : {conflictsOnly_, changedOnly_}) {
        connectGuarded(filter, &QCheckBox::toggled, this, [this] { showRows(); });
        filters->addWidget(filter);
    }
    layout->addLayout(filters);
    layout->addWidget(buildActions());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = named<QPushButton>("OKBtn", QStringLiteral("Aceptar"));
    auto* cancel = named<QPushButton>("CancelBtn", QStringLiteral("Cancelar"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Not bound straight to mrOk like the cancel button to mrCancel, because the corrections have
    // to be converted first and that can fail.
    connectGuarded(ok, &QPushButton::clicked, this, [this] { accept(); });
    bindModalResult(cancel, mrCancel);
    setDefaultButton(ok);
    setCancelButton(cancel);
}

QWidget* ReconcileErrorForm::buildActions()
{
    auto* box = named<QGroupBox>("ActionGroup", QStringLiteral("Acción"));
    auto* grid = new QGridLayout(box);
    actions_ = new QButtonGroup(box);
    for (int i = 0; i < int(actionChoices.size()); ++i) {
        auto* choice = named<QRadioButton>(actionChoices[size_t(i)].name, QString::fromUtf8(actionChoices[size_t(i)].caption));
        actions_->addButton(choice, i);
        // Three choices to a row: number 4 lands in row 1, column 1.
        grid->addWidget(choice, i / 3, i % 3);
    }
    actions_->button(0)->setChecked(true);
    return box;
}

void ReconcileErrorForm::showRows()
{
    // Filling the table emits itemChanged too; the flag keeps rememberCorrection() from storing
    // those cells as the user's edits. The rollback resets it even when an exception leaves the
    // method.
    const QScopedValueRollback<bool> showing(showingRows_, true);
    table_->setRowCount(0);
    for (int column = 0; column < error_.fieldCount(); ++column) {
        if (!shows(column))
            continue;
        const int row = table_->rowCount();
        table_->insertRow(row);
        const auto corrected = corrections_.find(column);
        // A typed correction wins over the new value in error_; a field with neither stays blank.
        const QString modified = corrected != corrections_.end() ? corrected->second
                                 : error_.isChanged(column) ? valueText(error_.newValue(column))
                                                            : QString();
        QTableWidgetItem* name = cell(error_.fieldName(column), false);
        // Filters make row and field numbers differ, so the name cell carries the field's column.
        // If only columns 2 and 5 are shown, row 1 carries 5.
        name->setData(Qt::UserRole, column);
        table_->setItem(row, fieldColumn, name);
        // A deleted record has no new values to correct.
        table_->setItem(row, modifiedColumn, cell(modified, kind_ != UpdateKind::Delete));
        table_->setItem(row, conflictColumn, cell(valueText(error_.curValue(column)), false));
        table_->setItem(row, originalColumn, cell(valueText(error_.oldValue(column)), false));
    }
}

bool ReconcileErrorForm::shows(int column) const
{
    // With both boxes checked a field must pass both tests. A corrected field counts as changed
    // although error_ does not know of it yet.
    if (conflictsOnly_->isChecked() && !conflicts(column))
        return false;
    return !changedOnly_->isChecked() || error_.isChanged(column) || corrections_.contains(column);
}

// The server's value differs from the one first read: someone else changed the field meanwhile.
bool ReconcileErrorForm::conflicts(int column) const
{
    const Variant current = error_.curValue(column);
    // Compares the texts as displayed, so Null against 0 is a conflict. With no current value from
    // the server there is nothing to compare, hence no conflict.
    return !current.isEmpty() && valueText(current) != valueText(error_.oldValue(column));
}

void ReconcileErrorForm::rememberCorrection(QTableWidgetItem* item)
{
    if (showingRows_ || item->column() != modifiedColumn)
        return;
    // Editing the same field again replaces its earlier text. A cleared cell is stored as well, as
    // empty text, and later becomes Null.
    corrections_[table_->item(item->row(), fieldColumn)->data(Qt::UserRole).toInt()] = item->text();
}

// A correction that does not convert to its field's type raises, and the dialog stays open.
void ReconcileErrorForm::accept()
{
    if (action() == ReconcileAction::Correct)
        applyCorrections();
    setModalResult(mrOk);
}

void ReconcileErrorForm::applyCorrections()
{
    // Converts everything before writing anything: if the third text does not convert, the first
    // two have not reached error_ either.
    std::vector<std::pair<int, Variant>> values;
    for (const auto& [column, text] : corrections_) {
        const int def = dataSet_.fieldDefs().indexOf(error_.fieldName(column));
        // A field that the dataset does not define is treated as a string.
        const FieldType type = def >= 0 ? dataSet_.fieldDefs().at(def).dataType : FieldType::String;
        // A cleared cell means Null, not an empty string, and skips the conversion.
        values.emplace_back(column, text.isEmpty() ? Variant::null() : RecordFormat::coerce(Variant(text), type));
    }
    for (const auto& [column, value] : values)
        error_.setNewValue(column, value);
}
