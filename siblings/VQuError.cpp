// The suite's error display: one dialog with the error's message, its kind and the class of the
// error object, closed with "Aceptar". It goes through the platform's dialogs, so whoever answers
// the module's dialogs (the screen, or a test's script) sees it too.
#include "framework/data/TVSiblingExport.h"
#include "platform/core/ExceptionClassName.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"

#include <QDebug>

namespace {

QString descripcionTipo(const QString& tipo)
{
    if (tipo == u"R")
        return QStringLiteral("recursos del sistema agotados");
    if (tipo == u"D")
        return QStringLiteral("error de base de datos");
    if (tipo == u"C")
        return QStringLiteral("error de conversión");
    if (tipo == u"X")
        return QStringLiteral("error de la aplicación");
    if (tipo == u"G")
        return QStringLiteral("sin objeto de error");
    return QStringLiteral("tipo desconocido");
}

QString textoError(const QString& tipo, const Exception* error, const QString& texto)
{
    const QString mensaje = error ? error->message() : texto;
    QString detalle = QStringLiteral("Tipo de error: %1 (%2)").arg(tipo, descripcionTipo(tipo));
    if (error)
        detalle += QStringLiteral("\rClase: ") + exceptionClassName(*error);
    return mensaje.isEmpty() ? detalle : mensaje + QStringLiteral("\r\r") + detalle;
}

} // namespace

// Showing an error must never raise another one into the caller's error handling.
void PGnMostrarError(quintptr /*ventana*/, const char16_t* titulo, const char16_t* tipo, const Exception* error,
                     const char16_t* texto, qint32 /*reservado*/)
{
    try {
        const QString caption = VQu::TextoDe(titulo);
        Dialogs::messageBox(textoError(VQu::TextoDe(tipo), error, VQu::TextoDe(texto)),
                            caption.isEmpty() ? QStringLiteral("Error") : caption, MB_OK | MB_ICONERROR);
    } catch (const std::exception& failure) {
        qCritical() << "The error library could not show an error:" << failure.what();
    } catch (...) {
        qCritical() << "The error library could not show an error";
    }
}
