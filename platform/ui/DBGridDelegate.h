#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class DBGrid;

// Hands the painting of every cell to its grid, which draws it the way the grid and its
// descendants choose. Editors stay Qt's own (a column with an ellipsis gets its button); the one open
// is known, so that a post can take its text, and the grid sees its events first.
class DBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit DBGridDelegate(DBGrid& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // The editor open in the grid, if any.
    QWidget* openEditor() const { return editor_; }

private:
    DBGrid& grid_;
    mutable QPointer<QWidget> editor_;
};
