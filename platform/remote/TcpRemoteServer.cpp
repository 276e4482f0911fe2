/*
 * Opens a plain or TLS connection in the constructor and then runs one blocking request and reply
 * at a time over it. Each public call takes the next lastId_, has WireProtocol build the request
 * and gives call() a callback that decodes the reply frames. call() sends through send() and feeds
 * the callback from receiveFrame() until it returns true. An EProtocolError on the way aborts the
 * socket, and later calls then fail at once, since nothing here reconnects.
 */
#include "platform/remote/TcpRemoteServer.h"

#include "platform/packet/EProtocolError.h"
#include "platform/packet/ReadWait.h"
#include "platform/packet/RecordsReply.h"
#include "platform/packet/WireProtocol.h"

#include <QSslConfiguration>
#include <QSslSocket>

namespace {

// Qt describes socket failures in English; the suite's users read them in Spanish.
QString describe(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("el servidor rechazó la conexión");
    case QAbstractSocket::RemoteHostClosedError: return QStringLiteral("el servidor cerró la conexión");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("no se encontró el equipo");
    case QAbstractSocket::SocketTimeoutError: return QStringLiteral("se agotó el tiempo de espera");
    case QAbstractSocket::NetworkError: return QStringLiteral("falló la red");
    case QAbstractSocket::SocketAccessError: return QStringLiteral("el sistema no permite la conexión");
    case QAbstractSocket::SocketResourceError: return QStringLiteral("el equipo no tiene recursos para otra conexión");
    case QAbstractSocket::SslHandshakeFailedError: return QStringLiteral("no se pudo establecer la conexión cifrada (TLS)");
    // The number keeps an error without a text of its own identifiable in the message.
    default: return QStringLiteral("error de comunicación %1").arg(int(error));
    }
}

QString describe(const QSslError& error)
{
    switch (error.error()) {
    case QSslError::HostNameMismatch:
        return QStringLiteral("el certificado del servidor no corresponde a su nombre");
    // These codes all mean that the chain does not end at a registered authority. One shared text
    // lets connectEncrypted() drop the repeats when a single bad chain yields several of them.
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return QStringLiteral("el certificado del servidor no lo firmó la autoridad registrada");
    case QSslError::CertificateExpired: return QStringLiteral("el certificado del servidor venció");
    case QSslError::CertificateNotYetValid: return QStringLiteral("el certificado del servidor aún no es válido");
    case QSslError::CertificateRevoked: return QStringLiteral("el certificado del servidor fue revocado");
    default: return QStringLiteral("el certificado del servidor no es válido (%1)").arg(int(error.error()));
    }
}

} // namespace

TcpRemoteServer::TcpRemoteServer(const ServerEndpoint& endpoint)
    : endpoint_(endpoint), socket_(std::make_unique<QSslSocket>()), buffer_(endpoint.frameLimit())
{
    // Every call waits for its reply: nothing is gained by holding small frames back.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (endpoint_.usesTls())
        connectEncrypted();
    else
        connectPlain();
}

// Defined here because the header only forward-declares QSslSocket, and unique_ptr needs the
// complete type to delete it.
TcpRemoteServer::~TcpRemoteServer() = default;

void TcpRemoteServer::connectPlain()
{
    // Checked before connectToHost(), so a refused address sees no traffic at all.
    if (!ServerEndpoint::isLoopback(endpoint_.host()))
        throw EOleError(QStringLiteral("Conexión sin cifrar con %1 rechazada: sin TLS solo se admite una dirección local; "
                                       "registre el certificado de la autoridad (CAFile) del servidor")
                            .arg(endpoint_.host()));
    socket_->connectToHost(endpoint_.host(), endpoint_.port());
    // connectToHost() only starts the attempt; this wait completes it without an event loop.
    if (!socket_->waitForConnected(endpoint_.timeoutMs()))
        failConnection(describe(socket_->error()));
}

void TcpRemoteServer::connectEncrypted()
{
    if (!QSslSocket::supportsSsl())
        failConnection(QStringLiteral("TLS no está disponible en este equipo"));
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(endpoint_.caFile(), QSsl::Pem);
    // An empty list means that the file is missing, unreadable or holds no PEM certificate.
    // Stopping here names the file, where going on would end in a vaguer handshake error.
    if (authorities.isEmpty())
        failConnection(QStringLiteral("no se pudo leer el certificado de autoridad %1").arg(endpoint_.caFile()));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Replaces the system's authorities instead of adding to them: a certificate signed by a
    // public authority is refused unless that authority is in the CA file.
    configuration.setCaCertificates(authorities);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Must come before connectToHostEncrypted(), because the handshake uses the configuration the
    // socket has when it starts.
    socket_->setSslConfiguration(configuration);
    socket_->connectToHostEncrypted(endpoint_.host(), endpoint_.port());
    if (!socket_->waitForEncrypted(endpoint_.timeoutMs())) {
        // The general socket error comes first, then the certificate errors. For example, a failed
        // handshake with two untrusted-chain errors gives three texts, and removeDuplicates()
        // leaves two.
        QStringList reasons{describe(socket_->error())};
        for (const QSslError& error : socket_->sslHandshakeErrors())
            reasons.append(describe(error));
        reasons.removeDuplicates();
        failConnection(reasons.join(QStringLiteral("; ")));
    }
}

