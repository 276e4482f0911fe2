#pragma once

#include <QString>
#include <QtGlobal>

// The far end of the request this thread serves, as far as the engine and the sessions need it: the
// address failed sign-ons are counted against, and whether the client has gone, so that a statement
// nobody waits for any more is ended. A request with no transport behind it (the in-process server)
// comes from the local process and never leaves.
class ClientPeer {
public:
    // descriptor: the connection's socket; -1 for none.
    ClientPeer(QString address, qintptr descriptor) : address_(std::move(address)), descriptor_(descriptor) {}

    static const ClientPeer& current();

    const QString& address() const { return address_; }
    // Asks the socket without waiting; true once the client closed or lost the connection.
    bool hasLeft() const;

    // Makes a peer the current one of this thread while it lives.
    class Scope {
    public:
        explicit Scope(const ClientPeer& peer);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const ClientPeer* previous_;
    };

private:
    QString address_;
    qintptr descriptor_;
};
