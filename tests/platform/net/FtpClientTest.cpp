/*
 * Runs FtpClient against real FTP servers started for each test: a plain one with a user and
 * password, and vsftpd for TLS. Each test puts its files in a temporary folder, drives the client
 * through connect and its operations, then compares the bytes on both disks, so the client is not
 * its own witness. Failures are caught as EFtpError values, whose message and connectFailed flag
 * tell a connection that never stood from an operation that failed on one. The TLS tests are
 * skipped where openssl or vsftpd cannot be used.
 */
#include "platform/net/EFtpError.h"
#include "platform/net/FtpClient.h"
#include "tests/peers/FtpPeers.h"
#include "tests/peers/TestCertificates.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <functional>

namespace {

const QString User = QStringLiteral("archivos");
// The spaces and the ñ make every successful login also a check that such a password reaches the
// server intact.
const QString Password = QStringLiteral("clave ñ 123");

// Plain is accepted for these tests because the host is loopback. The two timeouts keep a peer
// that stops answering from holding up the run.
FtpSettings plainSettings(quint16 port, const QString& password = Password)
{
    FtpSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.userName = User;
    settings.password = password;
    settings.plain = true;
    settings.connectTimeoutSeconds = 10;
    settings.stallTimeoutSeconds = 10;
    return settings;
}

// Binary content with every byte value and line ends of both kinds, which an ASCII transfer would
// change.
QByteArray binaryContent(int size)
{
    // The values run from 0 to 255 and start over, so size must be at least 256 to hold them all.
    // The four bytes of line ends come on top: 300000 gives 300004.
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(i % 256));
    return bytes + "\r\n\n\r";
}

// Runs the operation and returns a copy of its EFtpError, so a test can check message and flag
// together. Other exceptions pass through and fail the test. When nothing is thrown, the message
// is "(no error)", which then shows up in a failed comparison.
EFtpError errorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const EFtpError& error) {
        return error;
    }
    return EFtpError(QStringLiteral("(no error)"), false);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened distinct from an empty one, which would give
    // no bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Each test gets its own peer and local folder, so no file is left over from another test.
class FtpClientTest : public ::testing::Test {
protected:
    PyFtpPeer peer{User, Password};
    TempDir local;
};

// The whole round a file store makes: put into a folder, list, fetch back byte for byte, delete.
TEST_F(FtpClientTest, PutsListsFetchesAndDeletesABinaryFileInAFolder)
{
    // The folder is made directly on the peer's disk, because the client is only asked to enter
    // it.
    QDir(peer.home().path()).mkpath(QStringLiteral("docs/nm"));
    const QByteArray content = binaryContent(300000);
    const QString source = local.write(QStringLiteral("acta.pdf"), content);

    FtpClient client(plainSettings(peer.port()));
    client.connect();
    // The folder holds for the calls that follow, whose names are relative to it.
    client.changeDir(QStringLiteral("docs/nm"));
    client.put(source, QStringLiteral("123_VBIEDFOR_7_Acta.PDF"));
    EXPECT_EQ(peer.home().read(QStringLiteral("docs/nm/123_VBIEDFOR_7_Acta.PDF")), content);
    EXPECT_EQ(client.list(), QStringList{QStringLiteral("123_VBIEDFOR_7_Acta.PDF")});
    EXPECT_TRUE(client.exists(QStringLiteral("123_VBIEDFOR_7_Acta.PDF")));
    // The two names differ in one digit, so exists has to match the whole name.
    EXPECT_FALSE(client.exists(QStringLiteral("123_VBIEDFOR_8_Acta.PDF")));

    const QString copy = local.file(QStringLiteral("copia.PDF"));
    // The last two arguments are overwrite and resume, in that order. With no local copy yet,
    // resume fetches the whole file.
    client.get(QStringLiteral("123_VBIEDFOR_7_Acta.PDF"), copy, false, true);
    EXPECT_EQ(contentOf(copy), content);

    client.remove(QStringLiteral("123_VBIEDFOR_7_Acta.PDF"));
    EXPECT_FALSE(QFile::exists(peer.home().file(QStringLiteral("docs/nm/123_VBIEDFOR_7_Acta.PDF"))));
    EXPECT_TRUE(client.list().isEmpty());
    client.disconnect();
    EXPECT_FALSE(client.connected());
}

