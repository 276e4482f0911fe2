/*
 * Runs the mail client against an SMTP peer on the loopback address and checks both ends of the
 * exchange: the mail as the peer received it, and the exact text of the error the client raised. A
 * test starts a peer, builds the client's settings from the peer's port, then connects and sends.
 * Failures are turned into strings, so a missing error and a wrong one both show as a text
 * mismatch. Where a peer takes part in a refusal, the mails or events it recorded show that
 * nothing went out.
 */
#include "platform/net/ESmtpError.h"
#include "platform/net/SmtpClient.h"
#include "tests/peers/SmtpPeer.h"
#include "tests/peers/TestCertificates.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/support/TempDir.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <functional>

namespace {

const QString Login = QStringLiteral("ana@vorlix.example");
const QString Password = QStringLiteral("clave del buzón");

// The peer must exist before this call, because its port is read here. The user name and password
// are filled in even when authenticate is false, so an unauthenticated test shows that the flag,
// not a lack of credentials, holds the login back.
SmtpSettings settingsFor(const SmtpPeer& peer, SmtpSecurity security = SmtpSecurity::None, bool authenticate = false)
{
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = peer.port();
    settings.security = security;
    settings.authenticate = authenticate;
    settings.userName = Login;
    settings.password = Password;
    settings.connectTimeoutSeconds = 10;
    settings.stallTimeoutSeconds = 10;
    return settings;
}

MailMessage simpleMail()
{
    MailMessage message;
    message.fromAddress = Login;
    // The accents in the name and the subject make header encoding part of what the tests compare.
    message.fromName = QStringLiteral("Ana Pérez");
    message.subject = QStringLiteral("Revisión de nómina");
    // The lines already end in CRLF, so the payload the peer decodes can be compared byte for byte
    // with this text.
    message.body = QStringLiteral("Fecha: 15/03/2021\r\n\r\n1: primera línea\r\n");
    message.recipients = {QStringLiteral("diego@vorlix.example")};
    return message;
}

// Catches ESmtpError and nothing else: an exception of another type leaves the test body and fails
// it. The placeholder returned on success differs from the expected messages, so an operation that
// wrongly succeeds fails the comparison.
QString errorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const ESmtpError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

// Either step may throw, and the callers that expect this wrap the call in errorOf. The client is
// destroyed on return, before the caller looks at what the peer recorded.
void deliver(const SmtpSettings& settings, const MailMessage& message)
{
    SmtpClient client(settings);
    client.connect();
    client.send(message);
}

class SmtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so without the tool the
        // plain-text tests of this fixture are skipped too.
        if (!certificates.available())
            GTEST_SKIP() << "the openssl tool is missing";
    }

    // Certificate and key are switched together, since a TLS server needs the key that belongs to
    // its certificate. The login and password are the ones settingsFor gives the client, so a test
    // of a refused login has to change one side.
    SmtpPeerOptions tls(SmtpPeerOptions::Tls kind, bool stranger = false) const
    {
        SmtpPeerOptions options;
        options.tls = kind;
        options.certificate = stranger ? certificates.strangerCertificate() : certificates.serverCertificate();
        options.key = stranger ? certificates.strangerKey() : certificates.serverKey();
        options.login = Login;
        options.password = Password;
        return options;
    }

    TestCertificates certificates;
    TempDir dir;
};

TEST_F(SmtpClientTest, PlainMailArrivesWithItsEnvelopeHeadersBodyAndAttachment)
{
    SmtpPeer peer;
    QByteArray binary;
    // The 3000 bytes run through all 256 values eleven times and then 184 bytes more. NUL, CR and
    // LF are among them, so handling the attachment as text would change it.
    for (int i = 0; i < 3000; ++i)
        binary.append(char(i % 256));
    MailMessage message = simpleMail();
    message.recipients = {QStringLiteral("diego@vorlix.example"), QStringLiteral("eva@vorlix.example")};
    message.attachments = {dir.write(QStringLiteral("Informe año.bin"), binary)};

    deliver(settingsFor(peer), message);

    const QList<ReceivedMail> mails = peer.mails();
    // Stops the test here if nothing arrived, because front() on an empty list is undefined.
    ASSERT_EQ(mails.size(), 1);
    const ReceivedMail& mail = mails.front();
    EXPECT_EQ(mail.mailFrom, Login);
    // The envelope recipients and the To header are checked apart: the first decide where the mail
    // goes, the second is only what the reader sees.
    EXPECT_EQ(mail.recipients, message.recipients);
    EXPECT_TRUE(mail.login.isEmpty());
    EXPECT_EQ(mail.subject, message.subject);
    EXPECT_EQ(mail.from, QStringLiteral("Ana Pérez <ana@vorlix.example>"));
    EXPECT_EQ(mail.to, QStringLiteral("diego@vorlix.example, eva@vorlix.example"));
    ASSERT_EQ(mail.parts.size(), 2);
    EXPECT_EQ(mail.parts[0].contentType, QStringLiteral("text/plain"));
    EXPECT_EQ(mail.parts[0].payload, message.body.toUtf8());
    EXPECT_EQ(mail.parts[1].fileName, QStringLiteral("Informe año.bin"));
    EXPECT_EQ(mail.parts[1].payload, binary);
}

