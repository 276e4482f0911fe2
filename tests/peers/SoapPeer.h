#pragma once

#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>

// A request as the SOAP peer received it.
struct ReceivedSoapRequest {
    QString method;
    // The SOAPAction header as sent, quotes included; empty when none was sent.
    QString action;
    QByteArray body;
};

struct SoapPeerOptions {
    QString nameSpace = QStringLiteral("http://tempuri.org/");
    // Serve HTTPS with this certificate and key.
    QString certificate;
    QString key;
};

// The workflow service of tests/peers/soap_peer.py (python3-spyne) on 127.0.0.1, at a port the
// system picks, run with Debian's own python3 and stopped when the test ends. It answers with the
// demo workflow data unless told otherwise (answer()), and keeps every request it received.
class SoapPeer {
public:
    explicit SoapPeer(const SoapPeerOptions& options = {});
    ~SoapPeer();
    SoapPeer(const SoapPeer&) = delete;
    SoapPeer& operator=(const SoapPeer&) = delete;

    quint16 port() const { return port_; }
    // The service's address on the peer: http or https by the options, the suite's path.
    QString url() const;
    // Replaces the answers the peer gives from now on (see soap_peer.py).
    void answer(const QJsonObject& answers) const;
    QList<ReceivedSoapRequest> requests() const;
    // The requests for one operation, by the name of the body's first element.
    QList<ReceivedSoapRequest> requestsFor(const QString& operation) const;

private:
    TempDir spool_;
    QProcess process_;
    quint16 port_ = 0;
    bool tls_ = false;
};
