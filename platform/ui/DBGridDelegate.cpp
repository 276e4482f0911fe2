/*
 * Leaves cell painting to the grid and builds on Qt's own editors. A new editor is remembered in a
 * pointer that clears itself when the widget is deleted, and the grid becomes its event filter, so
 * the grid handles keys before the editor does.
 */
#include "platform/ui/DBGridDelegate.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/EventGuard.h"

#include <QAction>
#include <QLineEdit>
#include <QPainter>

namespace {

QIcon ellipsisIcon()
{
    QPixmap dots(16, 16);
    dots.fill(Qt::transparent);
    QPainter painter(&dots);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Squares start at x 3, 7 and 11 and are two pixels wide, which leaves two-pixel gaps.
    for (int x : {3, 7, 11})
        painter.drawRect(x, 11, 2, 2);
    return QIcon(dots);
}

} // namespace

DBGridDelegate::DBGridDelegate(DBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

void DBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    grid_.paintCell(*painter, option.rect, index);
}

// An editor whose text the user left as it came writes nothing: the field keeps its value and the
// record is not put into Edit for it.
void DBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Only line edits are tested; an editor of another kind is written back every time.
    if (const auto* line = qobject_cast<const QLineEdit*>(editor); line && !line->isModified())
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

QWidget* DBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    editor_ = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor_)
        editor_->installEventFilter(&grid_);
    // Asked once per editor, so a changed ellipsis setting shows when the next editor opens.
    if (auto* line = qobject_cast<QLineEdit*>(editor_.data()); line && grid_.hasEllipsis(index.column())) {
        QAction* ellipsis = line->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
        ellipsis->setToolTip(QStringLiteral("..."));
        connectGuarded(ellipsis, &QAction::triggered, &grid_, [this] { grid_.editButtonClick(); });
    }
    return editor_;
}
