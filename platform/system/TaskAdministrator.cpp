/*
 * Reaches the task administrator in two ways: launch values left in the registry and requests over
 * a local socket. findWindow() and sendMessage() both go through call(), which connects, writes
 * one request, waits for eight answer bytes and lets the socket close on return. No connection or
 * no answer comes back as 0 or false, while a failed registry hand-off raises.
 */
#include "platform/system/TaskAdministrator.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Registry.h"
#include "platform/core/SuitePaths.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>

QString TaskAdministrator::launchKey(const QString& program)
{
    return QLatin1String(SuiteKey) + u'\\' + program;
}

void TaskAdministrator::handOffLaunch(const QString& program, qint32 launchNumber, qint32 window)
{
    Registry registry;
    // An empty name is refused first, since its key would be the suite's own with only a trailing
    // backslash.
    if (program.isEmpty() || !registry.openKey(launchKey(program), true))
        throw ERegistryException(QStringLiteral("No se pudo crear la clave de lanzamiento de '%1'").arg(program));
    registry.writeInteger(QLatin1String(LaunchNumberValue), launchNumber);
    registry.writeInteger(QLatin1String(WindowValue), window);
}

QString TaskAdministrator::socketName(const QString& windowClass)
{
    return QDir(SuitePaths::root()).filePath(QStringLiteral("run/") + windowClass);
}

quintptr TaskAdministrator::findWindow(const QString& windowClass)
{
    quint64 window = 0;
    if (!call(windowClass, Request::Find, 0, 0, 0, 0, window))
        return 0;
    return quintptr(window);
}

bool TaskAdministrator::sendMessage(quintptr window, quint32 message, quintptr wParam, quintptr lParam, quint64* result)
{
    if (window == 0)
        return false;
    quint64 answer = 0;
    if (!call(QLatin1String(WindowClass), Request::Message, window, message, wParam, lParam, answer))
        return false;
    if (result)
        *result = answer;
    return true;
}

bool TaskAdministrator::call(const QString& windowClass, Request kind, quintptr window, quint32 message,
                             quintptr wParam, quintptr lParam, quint64& answer)
{
    QLocalSocket socket;
    socket.connectToServer(socketName(windowClass));
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    QDataStream stream(&socket);
    // Field order and widths are the protocol, 1 + 8 + 4 + 8 + 8 = 29 bytes, so the casts must
    // stay.
    stream << quint8(kind) << quint64(window) << message << quint64(wParam) << quint64(lParam);
    socket.flush();
    QElapsedTimer clock;
    clock.start();
    // The answer may arrive in pieces: if 3 bytes came after 500 ms, the loop waits up to 1500 ms
    // more for the rest.
    while (socket.bytesAvailable() < qint64(sizeof(quint64))) {
        const qint64 left = TimeoutMs - clock.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(int(left)))
            return false;
    }
    stream >> answer;
    return true;
}