// put replaces; get replaces only with overwrite, continues a partial copy with resume, keeps a
// complete one, and refuses to touch an existing file with neither.
TEST_F(FtpClientTest, ReplacesOnPutAndFollowsTheFlagsOfGet)
{
    FtpClient client(plainSettings(peer.port()));
    client.connect();
    client.put(local.write(QStringLiteral("uno"), "primera versión"), QStringLiteral("foto.JPG"));
    client.put(local.write(QStringLiteral("dos"), "segunda versión, más larga"), QStringLiteral("foto.JPG"));
    EXPECT_EQ(peer.home().read(QStringLiteral("foto.JPG")), QByteArray("segunda versión, más larga"));

    const QString target = local.write(QStringLiteral("foto.JPG"), "vieja");
    // With both flags off, an existing target is an error that names the local path, and the old
    // content has to survive it.
    EXPECT_EQ(errorOf([&] { client.get(QStringLiteral("foto.JPG"), target, false, false); }).message(),
              QStringLiteral("El archivo %1 ya existe").arg(target));
    EXPECT_EQ(contentOf(target), QByteArray("vieja"));
    client.get(QStringLiteral("foto.JPG"), target, true, false);
    EXPECT_EQ(contentOf(target), QByteArray("segunda versión, más larga"));
    // A complete copy stays as it is.
    client.get(QStringLiteral("foto.JPG"), target, false, true);
    EXPECT_EQ(contentOf(target), QByteArray("segunda versión, más larga"));
    // These 11 bytes are the true start of the remote file, so resume has only the rest to fetch.
    // Appending the whole file, or starting at a wrong offset, would break the comparison below.
    const QString partial = local.write(QStringLiteral("parcial.JPG"), "segunda ver");
    client.get(QStringLiteral("foto.JPG"), partial, false, true);
    EXPECT_EQ(contentOf(partial), QByteArray("segunda versión, más larga"));
}

// A failed fetch with overwrite leaves the earlier local copy whole.
TEST_F(FtpClientTest, FailuresOfOperationsAreNotConnectFailures)
{
    FtpClient client(plainSettings(peer.port()));
    client.connect();
    const QString target = local.write(QStringLiteral("previo.pdf"), "copia previa");
    // Overwrite is on, so the existing target is no reason to refuse and the error comes from the
    // server's side. The connection stands, so connectFailed is false.
    const EFtpError missing = errorOf([&] { client.get(QStringLiteral("no-existe.pdf"), target, true, false); });
    EXPECT_EQ(missing.message(), QStringLiteral("El archivo no existe en el servidor de archivos"));
    EXPECT_FALSE(missing.connectFailed());
    EXPECT_EQ(contentOf(target), QByteArray("copia previa"));

    const EFtpError deleted = errorOf([&] { client.remove(QStringLiteral("no-existe.pdf")); });
    EXPECT_FALSE(deleted.connectFailed());
    EXPECT_TRUE(deleted.message().startsWith(QStringLiteral("El servidor de archivos no pudo borrar el archivo")));

    // Entering a folder that does not exist raises nothing here, as this call stands outside
    // errorOf. The failure belongs to the put that follows, and counts as a failed operation.
    client.changeDir(QStringLiteral("carpeta-que-no-hay"));
    EXPECT_FALSE(errorOf([&] { client.put(target, QStringLiteral("x.pdf")); }).connectFailed());
}

