#pragma once

#include "platform/ui/FieldControl.h"

#include <QCheckBox>

// A check box on a field. A Boolean field is checked when True; any other field is checked when
// its text is one of valueChecked's ";"-separated texts and unchecked when it is one of
// valueUnchecked's (letter case aside); a null field or any other text shows the box greyed, and no field at all unchecked.
// Checking writes the first of those texts. A click changes the box only when the dataset may be
// put into Edit.
class DBCheckBox : public QCheckBox, public FieldControl {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(QString valueChecked READ valueChecked WRITE setValueChecked)
    Q_PROPERTY(QString valueUnchecked READ valueUnchecked WRITE setValueUnchecked)

public:
    explicit DBCheckBox(QWidget* parent = nullptr);

    const QString& valueChecked() const { return valueChecked_; }
    void setValueChecked(const QString& values);
    const QString& valueUnchecked() const { return valueUnchecked_; }
    void setValueUnchecked(const QString& values);

protected:
    void nextCheckState() override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Qt::CheckState fieldState() const;
    void storeState();
    static bool matches(const QString& values, const QString& text);
    static QString firstValue(const QString& values);

    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
};
