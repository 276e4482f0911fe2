#include "framework/controls/TDBCmbCodigoBox.h"

#include "platform/db/Field.h"
#include "platform/ui/EventGuard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

TDBCmbCodigoBox::TDBCmbCodigoBox(QWidget* parent) : FieldComboBox(parent)
{
    dataLink().setOnDataChange([this] { DataChange(); });
    dataLink().setOnUpdateData([this] { UpdateData(); });
    setStyle(csDropDown);
}

void TDBCmbCodigoBox::setItems(const QStringList& items)
{
    clear();
    addItems(items);
    // New items choose none until the field says which.
    setCurrentIndex(-1);
    DataChange();
}

void TDBCmbCodigoBox::setCodigos(const StringList& codigos)
{
    codigos_.assign(codigos);
    DataChange();
}

void TDBCmbCodigoBox::setStyle(ComboBoxStyle style)
{
    const bool hadEditPart = isEditable();
    style_ = style;
    setEditable(hasEditPart());
    if (hasEditPart() && !hadEditPart) {
        setInsertPolicy(QComboBox::NoInsert);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { dataLink().setModified(); });
    }
    updateEditorReadOnly();
    DataChange();
}

void TDBCmbCodigoBox::DataChange()
{
    SetComboText(field() ? field()->text() : QString());
}

void TDBCmbCodigoBox::UpdateData()
{
    field()->setText(GetComboCode());
}

void TDBCmbCodigoBox::SetComboText(const QString& code)
{
    if (code == GetComboCode())
        return;
    const bool quiet = style_ != csSimple;
    if (quiet)
        setUpdatesEnabled(false);
    setCurrentIndex(code.isEmpty() ? -1 : codigos_.indexOf(code));
    if (quiet)
        setUpdatesEnabled(true);
    update();
}

QString TDBCmbCodigoBox::GetComboCode() const
{
    return currentIndex() >= 0 ? codigos_.at(currentIndex()) : QString();
}

void TDBCmbCodigoBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!dataLink().editing())
        EventGuard::run(this, [this] { dataLink().reset(); });
}

// Edit comes before the box moves to another item: entering Edit shows the field again, which
// would undo a choice already made. A move that Edit refuses never happens.
void TDBCmbCodigoBox::keyPressEvent(QKeyEvent* event)
{
    EventGuard::run(this, [&] {
        if (event->key() == Qt::Key_Escape) {
            dataLink().reset();
            selectText();
            return;
        }
        const bool moves = movesChoice(*event);
        if ((moves || changesText(*event, false)) && !editThroughGuard(*this) && moves)
            return;
        QComboBox::keyPressEvent(event);
    });
}

void TDBCmbCodigoBox::wheelEvent(QWheelEvent* event)
{
    if (editThroughGuard(*this))
        QComboBox::wheelEvent(event);
    else
        event->accept();
}