TEST_F(SmtpClientTest, LineBreaksInHeaderTextsStartNoHeaderOfTheirOwn)
{
    SmtpPeer peer;
    MailMessage message = simpleMail();
    message.subject = QStringLiteral("Tema\r\nBcc: intruso@otro.example");
    message.fromName = QStringLiteral("Ana\nX-Extra: 1");

    deliver(settingsFor(peer), message);

    // If no mail arrived, value(0) gives a default-constructed one, and the subject check fails
    // instead of reading out of range.
    const ReceivedMail mail = peer.mails().value(0);
    // CR and LF each become one space, hence the two spaces after "Tema". The words stay in the
    // subject, so the checks below look for them only right after a line break, where they would
    // count as a header.
    EXPECT_EQ(mail.subject, QStringLiteral("Tema  Bcc: intruso@otro.example"));
    EXPECT_FALSE(mail.raw.contains("\r\nBcc:"));
    EXPECT_FALSE(mail.raw.contains("\r\nX-Extra:"));
    EXPECT_EQ(mail.recipients, simpleMail().recipients);
}

// The login travels only once TLS carries the session: after STARTTLS, or from the first byte.
TEST_F(SmtpClientTest, TheLoginTravelsOverTlsOnly)
{
    // Each pair holds the peer's mode and the matching client mode. The first is spelled out as
    // std::pair so that the element type can be deduced for the second.
    for (const auto& [peerTls, security] : {std::pair{SmtpPeerOptions::Tls::StartTls, SmtpSecurity::StartTls},
                                            {SmtpPeerOptions::Tls::Implicit, SmtpSecurity::ImplicitTls}}) {
        SCOPED_TRACE(int(security));
        SmtpPeer peer(tls(peerTls));
        SmtpSettings settings = settingsFor(peer, security, true);
        settings.caFile = certificates.caFile();

        deliver(settings, simpleMail());

        const ReceivedMail mail = peer.mails().value(0);
        EXPECT_TRUE(mail.overTls);
        EXPECT_EQ(mail.login, Login);
        const QStringList events = peer.events();
        EXPECT_TRUE(events.contains(QStringLiteral("AUTH %1 ok tls=1").arg(Login))) << events.join(u'|').toStdString();
        // Events are joined with a bar, so this text would appear if an event ending in tls=0 came
        // directly before an AUTH event.
        EXPECT_FALSE(events.join(u'|').contains(QStringLiteral("tls=0|AUTH")));
    }
}

