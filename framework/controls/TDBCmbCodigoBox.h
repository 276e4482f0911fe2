#pragma once

#include "platform/core/StringList.h"
#include "platform/ui/ComboBoxStyle.h"
#include "platform/ui/FieldComboBox.h"

#include <QStringList>

// A data-aware combo box whose field holds codes: it shows the item whose entry in Codigos equals
// the field's text, and writes the code of the chosen item back. Choosing, typing and dropping the
// list down put the dataset into Edit first; when Edit is refused the box shows the field again.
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
    // Qt has no box whose list stays open, so the simple style shows a drop-down with an edit part.
    void setStyle(ComboBoxStyle style);
    using QWidget::setStyle;

    void DataChange();
    void UpdateData();
    void SetComboText(const QString& code);
    // Raises the list's index error when the chosen item has no code.
    QString GetComboCode() const;

    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool hasEditPart() const { return style_ == csDropDown || style_ == csSimple; }

    StringList codigos_;
    ComboBoxStyle style_ = csDropDown;
};
