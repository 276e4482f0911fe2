#pragma once

#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// A mail as the SMTP peer received it: the envelope, the headers it decoded and each MIME part's
// decoded bytes.
struct ReceivedMail {
    struct Part {
        QString contentType;
        QString fileName;
        QByteArray payload;
    };

    QString mailFrom;
    QStringList recipients;
    // The login the client used, empty when it sent none.
    QString login;
    bool overTls = false;
    QString subject;
    QString from;
    QString to;
    QByteArray raw;
    QList<Part> parts;
};

struct SmtpPeerOptions {
    enum class Tls { None, StartTls, Implicit };
    Tls tls = Tls::None;
    QString certificate;
    QString key;
    // When set, the peer requires this login (and, with STARTTLS, TLS before it).
    QString login;
    QString password;
    QStringList refusedRecipients;
};

// The aiosmtpd peer of tests/peers/smtp_peer.py on 127.0.0.1, at a port the system picks, run with
// Debian's own python3 and stopped when the test ends. What it received is read back from its
// spool folder.
class SmtpPeer {
public:
    explicit SmtpPeer(const SmtpPeerOptions& options = {});
    ~SmtpPeer();
    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    quint16 port() const { return port_; }
    QList<ReceivedMail> mails() const;
    // "CONNECT", "EHLO tls=0|1", "AUTH <login> ok|refused tls=0|1", one line each, in order.
    QStringList events() const;

private:
    TempDir spool_;
    QProcess process_;
    quint16 port_ = 0;
};
