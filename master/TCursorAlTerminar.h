#pragma once

#include "platform/ui/Application.h"

#include <QPointer>

// Puts the screen cursor of a component's application back to the default when the scope ends,
// however the command ends: the suite's commands all leave the default cursor behind them.
class TCursorAlTerminar {
public:
    explicit TCursorAlTerminar(const QObject* Componente);
    ~TCursorAlTerminar();
    TCursorAlTerminar(const TCursorAlTerminar&) = delete;
    TCursorAlTerminar& operator=(const TCursorAlTerminar&) = delete;

private:
    QPointer<Application> aplicacion_;
};