// Each case reaches a peer whose certificate or protocol the client must not accept; nothing of
// the login may reach it.
TEST_F(SmtpClientTest, UntrustedServersAreRefusedBeforeTheLogin)
{
    // The strangerCertificate flag changes what the peer presents; otherAuthority changes which
    // authority file the client is given. Keeping them apart lets a case vary one side while the
    // other stays as in a working session.
    struct Case {
        const char* name;
        SmtpPeerOptions::Tls peerTls;
        bool strangerCertificate;
        SmtpSecurity clientSecurity;
        bool otherAuthority;
        QString reason;
    };
    const QString untrusted =
        QStringLiteral("El certificado del servidor de correo no es de confianza o no corresponde a su nombre");
    const Case cases[] = {
        {"authority not trusted, STARTTLS", SmtpPeerOptions::Tls::StartTls, false, SmtpSecurity::StartTls, true, untrusted},
        {"authority not trusted, implicit", SmtpPeerOptions::Tls::Implicit, false, SmtpSecurity::ImplicitTls, true, untrusted},
        {"certificate of another host", SmtpPeerOptions::Tls::StartTls, true, SmtpSecurity::StartTls, false, untrusted},
        {"no STARTTLS offered", SmtpPeerOptions::Tls::None, false, SmtpSecurity::StartTls, false,
         QStringLiteral("El servidor de correo no ofrece STARTTLS")},
        {"implicit TLS against a plain server", SmtpPeerOptions::Tls::None, false, SmtpSecurity::ImplicitTls, false,
         QStringLiteral("Falló la negociación TLS con el servidor de correo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpPeerOptions options = tls(c.peerTls, c.strangerCertificate);
        SmtpPeer peer(options);
        SmtpSettings settings = settingsFor(peer, c.clientSecurity, true);
        settings.caFile = c.otherAuthority ? certificates.otherCaFile() : certificates.caFile();

        EXPECT_EQ(errorOf([&] { deliver(settings, simpleMail()); }), c.reason);
        EXPECT_TRUE(peer.mails().isEmpty());
        // Looks for any mention of AUTH, not just a successful one, so a login that was attempted
        // and rejected would fail the test as well.
        EXPECT_FALSE(peer.events().join(u'|').contains(QStringLiteral("AUTH")));
    }
}

TEST_F(SmtpClientTest, CredentialsAreNeverSentWithoutTls)
{
    SmtpPeer peer;
    SmtpClient client(settingsFor(peer, SmtpSecurity::None, true));

    // The refusal comes from connect, not from send, and the empty event list below shows that no
    // SMTP exchange had begun.
    EXPECT_EQ(errorOf([&] { client.connect(); }),
              QStringLiteral("El servidor de correo no usa TLS: el usuario y la clave del buzón no se envían sin cifrar"));
    EXPECT_FALSE(client.connected());
    EXPECT_TRUE(peer.events().isEmpty());
}

TEST_F(SmtpClientTest, ServerThatCannotBeReached)
{
    // Listening without a port number lets the system pick a free one. The number must be read
    // before close(), since a server that is not listening reports port 0; after closing, nothing
    // answers there.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    SmtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = closed.serverPort();
    closed.close();

    SmtpClient client(settings);
    EXPECT_EQ(errorOf([&] { client.connect(); }), QStringLiteral("El servidor de correo no acepta la conexión"));
    // A malformed name has its own message, which quotes the name, so it can be told from a server
    // that refuses the connection.
    settings.host = QStringLiteral("servidor/mal");
    EXPECT_EQ(errorOf([&] { SmtpClient(settings).connect(); }),
              QStringLiteral("El servidor de correo \"servidor/mal\" no es un nombre válido"));
}

TEST_F(SmtpClientTest, RefusedLoginIsASendFailure)
{
    SmtpPeer peer(tls(SmtpPeerOptions::Tls::Implicit));
    SmtpSettings settings = settingsFor(peer, SmtpSecurity::ImplicitTls, true);
    settings.caFile = certificates.caFile();
    settings.password = QStringLiteral("otra clave");
    SmtpClient client(settings);

    // Connecting succeeds even with the wrong password: the login is made during send, so that is
    // where a caller has to expect this error.
    client.connect();
    EXPECT_EQ(errorOf([&] { client.send(simpleMail()); }),
              QStringLiteral("El servidor de correo rechazó el usuario o la clave del buzón"));
    EXPECT_TRUE(peer.mails().isEmpty());
}

// The mail is checked whole before anything of it goes out; the server's own refusal comes with
// its reply code.
TEST_F(SmtpClientTest, MailsThatCannotGoOut)
{
    SmtpPeerOptions options;
    options.refusedRecipients = {QStringLiteral("nadie@vorlix.example")};
    SmtpPeer peer(options);
    // Written so that the folder "carpeta" exists for the case that attaches a folder.
    dir.write(QStringLiteral("carpeta/x"), "x");
    struct Case {
        const char* name;
        std::function<void(MailMessage&)> change;
        QString reason;
    };
    // The recipient with a line break closes its own bracket and adds a second RCPT TO command,
    // which would reach the server as such if the address were passed on unchecked. The device
    // case matters because /dev/zero has no end: reading it as an attachment would never finish.
    const Case cases[] = {
        {"no recipient", [](MailMessage& m) { m.recipients.clear(); }, QStringLiteral("El correo no tiene destinatarios")},
        {"recipient refused by the server",
         [](MailMessage& m) { m.recipients = {QStringLiteral("nadie@vorlix.example")}; },
         QStringLiteral("El servidor de correo rechazó el envío (respuesta 550)")},
        {"recipient with a line break",
         [](MailMessage& m) { m.recipients = {QStringLiteral("diego@vorlix.example>\r\nRCPT TO:<otro@x.example")}; },
         QStringLiteral("La dirección de correo \"diego@vorlix.example>\r\nRCPT TO:<otro@x.example\" no es válida")},
        {"sender without domain", [](MailMessage& m) { m.fromAddress = QStringLiteral("ana"); },
         QStringLiteral("La dirección de correo \"ana\" no es válida")},
        {"missing file", [this](MailMessage& m) { m.attachments = {dir.file(QStringLiteral("no.txt"))}; },
         QStringLiteral("El archivo adjunto \"%1\" no existe o no es un archivo").arg(dir.file(QStringLiteral("no.txt")))},
        {"a folder", [this](MailMessage& m) { m.attachments = {dir.file(QStringLiteral("carpeta"))}; },
         QStringLiteral("El archivo adjunto \"%1\" no existe o no es un archivo").arg(dir.file(QStringLiteral("carpeta")))},
        {"a device", [](MailMessage& m) { m.attachments = {QStringLiteral("/dev/zero")}; },
         QStringLiteral("El archivo adjunto \"/dev/zero\" no existe o no es un archivo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailMessage message = simpleMail();
        c.change(message);
        SmtpClient client(settingsFor(peer));
        // Kept outside errorOf, so a failed connection cannot pass for the refusal under test.
        // Every case gets a new client but shares the peer, which lets one check after the loop
        // cover them all.
        client.connect();
        EXPECT_EQ(errorOf([&] { client.send(message); }), c.reason);
    }
    EXPECT_TRUE(peer.mails().isEmpty());
}

} // namespace
