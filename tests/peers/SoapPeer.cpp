/*
 * Runs a SOAP server script as a child process that is given a spool folder. answer() puts the
 * replies there as one JSON file, and requests() reads back the log of calls. A certificate in the
 * options turns on TLS and with it the https scheme of url(). The constructor returns only once
 * the port is known.
 */
#include "tests/peers/SoapPeer.h"

#include <QFile>
#include <QJsonDocument>
#include <QXmlStreamReader>
#include <stdexcept>

namespace {

// The python3 first on PATH may be another one, which cannot see Debian's spyne.
const QString DebianPython = QStringLiteral("/usr/bin/python3");

// Walks down from the root past Envelope and Body and returns the first element of another name.
// name() leaves out the prefix, so soap:Envelope is passed over too, and a Body holding m:Ping
// gives "Ping". An empty Body gives an empty string.
QString operationOf(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    while (xml.readNextStartElement())
        if (xml.name() != u"Envelope" && xml.name() != u"Body")
            return xml.name().toString();
    return {};
}

} // namespace

SoapPeer::SoapPeer(const SoapPeerOptions& options) : tls_(!options.certificate.isEmpty())
{
    QStringList arguments{QStringLiteral(VX_TEST_PEERS "/soap_peer.py"), QStringLiteral("--spool"), spool_.path(),
                          QStringLiteral("--namespace"), options.nameSpace};
    if (tls_)
        arguments << QStringLiteral("--tls") << options.certificate << options.key;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(DebianPython, arguments);
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("the SOAP peer did not start");
    // A line already buffered is read before waiting for more, and lines ahead of the port line
    // are passed over.
    while (port_ == 0) {
        if (!process_.canReadLine() && !process_.waitForReadyRead(30000))
            throw std::runtime_error("the SOAP peer did not say its port");
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("PORT "))
            port_ = quint16(line.mid(5).toUInt());
    }
}

// Closing its input ends the peer; it is killed only when it does not end by itself.
SoapPeer::~SoapPeer()
{
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString SoapPeer::url() const
{
    return QStringLiteral("%1://127.0.0.1:%2/WSWF/Service.asmx").arg(tls_ ? u"https" : u"http").arg(port_);
}

void SoapPeer::answer(const QJsonObject& answers) const
{
    spool_.write(QStringLiteral("answers.json"), QJsonDocument(answers).toJson());
}

QList<ReceivedSoapRequest> SoapPeer::requests() const
{
    QList<ReceivedSoapRequest> result;
    QFile log(spool_.file(QStringLiteral("requests.jsonl")));
    if (!log.open(QIODevice::ReadOnly))
        return result;
    while (!log.atEnd()) {
        const QJsonObject json = QJsonDocument::fromJson(log.readLine()).object();
        result.append({json[u"method"].toString(), json[u"action"].toString(), json[u"body"].toString().toUtf8()});
    }
    return result;
}

// Matching goes by the element found in the body, not by the recorded action, and is
// case-sensitive.
QList<ReceivedSoapRequest> SoapPeer::requestsFor(const QString& operation) const
{
    QList<ReceivedSoapRequest> result;
    for (const ReceivedSoapRequest& request : requests())
        if (operationOf(request.body) == operation)
            result.append(request);
    return result;
}
