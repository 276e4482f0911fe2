#pragma once

#include "platform/ui/Form.h"

#include <QPointer>

// The image viewer of an attached picture.
class TFrmPuImage : public Form {
    Q_OBJECT

public:
    explicit TFrmPuImage(QWidget* parent = nullptr);
};

// Created by the load export and freed by the unload export.
extern QPointer<TFrmPuImage> FrmPuImage;