void TcpRemoteServer::failConnection(const QString& reason)
{
    // The reason was built by the caller before this point, so aborting the socket cannot change
    // the error it describes.
    socket_->abort();
    throw EOleError(QStringLiteral("No se pudo conectar con el servidor %1: %2").arg(endpoint_.toString(), reason));
}

bool TcpRemoteServer::isConnected() const
{
    // A socket that is still connecting or already closing counts as not connected.
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void TcpRemoteServer::send(const QByteArray& header, const QByteArray& request)
{
    // One write: a request is small, and a frame split in two waits on the peer's acknowledgement.
    socket_->write(header + request);
    // One wait may write only part of the data, so it repeats until nothing is pending. The
    // timeout applies to each wait, not to the whole request.
    while (socket_->bytesToWrite() > 0) {
        if (!socket_->waitForBytesWritten(endpoint_.timeoutMs()))
            throw EProtocolError(QStringLiteral("No se pudo enviar la petición al servidor %1: %2")
                                     .arg(endpoint_.toString(), describe(socket_->error())));
    }
}

QByteArray TcpRemoteServer::receiveFrame()
{
    for (;;) {
        // Reads before looking at the connection, so a complete frame that arrived just before the
        // server closed is still delivered.
        if (std::optional<QByteArray> frame = buffer_.readFrame(*socket_))
            return *std::move(frame);
        if (!isConnected())
            throw EProtocolError(QStringLiteral("El servidor %1 cerró la conexión").arg(endpoint_.toString()));
        // A failed wait is a timeout only while the socket is still connected. If the server
        // closed meanwhile, the loop goes round once more to take a last frame and otherwise
        // reports the closing above.
        if (!ReadWait::waitForBytes(*socket_, endpoint_.timeoutMs()) && isConnected())
            throw EProtocolError(QStringLiteral("El servidor %1 no respondió en %2 ms")
                                     .arg(endpoint_.toString())
                                     .arg(endpoint_.timeoutMs()));
    }
}

void TcpRemoteServer::call(const QByteArray& request, const std::function<bool(const QByteArray& frame)>& take)
{
    if (!isConnected())
        throw EOleError(QStringLiteral("La conexión con el servidor %1 está cerrada").arg(endpoint_.toString()));
    // Refused before sending: the connection stays usable for the next call.
    const QByteArray header = FrameBuffer::header(request.size(), endpoint_.frameLimit());
    // The header is made outside this block, so a request refused for its size does not reach the
    // abort below.
    try {
        send(header, request);
        // The condition does all the work: each round receives one frame and hands it to take,
        // which returns true on the last one.
        while (!take(receiveFrame())) {
        }
    } catch (const EProtocolError&) {
        // Without the abort, the rest of this reply could be read as the answer to the next
        // request. Afterwards isConnected() is false, so the next call() is refused before it
        // sends anything.
        socket_->abort();
        throw;
    }
}

void TcpRemoteServer::streamRecords(const QString& provider, const QString& commandText,
                                    const std::vector<RemoteParam>& params, RecordReceiver& receiver)
{
    // The first call gets 1, the next 2. The number is used up even when the call fails, so a
    // later request on this connection does not carry it again.
    const qint64 id = ++lastId_;
    RecordsReply reply(id, receiver);
    // A reply may span several frames; reply keeps its state between them and decides when the
    // loop in call() ends. Capturing by reference works because call() finishes with the callback
    // before it returns.
    call(WireProtocol::getRecordsRequest(id, provider, commandText, params),
         [&](const QByteArray& frame) { return reply.take(frame); });
}

ApplyResult TcpRemoteServer::applyUpdates(const QString& provider, const Delta& delta, int maxErrors)
{
    const qint64 id = ++lastId_;
    ApplyResult result;
    call(WireProtocol::applyUpdatesRequest(id, provider, delta, maxErrors), [&](const QByteArray& reply) {
        // The whole reply is one frame, hence the unconditional true that follows.
        result = WireProtocol::applyUpdatesReply(id, reply);
        return true;
    });
    return result;
}

Variant TcpRemoteServer::invoke(const QString& method, std::vector<Variant>& args)
{
    const qint64 id = ++lastId_;
    Variant result;
    call(WireProtocol::invokeRequest(id, method, args), [&](const QByteArray& reply) {
        // args serves the request and then the decoding of the reply, so it must not be moved into
        // the request.
        result = WireProtocol::invokeReply(id, reply, args);
        return true;
    });
    return result;
}
