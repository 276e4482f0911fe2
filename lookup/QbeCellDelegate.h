#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;
class QMenu;

// The cell editor of the query-by-example grids. The dialog writes operator codes into the open
// editor and reads the grids while an editor may still hold typed text, so the delegate keeps
// track of its editor and can hand its text to the cell on demand.
class QbeCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The editor offers the grid's popup menu as its context menu.
    QbeCellDelegate(QMenu* popup, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The editor while it is open, else nullptr.
    QLineEdit* openEditor() const;
    // Writes the open editor's text into its cell.
    void commit();

private:
    QPointer<QMenu> popup_;
    mutable QPointer<QLineEdit> editor_;
};
