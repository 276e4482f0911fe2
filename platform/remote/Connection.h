#pragma once

#include "platform/remote/ClassId.h"
#include "platform/remote/ClassRegistry.h"
#include "platform/remote/ForwardingRemoteServer.h"

#include <QObject>
#include <QString>
#include <memory>

// The platform's DCOM-like connection to the application server: a computer name, the server's
// class identifier and ProgID, and the server object once connected. Connecting resolves the server
// as the original platform does: by the class identifier when it is not null, else by the ProgID,
// through the class registry, which says where the class runs. An in-process class runs here
// whatever the computer name; a TCP class runs on the named computer when the name is another
// machine's, on its registered host otherwise.
class Connection : public QObject {
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // Changing the identity of the server disconnects first, unless the component is loading.
    const QString& computerName() const { return computerName_; }
    void setComputerName(const QString& name);
    const ClassId& serverGuid() const { return serverGuid_; }
    void setServerGuid(const ClassId& clsid);
    const QString& serverName() const { return serverName_; }
    void setServerName(const QString& progId);

    bool connected() const { return server_ != nullptr; }
    // Connects or disconnects through doConnect and doDisconnect when the state changes. A failed
    // connection leaves the component disconnected and raises EOleError, or the library loader's
    // error when an in-process server's library is refused.
    virtual void setConnected(bool value);
    void open() { setConnected(true); }
    void close() { setConnected(false); }
    // The server object; connects first when needed. The object lives as long as the connection and
    // reaches whichever server is connected when it is called, connecting again after a disconnect,
    // so datasets may keep it across reconnects and identity changes.
    RemoteServer& appServer();

    // Set while the component's stored properties are being assigned, when identity changes must
    // not touch the connection.
    bool loading() const { return loading_; }
    void setLoading(bool value) { loading_ = value; }

    // The register the identity is resolved through; the suite's own by default.
    ClassRegistry classRegistry() const;
    void setClassRegistryFile(const QString& fileName) { classRegistryFile_ = fileName; }

protected:
    // Resolves the server's identity and creates the server object.
    virtual void doConnect();
    virtual void doDisconnect();

private:
    void disconnectUnlessLoading();
    ClassId resolvedClsid(const ClassRegistry& registry) const;
    ServerEndpoint resolvedEndpoint() const;
    bool namesAnotherComputer() const;
    RemoteServer& currentServer();

    QString computerName_;
    ClassId serverGuid_;
    QString serverName_;
    bool loading_ = false;
    QString classRegistryFile_;
    std::unique_ptr<RemoteServer> server_;
    ForwardingRemoteServer appServer_{[this]() -> RemoteServer& { return currentServer(); }};
};
