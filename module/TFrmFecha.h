#pragma once

#include "platform/ui/Form.h"

#include <QPointer>

// The dialog that asks the raise date of a salary update.
class TFrmFecha : public Form {
    Q_OBJECT

public:
    explicit TFrmFecha(QWidget* parent = nullptr);
};

// Created by the load export and freed by the unload export.
extern QPointer<TFrmFecha> FrmFecha;
