#pragma once

#include "platform/ui/Form.h"

#include <QPointer>

// The attachments window of a designation.
class TFrmGnArchi : public Form {
    Q_OBJECT

public:
    explicit TFrmGnArchi(QWidget* parent = nullptr);
};

// Created by the load export and freed by the unload export.
extern QPointer<TFrmGnArchi> FrmGnArchi;
