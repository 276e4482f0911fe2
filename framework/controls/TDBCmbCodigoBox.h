#pragma once

#include "platform/core/StringList.h"
#include "platform/ui/ComboBoxStyle.h"
#include "platform/ui/FieldComboBox.h"

#include <QListView>
#include <QPointer>
#include <QStringList>

// A data-aware combo box whose field holds codes: it shows the item whose entry in Codigos equals
// the field's text, and writes the code of the chosen item back. Choosing, typing and dropping the
// list down put the dataset into Edit first; when Edit is refused the box shows the field again
// and, unless it is a simple box, drops its list down again.
class TDBCmbCodigoBox : public FieldComboBox {
    Q_OBJECT

public:
    explicit TDBCmbCodigoBox(QWidget* parent = nullptr);

    QStringList Items() const { return items(); }
    // Both setters copy the list and then show the field again.
    void setItems(const QStringList& items);
    const StringList& Codigos() const { return codigos_; }
    void setCodigos(const StringList& codigos);
    ComboBoxStyle Style() const { return style_; }
    // The simple style is an edit part above a list that is always shown. A box that a
    // data-control grid hosts cannot be a simple one: it raises "Valor no asignado".
    void setStyle(ComboBoxStyle style);
    using QWidget::setStyle;

    void DataChange();
    void UpdateData();
    void SetComboText(const QString& code);
    // Raises the list's index error when the chosen item has no code.
    QString GetComboCode() const;

    // The link a data-control grid asks the box for, to give it its data source.
    FieldDataLink& GetDataLink() { return dataLink(); }
    // The list part of a simple box; nullptr for the other styles.
    QListView* listPart() const { return lista_; }

    // A simple box has no list to drop down.
    void showPopup() override;
    void hidePopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void choiceRefused() override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasEditPart() const { return style_ == csDropDown || style_ == csSimple; }
    bool simple() const { return style_ == csSimple; }
    // Whether a typed character is one the field cannot hold.
    bool refusedCharacter(const QKeyEvent& event) const;
    void createListPart();
    void removeListPart();
    void placeParts();
    void listClicked(int row);
    int editHeight() const;

    StringList codigos_;
    ComboBoxStyle style_ = csDropDown;
    QPointer<QListView> lista_;
};
