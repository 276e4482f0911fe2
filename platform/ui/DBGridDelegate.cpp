#include "platform/ui/DBGridDelegate.h"

#include "platform/ui/DBGrid.h"

DBGridDelegate::DBGridDelegate(DBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

void DBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    grid_.paintCell(*painter, option.rect, index);
}

QWidget* DBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    editor_ = QStyledItemDelegate::createEditor(parent, option, index);
    return editor_;
}
