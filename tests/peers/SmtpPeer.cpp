/*
 * Runs a mail server script as a child process and turns what it leaves in a spool folder into
 * values a test can compare. The options become command-line arguments, and the constructor waits
 * for the port on standard output. mails() and events() read the spool afresh at each call, so a
 * later call can show more.
 */
#include "tests/peers/SmtpPeer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

// The python3 first on PATH may be another one, which cannot see Debian's aiosmtpd.
const QString DebianPython = QStringLiteral("/usr/bin/python3");

QStringList arguments(const SmtpPeerOptions& options, const QString& spool)
{
    QStringList result{QStringLiteral(VX_TEST_PEERS "/smtp_peer.py"), QStringLiteral("--spool"), spool};
    if (options.tls == SmtpPeerOptions::Tls::StartTls)
        result << QStringLiteral("--starttls") << options.certificate << options.key;
    if (options.tls == SmtpPeerOptions::Tls::Implicit)
        result << QStringLiteral("--implicit") << options.certificate << options.key;
    // Login "ana" with password "x1" is passed as "ana:x1"; an empty login leaves the option out,
    // whatever the password.
    if (!options.login.isEmpty())
        result << QStringLiteral("--auth") << options.login + u':' + options.password;
    for (const QString& refused : options.refusedRecipients)
        result << QStringLiteral("--refuse-rcpt") << refused;
    return result;
}

// Keys missing from the JSON become empty strings, false or empty lists. The raw mail and the part
// payloads come as base64, since JSON text cannot carry arbitrary bytes.
ReceivedMail mailOf(const QJsonObject& json)
{
    ReceivedMail mail;
    mail.mailFrom = json[u"mail_from"].toString();
    for (const QJsonValue& recipient : json[u"rcpt_tos"].toArray())
        mail.recipients << recipient.toString();
    mail.login = json[u"login"].toString();
    mail.overTls = json[u"tls"].toBool();
    mail.subject = json[u"subject"].toString();
    mail.from = json[u"from"].toString();
    mail.to = json[u"to"].toString();
    mail.raw = QByteArray::fromBase64(json[u"raw"].toString().toLatin1());
    for (const QJsonValue& value : json[u"parts"].toArray()) {
        const QJsonObject part = value.toObject();
        mail.parts.append({part[u"content_type"].toString(), part[u"filename"].toString(),
                           QByteArray::fromBase64(part[u"payload"].toString().toLatin1())});
    }
    return mail;
}

} // namespace

SmtpPeer::SmtpPeer(const SmtpPeerOptions& options)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(DebianPython, arguments(options, spool_.path()));
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("the SMTP peer did not start");
    // Each wait allows 20 seconds, counted anew after new output. When this throws, the destructor
    // below does not run, but the one of QProcess kills the process.
    while (port_ == 0) {
        if (!process_.canReadLine() && !process_.waitForReadyRead(20000))
            throw std::runtime_error("the SMTP peer did not say its port");
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("PORT "))
            port_ = quint16(line.mid(5).toUInt());
    }
}

// Closing its input ends the peer; it is killed only when it does not end by itself.
SmtpPeer::~SmtpPeer()
{
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QList<ReceivedMail> SmtpPeer::mails() const
{
    QList<ReceivedMail> result;
    const QDir folder(spool_.path());
    // File name order sets the order of the result. A file that does not parse still adds a mail,
    // with its fields empty.
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        result.append(mailOf(QJsonDocument::fromJson(spool_.read(name)).object()));
    return result;
}

QStringList SmtpPeer::events() const
{
    QFile log(spool_.file(QStringLiteral("events.log")));
    // A log that cannot be opened counts as no events.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
