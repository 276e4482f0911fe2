/*
 * Creates frameless line editors for grid cells and remembers the latest one, so that code outside
 * the view can reach it or commit its text.
 */
#include "lookup/QbeCellDelegate.h"

#include <QLineEdit>
#include <QMenu>

QbeCellDelegate::QbeCellDelegate(QMenu* popup, QObject* parent) : QStyledItemDelegate(parent), popup_(popup) {}

QWidget* QbeCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, editor, [this, editor](const QPoint& at) {
        if (popup_)
            popup_->exec(editor->mapToGlobal(at));
    });
    editor_ = editor;
    return editor;
}

QLineEdit* QbeCellDelegate::openEditor() const
{
    // The view may hide an editor before deleting it, so a live pointer alone does not mean open.
    return editor_ && editor_->isVisible() ? editor_.data() : nullptr;
}

void QbeCellDelegate::commit()
{
    // Emitting commitData stores the text and leaves the editor open.
    if (QLineEdit* editor = openEditor())
        Q_EMIT commitData(editor);
}
