#pragma once

#include "platform/remote/Connection.h"

#include <QString>

// The suite's connection to the application server: the platform connection, which also accepts
// the .NET server's identity and reports every failure to connect in one message. ServerGUIDNet
// shares the platform's class identifier; ServerNameNet and PublicKeyToken are kept apart.
class SDCOMConnection : public Connection {
public:
    explicit SDCOMConnection(QObject* owner = nullptr);

    // Empty while the 32-bit part and both 16-bit parts of the class identifier are zero.
    QString ServerGUIDNet() const;
    // A malformed identifier raises EConvertError (after the disconnect).
    void setServerGUIDNet(const QString& value);
    QString ServerNameNet() const { return serverNameNet_; }
    void setServerNameNet(const QString& value);
    // Stored for the .NET server's assembly; nothing here reads it back.
    QString PublicKeyToken() const { return publicKeyToken_; }
    void setPublicKeyToken(const QString& value) { publicKeyToken_ = value; }

    // Any failure, connecting or disconnecting, is raised again as an Exception that names this
    // component, the computer and the server, with the original message at the end.
    void setConnected(bool value) override;

private:
    QString failureMessage(const QString& reason) const;

    QString serverNameNet_;
    QString publicKeyToken_;
};
