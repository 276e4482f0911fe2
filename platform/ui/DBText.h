#pragma once

#include "platform/ui/FieldControl.h"

#include <QLabel>

// A label that shows a field's display text; it never edits.
class DBText : public QLabel, public FieldControl {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

public:
    explicit DBText(QWidget* parent = nullptr);
};
