/*
 * Accepts TCP connections and gives each its own ConnectionThread, while a full server answers the
 * newcomer with one error frame and hangs up. setTls comes before start when the address is not
 * loopback, since start checks for a certificate. threads_ and refusing_ are kept on the server's
 * own thread: finished threads are removed by a queued call, and refused sockets live here rather
 * than on a thread of their own.
 */
#include "server/net/TcpServer.h"

#include "platform/core/Exceptions.h"
#include "platform/packet/FrameBuffer.h"
#include "platform/packet/ServerEndpoint.h"
#include "platform/packet/WireProtocol.h"

#include <QFile>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>
#include <unistd.h>

namespace {

constexpr int maxRefusing = 16;
constexpr int refusalTimeoutMs = 2000;

QByteArray fileContents(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("No se pudo leer %1: %2").arg(fileName, file.errorString()));
    return file.readAll();
}

QSslKey privateKeyOf(const QString& fileName)
{
    const QByteArray pem = fileContents(fileName);
    // A QSslKey must be told its algorithm and is null when the PEM does not fit it, so RSA is
    // tried first and then EC.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    throw Exception(QStringLiteral("%1 no contiene una clave privada PEM (RSA o EC) sin cifrar").arg(fileName));
}

} // namespace

TcpServer::TcpServer(ConnectionThread::SessionFactory sessionFactory, QObject* parent)
    : QTcpServer(parent), sessionFactory_(std::move(sessionFactory))
{
}

TcpServer::~TcpServer()
{
    // Closing first stops new arrivals; clearing the list then destroys each ConnectionThread,
    // which quits its event loop and waits for it to end.
    close();
    threads_.clear();
}

void TcpServer::setTls(const QString& certificateFile, const QString& keyFile)
{
    if (!QSslSocket::supportsSsl())
        throw Exception(QStringLiteral("TLS no está disponible en este equipo"));
    const QList<QSslCertificate> chain = QSslCertificate::fromData(fileContents(certificateFile), QSsl::Pem);
    if (chain.isEmpty())
        throw Exception(QStringLiteral("%1 no contiene un certificado PEM").arg(certificateFile));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(privateKeyOf(keyFile));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    // Set last, so a file that fails to read leaves the earlier TLS setting as it was.
    tls_ = configuration;
}

void TcpServer::start(const QHostAddress& address, quint16 port)
{
    if (!tls_ && !address.isLoopback())
        throw Exception(QStringLiteral("Sin certificado TLS el servidor solo escucha en una dirección local; %1 no lo es")
                            .arg(address.toString()));
    if (!listen(address, port))
        throw Exception(QStringLiteral("No se pudo escuchar en %1:%2: %3").arg(address.toString()).arg(port).arg(errorString()));
}

int TcpServer::connectionCount() const
{
    return int(threads_.size());
}

QString TcpServer::fullMessage(int maxConnections)
{
    return QStringLiteral("El servidor ya atiende el máximo de %1 conexiones: intente de nuevo más tarde").arg(maxConnections);
}

void TcpServer::refuseConnection(qintptr socketDescriptor)
{
    // With 16 refusals pending the descriptor is closed with no message, which bounds the sockets
    // held for clients that will not be served.
    if (refusing_ >= maxRefusing) {
        ::close(int(socketDescriptor));
        return;
    }
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    ++refusing_;
    // Counted down on destruction, so a normal disconnect and the time-out both free the place
    // exactly once.
    connect(socket, &QObject::destroyed, this, [this] { --refusing_; });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(refusalTimeoutMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    const auto tell = [socket, message = fullMessage(limits_.maxConnections)] {
        const QByteArray reply = WireProtocol::errorReply(0, message);
        socket->write(FrameBuffer::header(reply.size(), reply.size()) + reply);
        socket->disconnectFromHost();
    };
    if (!tls_) {
        tell();
        return;
    }
    socket->setSslConfiguration(*tls_);
    // Under TLS the reply waits for the handshake; one that never completes is ended by the timer
    // above.
    connect(socket, &QSslSocket::encrypted, socket, tell);
    socket->startServerEncryption();
}

void TcpServer::incomingConnection(qintptr socketDescriptor)
{
    // A thread counts until its queued removal has run, so with a cap of 100 a newcomer is refused
    // while 100 entries remain, even if one has just finished.
    if (int(threads_.size()) >= limits_.maxConnections) {
        refuseConnection(socketDescriptor);
        return;
    }
    auto& thread = threads_.emplace_back(
        std::make_unique<ConnectionThread>(socketDescriptor, sessionFactory_, tls_, limits_));
    // Queued to this thread: a thread object is never deleted by the thread it stands for.
    connect(thread.get(), &QThread::finished, this, [this, finished = thread.get()] {
        threads_.remove_if([finished](const auto& candidate) { return candidate.get() == finished; });
    });
    thread->start();
}
