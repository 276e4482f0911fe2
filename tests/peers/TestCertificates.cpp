/*
 * Runs the openssl tool in a temporary directory to make two self-signed authorities and two
 * server certificates signed by the first authority. The constructor chains the steps with &&, so
 * the first failure stops the rest and leaves available_ false. The order matters: makeServer()
 * signs with the ca.pem and ca.key that makeAuthority("ca") has already written to the shared
 * directory.
 */
#include "tests/peers/TestCertificates.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// -nodes leaves the private key unencrypted; without it openssl would ask for a passphrase and the
// run would stall.
const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

} // namespace

TestCertificates::TestCertificates()
{
    available_ = !QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty() && makeAuthority(QStringLiteral("ca"))
        && makeAuthority(QStringLiteral("other-ca")) && makeServer(QStringLiteral("server"), QStringLiteral("IP:127.0.0.1,DNS:localhost"))
        && makeServer(QStringLiteral("stranger"), QStringLiteral("DNS:otro.example"));
}

bool TestCertificates::openssl(const QStringList& arguments) const
{
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() also gives false when the program never started or is still running after
    // 30 seconds. The exit code has a meaning only after a normal exit, so the status is tested
    // before it.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool TestCertificates::makeAuthority(const QString& name)
{
    // With -x509, req writes a self-signed certificate instead of a signing request.
    return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                   + QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                                 name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                 QStringLiteral("-subj"), QStringLiteral("/CN=Vorlix prueba ") + name,
                                 QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                 QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign")});
}

bool TestCertificates::makeServer(const QString& name, const QString& subjectAltName)
{
    // The host names go in through an extension file, because the request made below does not
    // carry them.
    dir_.write(name + QStringLiteral(".ext"), QStringLiteral("subjectAltName=%1\n").arg(subjectAltName).toUtf8());
    return openssl(QStringList{QStringLiteral("req")} + ecKey
                   + QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                                 name + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name})
        && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + QStringLiteral(".csr"),
                    QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), name + QStringLiteral(".pem"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), name + QStringLiteral(".ext")});
}