TEST_F(FtpClientTest, AWrongPasswordOrAClosedPortIsAConnectFailureThatNeverShowsThePassword)
{
    const QString wrong = QStringLiteral("clave-equivocada");
    // The user and the port are right, so only the password can cause the refusal.
    FtpClient refused(plainSettings(peer.port(), wrong));
    const EFtpError login = errorOf([&] { refused.connect(); });
    EXPECT_TRUE(login.connectFailed());
    EXPECT_EQ(login.message(), QStringLiteral("El servidor de archivos rechazó el usuario o la clave"));
    EXPECT_FALSE(refused.connected());

    quint16 closed = 0;
    {
        // Listening on port 0 lets the system pick a free port. The probe closes at the end of
        // this block, which leaves a port number with no listener behind it.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    FtpClient nobody(plainSettings(closed));
    const EFtpError unreachable = errorOf([&] { nobody.connect(); });
    EXPECT_TRUE(unreachable.connectFailed());
    // The settings carry the real password here, so this checks that an error about the connection
    // does not repeat it.
    EXPECT_FALSE(unreachable.message().contains(Password));
}

// Names and folders are one path and nothing more: what could climb out of the folder or end the
// command is refused before anything is sent.
TEST_F(FtpClientTest, RefusesNamesAndFoldersThatLeaveTheirPlace)
{
    FtpClient client(plainSettings(peer.port()));
    // Connected first, so the errors below come from the check of the name and not from a missing
    // connection.
    client.connect();
    const QString source = local.write(QStringLiteral("a.pdf"), "x");
    // The names try a parent folder, both kinds of slash, the parent itself, a line end and an
    // empty name. A line end closes an FTP command, so what follows it would be read as a second
    // command, here a delete.
    for (const QString& name : {QStringLiteral("../fuera.pdf"), QStringLiteral("sub/a.pdf"), QStringLiteral("a\\b.pdf"),
                                QStringLiteral(".."), QStringLiteral("a.pdf\r\nDELE b"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(errorOf([&] { client.put(source, name); }).message().startsWith(QStringLiteral("El nombre de archivo")));
        EXPECT_TRUE(errorOf([&] { client.remove(name); }).message().startsWith(QStringLiteral("El nombre de archivo")));
    }
    // A folder may hold slashes, unlike a file name, but not climb: docs/../.. goes one level down
    // and two up.
    for (const QString& folder : {QStringLiteral("docs/../.."), QStringLiteral("docs\r\nDELE x")})
        EXPECT_TRUE(errorOf([&] { client.changeDir(folder); }).message().startsWith(QStringLiteral("La carpeta")));
    // No put left a file in the peer's home.
    EXPECT_TRUE(QDir(peer.home().path()).entryList(QDir::Files).isEmpty());
}

// Plain FTP sends the password in the clear: only to a loopback host, or to one the settings allow.
TEST(FtpClientPlain, IsRefusedForAnotherHostUnlessAllowed)
{
    FtpSettings settings;
    // This host lies in a range reserved for documentation, so no real server is meant. The
    // refusal comes from the settings, yet it counts as a connect failure, as a caller sees it at
    // connect.
    settings.host = QStringLiteral("192.0.2.10");
    settings.plain = true;
    settings.connectTimeoutSeconds = 1;
    FtpClient client(settings);
    const EFtpError refused = errorOf([&] { client.connect(); });
    EXPECT_TRUE(refused.connectFailed());
    EXPECT_EQ(refused.message(), QStringLiteral("El servidor de archivos 192.0.2.10 no está autorizado para FTP sin cifrar"));
}

// Explicit FTPS against vsftpd: a certificate of a trusted authority for 127.0.0.1 passes, with the
// data connections protected too; an authority the client does not trust is refused at connect.
class FtpsClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so the bodies may
        // use peer without a check. The certificates come first because the peer is built from
        // them.
        if (!certificates.available())
            GTEST_SKIP() << "openssl is not available";
        peer = std::make_unique<VsftpdPeer>(certificates.serverCertificate(), certificates.serverKey());
        if (!peer->available())
            GTEST_SKIP() << "vsftpd cannot run here";
    }

    // Reads the peer's port, so it may be called only once SetUp has made the peer. The caFile
    // names the authority the client will trust, which is the one thing the two tests vary.
    FtpSettings tlsSettings(const QString& caFile) const
    {
        FtpSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = peer->port();
        // By custom, anonymous FTP takes an e-mail address as the password.
        settings.userName = QStringLiteral("anonymous");
        settings.password = QStringLiteral("prueba@vorlix.example");
        settings.caFile = caFile;
        settings.connectTimeoutSeconds = 10;
        settings.stallTimeoutSeconds = 10;
        return settings;
    }

    // Declared before the peer, so it is destroyed after the server that was given its certificate
    // and key.
    TestCertificates certificates;
    std::unique_ptr<VsftpdPeer> peer;
    TempDir local;
};

TEST_F(FtpsClientTest, PutsListsFetchesAndDeletesOverTls)
{
    const QByteArray content = binaryContent(200000);
    FtpClient client(tlsSettings(certificates.caFile()));
    client.connect();
    client.changeDir(QStringLiteral("docs"));
    client.put(local.write(QStringLiteral("acta.pdf"), content), QStringLiteral("123_VBIEDFOR_1_acta.pdf"));
    // Read from the server's own folder, which proves the upload without a fetch through the same
    // client.
    QFile stored(peer->docs() + QStringLiteral("/123_VBIEDFOR_1_acta.pdf"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), content);
    EXPECT_EQ(client.list(), QStringList{QStringLiteral("123_VBIEDFOR_1_acta.pdf")});
    EXPECT_TRUE(client.exists(QStringLiteral("123_VBIEDFOR_1_acta.pdf")));

    const QString copy = local.file(QStringLiteral("copia.pdf"));
    // Overwrite with no local file yet simply creates it.
    client.get(QStringLiteral("123_VBIEDFOR_1_acta.pdf"), copy, true, false);
    EXPECT_EQ(contentOf(copy), content);
    client.remove(QStringLiteral("123_VBIEDFOR_1_acta.pdf"));
    // This asks for the path and not the open handle, so it turns false once the server has
    // deleted the file.
    EXPECT_FALSE(stored.exists());
    EXPECT_FALSE(client.exists(QStringLiteral("123_VBIEDFOR_1_acta.pdf")));
}

TEST_F(FtpsClientTest, RefusesACertificateOfAnUntrustedAuthority)
{
    // Same server and login as in the test above but another authority, so only the check of the
    // certificate can fail. It does so within connect and leaves the client unconnected.
    FtpClient client(tlsSettings(certificates.otherCaFile()));
    const EFtpError refused = errorOf([&] { client.connect(); });
    EXPECT_TRUE(refused.connectFailed());
    EXPECT_EQ(refused.message(),
              QStringLiteral("El certificado del servidor de archivos no es de confianza o no corresponde a su nombre"));
    EXPECT_FALSE(client.connected());
}

} // namespace
