/*
 * Turns a server identity into an endpoint and owns the server object made for it. Connecting runs
 * from setConnected to doConnect, which asks resolvedEndpoint for the class's registration and
 * picks the in-process or TCP server by its kind. The presence of server_ is the whole connection
 * state, so the setters disconnect by way of setConnected before they store a new identity.
 */
#include "platform/remote/Connection.h"

#include "platform/core/Exceptions.h"
#include "platform/remote/InProcessRemoteServer.h"
#include "platform/remote/TcpRemoteServer.h"
#include "platform/system/SystemInfo.h"

Connection::Connection(QObject* parent) : QObject(parent) {}

Connection::~Connection() = default;

void Connection::disconnectUnlessLoading()
{
    if (!loading_)
        setConnected(false);
}

void Connection::setComputerName(const QString& name)
{
    if (name == computerName_)
        return;
    disconnectUnlessLoading();
    computerName_ = name;
}

void Connection::setServerGuid(const ClassId& clsid)
{
    disconnectUnlessLoading();
    serverGuid_ = clsid;
}

void Connection::setServerName(const QString& progId)
{
    if (progId == serverName_)
        return;
    disconnectUnlessLoading();
    serverName_ = progId;
}

ClassRegistry Connection::classRegistry() const
{
    return classRegistryFile_.isEmpty() ? ClassRegistry() : ClassRegistry(classRegistryFile_);
}

void Connection::setConnected(bool value)
{
    if (value == connected())
        return;
    if (value)
        doConnect();
    else
        doDisconnect();
}

void Connection::doDisconnect()
{
    server_.reset();
}

void Connection::doConnect()
{
    // Resolved before server_ is touched, so an identity that cannot be resolved raises with the
    // connection still closed.
    const ServerEndpoint endpoint = resolvedEndpoint();
    if (endpoint.kind() == ServerEndpoint::Kind::InProcess)
        server_ = std::make_unique<InProcessRemoteServer>(endpoint.databaseUrl());
    else
        server_ = std::make_unique<TcpRemoteServer>(endpoint);
}

RemoteServer& Connection::appServer()
{
    // Called for its effect: it connects now, so a failure shows here and not at the first use of
    // the forwarding object.
    currentServer();
    return appServer_;
}

RemoteServer& Connection::currentServer()
{
    setConnected(true);
    // setConnected and doConnect are virtual, and an override may return without having created a
    // server.
    if (!server_)
        throw EOleError(QStringLiteral("La conexión con el servidor de aplicaciones está cerrada"));
    return *server_;
}

ClassId Connection::resolvedClsid(const ClassRegistry& registry) const
{
    if (!serverGuid_.isNull())
        return serverGuid_;
    if (serverName_.isEmpty())
        throw EOleError(QStringLiteral("No se puede conectar: %1 necesita el nombre (ServerName) o el identificador "
                                       "(ServerGUID) del servidor")
                            .arg(objectName()));
    const ClassId clsid = registry.clsidFromProgId(serverName_);
    if (clsid.isNull())
        throw EOleError(QStringLiteral("Cadena de clase no válida: %1").arg(serverName_));
    return clsid;
}

ServerEndpoint Connection::resolvedEndpoint() const
{
    const ClassRegistry registry = classRegistry();
    const ClassId clsid = resolvedClsid(registry);
    const std::optional<ServerEndpoint> registered = registry.endpointOf(clsid);
    if (!registered)
        throw EOleError(QStringLiteral("Clase no registrada: %1").arg(clsid.toString()));
    // Only a TCP class is moved to the named computer.
    if (registered->kind() == ServerEndpoint::Kind::InProcess || !namesAnotherComputer())
        return *registered;
    return registered->onHost(computerName_.trimmed());
}

bool Connection::namesAnotherComputer() const
{
    // A name of blanks, a loopback name and this machine's own names in any letter case all count
    // as local, which leaves the registered host in force.
    const QString name = computerName_.trimmed();
    return !name.isEmpty() && !ServerEndpoint::isLoopback(name)
        && name.compare(SystemInfo::computerName(), Qt::CaseInsensitive) != 0
        && name.compare(SystemInfo::hostName(), Qt::CaseInsensitive) != 0;
}
