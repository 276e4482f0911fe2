#pragma once

#include "platform/ui/Form.h"

#include <QPointer>

// The value-list lookup window.
class TCaptura : public Form {
    Q_OBJECT

public:
    explicit TCaptura(QWidget* parent = nullptr);
};

// Created by the load export and freed by the unload export.
extern QPointer<TCaptura> Captura;
