#include "framework/controls/TDBCmbCodigoBox.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/EventGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// Rows of the list part a simple box asks room for.
constexpr int SimpleRows = 5;

} // namespace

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
    if (style == csSimple && dataLink().dataSourceFixed())
        throw EDatabaseError(QStringLiteral("Valor no asignado"));
    const bool hadEditPart = isEditable();
    style_ = style;
    setEditable(hasEditPart());
    if (hasEditPart() && !hadEditPart) {
        setInsertPolicy(QComboBox::NoInsert);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { dataLink().setModified(); });
    }
    if (simple())
        createListPart();
    else
        removeListPart();
    updateEditorReadOnly();
    DataChange();
}

void TDBCmbCodigoBox::createListPart()
{
    if (lista_)
        return;
    lista_ = new QListView(this);
    lista_->setModel(model());
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list is part of the box: the focus stays with the box, which writes the field on exit.
    lista_->setFocusPolicy(Qt::NoFocus);
    lista_->viewport()->installEventFilter(this);
    lista_->setCurrentIndex(model()->index(currentIndex(), modelColumn()));
    connect(this, &QComboBox::currentIndexChanged, lista_,
            [this](int row) { lista_->setCurrentIndex(model()->index(row, modelColumn())); });
    connectGuarded(lista_.data(), &QAbstractItemView::clicked, this,
                   [this](const QModelIndex& index) { listClicked(index.row()); });
    lineEdit()->setFrame(true);
    lista_->show();
    placeParts();
    updateGeometry();
}

void TDBCmbCodigoBox::removeListPart()
{
    if (!lista_)
        return;
    delete lista_.data();
    if (lineEdit())
        lineEdit()->setFrame(false);
    updateGeometry();
}

int TDBCmbCodigoBox::editHeight() const
{
    return lineEdit()->sizeHint().height();
}

// The edit part takes the top row, the list the rest of the box.
void TDBCmbCodigoBox::placeParts()
{
    if (!lista_)
        return;
    const int edit = std::min(editHeight(), height());
    lineEdit()->setGeometry(0, 0, width(), edit);
    lista_->setGeometry(0, edit, width(), height() - edit);
}

QSize TDBCmbCodigoBox::sizeHint() const
{
    const QSize hint = FieldComboBox::sizeHint();
    if (!lista_)
        return hint;
    return {hint.width(), editHeight() + SimpleRows * lista_->sizeHintForRow(0) + 2 * lista_->frameWidth()};
}

QSize TDBCmbCodigoBox::minimumSizeHint() const
{
    return lista_ ? QSize(FieldComboBox::minimumSizeHint().width(), editHeight() * 2) : FieldComboBox::minimumSizeHint();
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
    const bool quiet = !simple();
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

void TDBCmbCodigoBox::showPopup()
{
    if (!simple())
        FieldComboBox::showPopup();
}

void TDBCmbCodigoBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!dataLink().editing())
        EventGuard::run(this, [this] { dataLink().reset(); });
}

// The list comes back by a posted call, once the closing of the refused one is over.
void TDBCmbCodigoBox::choiceRefused()
{
    if (!simple())
        QMetaObject::invokeMethod(this, [this] { showPopup(); }, Qt::QueuedConnection);
}

bool TDBCmbCodigoBox::refusedCharacter(const QKeyEvent& event) const
{
    const QString text = event.text();
    if (text.size() != 1 || text.front().unicode() < 32 || text.front().unicode() > 255)
        return false;
    return field() && !field()->isValidChar(text.front());
}

// Edit comes before the box moves to another item: entering Edit shows the field again, which
// would undo a choice already made. A move that Edit refuses never happens.
void TDBCmbCodigoBox::keyPressEvent(QKeyEvent* event)
{
    EventGuard::run(this, [&] {
        if (refusedCharacter(*event)) {
            QApplication::beep();
            return;
        }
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

void TDBCmbCodigoBox::mousePressEvent(QMouseEvent* event)
{
    if (simple())
        QWidget::mousePressEvent(event);
    else
        FieldComboBox::mousePressEvent(event);
}

// A simple box is its edit part and its list; there is no box around them to paint.
void TDBCmbCodigoBox::paintEvent(QPaintEvent* event)
{
    if (!simple())
        FieldComboBox::paintEvent(event);
}

void TDBCmbCodigoBox::resizeEvent(QResizeEvent* event)
{
    FieldComboBox::resizeEvent(event);
    placeParts();
}

void TDBCmbCodigoBox::showEvent(QShowEvent* event)
{
    FieldComboBox::showEvent(event);
    placeParts();
}

// A left press in the list part of a simple box counts only once the dataset is in Edit.
bool TDBCmbCodigoBox::eventFilter(QObject* watched, QEvent* event)
{
    if (lista_ && watched == lista_->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        return !editThroughGuard(*this);
    }
    return FieldComboBox::eventFilter(watched, event);
}

void TDBCmbCodigoBox::listClicked(int row)
{
    setCurrentIndex(row);
    Q_EMIT activated(row);
}
