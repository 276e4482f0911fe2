/*
 * Keeps the server's class identifier and its program name in step through the class registry,
 * whichever of the two is set, and closes the connection before either changes unless the
 * component is still loading. Opening and closing both go through setConnected, which turns a
 * failure into one message with its context.
 */
#include "framework/data/SDCOMConnection.h"

#include "platform/core/Exceptions.h"

namespace {

const QChar CR(13);

} // namespace

SDCOMConnection::SDCOMConnection(QObject* owner) : Connection(owner) {}

QString SDCOMConnection::ServerGUIDNet() const
{
    return serverGuid().leadingPartsAreZero() ? QString() : serverGuid().toString();
}

void SDCOMConnection::setServerGUIDNet(const QString& value)
{
    if (!loading())
        setConnected(false);
    if (value.isEmpty()) {
        setServerGuid(ClassId());
        return;
    }
    setServerGuid(ClassId::fromString(value));
    const QString progId = classRegistry().progIdFromClsid(serverGuid());
    // An identifier unknown to the registry keeps the previous name.
    if (!progId.isEmpty())
        serverNameNet_ = progId;
}

void SDCOMConnection::setServerNameNet(const QString& value)
{
    if (value == serverNameNet_)
        return;
    if (!loading()) {
        setConnected(false);
        // While loading, this lookup is left out, so an identifier already set is not replaced by
        // what the local registry holds for the name.
        setServerGuid(classRegistry().clsidFromProgId(value));
    }
    serverNameNet_ = value;
}

void SDCOMConnection::setConnected(bool value)
{
    try {
        Connection::setConnected(value);
    } catch (const Exception& error) {
        throw Exception(failureMessage(error.message()));
    } catch (const std::exception& error) {
        throw Exception(failureMessage(QString::fromLocal8Bit(error.what())));
    }
}

QString SDCOMConnection::failureMessage(const QString& reason) const
{
    QString message = QStringLiteral("SDCOM ") + objectName() + QStringLiteral(". Non successful connection Server!") + CR + CR;
    message += computerName().trimmed().isEmpty() ? QStringLiteral("ComputerName: LocalMachine")
                                                  : QStringLiteral("ComputerName: ") + computerName();
    message += CR + QStringLiteral("Server Name: ") + serverName();
    message += CR + QString(CR) + QStringLiteral("Error message:") + CR + reason;
    return message;
}
