#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QString>

// What the stand-ins of the suite's libraries answer: the function is not part of this
// installation. Nothing was saved, so a library's "entries changed" answer stays false.
inline void FuncionNoDisponible(const char* funcion, bool* cambiado = nullptr)
{
    if (cambiado)
        *cambiado = false;
    const QString texto = QStringLiteral("La función %1 no está disponible en esta instalación");
    Dialogs::messageBox(texto.arg(QLatin1String(funcion)), Application::currentTitle(), MB_OK | MB_ICONINFORMATION);
}
