/*
 * Runs two FTP servers as child processes for the length of a test. PyFtpPeer reads the port its
 * script reports on standard output and throws when none comes. VsftpdPeer picks a free port
 * itself, writes a configuration around it and connects until the server answers; when a step
 * fails its port stays 0 and nothing is thrown. Both destructors ask the process to end before
 * they kill it.
 */
#include "tests/peers/FtpPeers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <stdexcept>
#include <unistd.h>
#include <pwd.h>

namespace {

// The python3 first on PATH may be another one, which cannot see Debian's pyftpdlib.
const QString DebianPython = QStringLiteral("/usr/bin/python3");
const QString Vsftpd = QStringLiteral("/usr/sbin/vsftpd");

// Listening on port 0 makes the system choose a free one. The probe closes on return, which
// releases the port for the server to bind; 0 means that none was found.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// A refused connection is tried again after 50 ms. The time limit is checked only between
// attempts, so the last one can overrun it by about half a second.
bool listening(quint16 port, QProcess& process, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds && process.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(500))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.closeWriteChannel();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

PyFtpPeer::PyFtpPeer(const QString& user, const QString& password)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(DebianPython, {QStringLiteral(VX_TEST_PEERS "/ftp_peer.py"), QStringLiteral("--home"), home_.path(),
                                  QStringLiteral("--user"), user, QStringLiteral("--password"), password});
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("the FTP peer did not start");
    // A line already buffered is taken first, because waitForReadyRead would wait for further
    // output. Lines without the prefix are skipped; "PORT 2121" leaves "2121" after mid(5), and a
    // number that does not parse yields 0, so reading goes on.
    while (port_ == 0) {
        if (!process_.canReadLine() && !process_.waitForReadyRead(20000))
            throw std::runtime_error("the FTP peer did not say its port");
        const QByteArray line = process_.readLine().trimmed();
        if (line.startsWith("PORT "))
            port_ = quint16(line.mid(5).toUInt());
    }
}

PyFtpPeer::~PyFtpPeer()
{
    stop(process_);
}

VsftpdPeer::VsftpdPeer(const QString& certificate, const QString& key)
{
    const passwd* ftpUser = getpwnam("ftp");
    if (geteuid() != 0 || !ftpUser || !QFileInfo(Vsftpd).isExecutable())
        return;
    // vsftpd refuses an anonymous root the anonymous user may write to; he writes in docs only.
    const QString root = dir_.file(QStringLiteral("root"));
    QDir().mkpath(root + QStringLiteral("/docs"));
    // Others need read and execute on both folders for the anonymous user to get through to docs.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    if (chown(QFile::encodeName(root + QStringLiteral("/docs")).constData(), ftpUser->pw_uid, ftpUser->pw_gid) != 0)
        return;
    const quint16 port = freePort();
    // The port fills %1 first; the four paths then go in with one call, so a percent sign inside a
    // path is not taken for a placeholder.
    const QString config = QStringLiteral(
        "listen=YES\nlisten_address=127.0.0.1\nlisten_port=%1\nbackground=NO\n"
        "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\nanon_root=%2\n"
        "write_enable=YES\nanon_upload_enable=YES\nanon_other_write_enable=YES\nanon_world_readable_only=NO\n"
        "anon_umask=022\n"
        "ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\nforce_anon_data_ssl=YES\n"
        "ssl_sslv2=NO\nssl_sslv3=NO\nssl_tlsv1=YES\nrequire_ssl_reuse=NO\nssl_ciphers=HIGH\n"
        "rsa_cert_file=%3\nrsa_private_key_file=%4\n"
        "pasv_enable=YES\npasv_address=127.0.0.1\n"
        "seccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
        "secure_chroot_dir=/var/run/vsftpd/empty\nxferlog_enable=NO\nvsftpd_log_file=%5\n")
                               .arg(port)
                               .arg(root, certificate, key, dir_.file(QStringLiteral("vsftpd.log")));
    const QString file = dir_.write(QStringLiteral("vsftpd.conf"), config.toUtf8());
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start(Vsftpd, {file});
    // The port is stored only after a connection has succeeded, so available() stands for a server
    // that accepts clients.
    if (process_.waitForStarted(10000) && listening(port, process_, 10000))
        port_ = port;
}

VsftpdPeer::~VsftpdPeer()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

QString VsftpdPeer::docs() const
{
    return dir_.file(QStringLiteral("root/docs"));
}
