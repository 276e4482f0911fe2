#include "platform/remote/TcpRemoteServer.h"

#include "platform/packet/EProtocolError.h"
#include "platform/packet/WireProtocol.h"

#include <QSslConfiguration>
#include <QSslSocket>

TcpRemoteServer::TcpRemoteServer(const ServerEndpoint& endpoint)
    : endpoint_(endpoint), socket_(std::make_unique<QSslSocket>()), buffer_(endpoint.frameLimit())
{
    if (endpoint_.usesTls())
        connectEncrypted();
    else
        connectPlain();
}

TcpRemoteServer::~TcpRemoteServer() = default;

void TcpRemoteServer::connectPlain()
{
    if (!ServerEndpoint::isLoopback(endpoint_.host()))
        throw EOleError(QStringLiteral("Conexión sin cifrar con %1 rechazada: sin TLS solo se admite una dirección local; "
                                       "registre el certificado de la autoridad (CAFile) del servidor")
                            .arg(endpoint_.host()));
    socket_->connectToHost(endpoint_.host(), endpoint_.port());
    if (!socket_->waitForConnected(endpoint_.timeoutMs()))
        failConnection(socket_->errorString());
}

void TcpRemoteServer::connectEncrypted()
{
    if (!QSslSocket::supportsSsl())
        failConnection(QStringLiteral("TLS no está disponible en este equipo"));
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(endpoint_.caFile(), QSsl::Pem);
    if (authorities.isEmpty())
        failConnection(QStringLiteral("no se pudo leer el certificado de autoridad %1").arg(endpoint_.caFile()));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(authorities);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket_->setSslConfiguration(configuration);
    socket_->connectToHostEncrypted(endpoint_.host(), endpoint_.port());
    if (!socket_->waitForEncrypted(endpoint_.timeoutMs())) {
        QStringList reasons{socket_->errorString()};
        for (const QSslError& error : socket_->sslHandshakeErrors())
            reasons.append(error.errorString());
        reasons.removeDuplicates();
        failConnection(reasons.join(QStringLiteral("; ")));
    }
}

void TcpRemoteServer::failConnection(const QString& reason)
{
    socket_->abort();
    throw EOleError(QStringLiteral("No se pudo conectar con el servidor %1: %2").arg(endpoint_.toString(), reason));
}

bool TcpRemoteServer::isConnected() const
{
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void TcpRemoteServer::send(const QByteArray& header, const QByteArray& request)
{
    socket_->write(header);
    socket_->write(request);
    while (socket_->bytesToWrite() > 0) {
        if (!socket_->waitForBytesWritten(endpoint_.timeoutMs()))
            throw EProtocolError(QStringLiteral("No se pudo enviar la petición al servidor %1: %2")
                                     .arg(endpoint_.toString(), socket_->errorString()));
    }
}

QByteArray TcpRemoteServer::receiveFrame()
{
    for (;;) {
        buffer_.append(socket_->readAll());
        if (std::optional<QByteArray> frame = buffer_.takeFrame())
            return *std::move(frame);
        if (!isConnected())
            throw EProtocolError(QStringLiteral("El servidor %1 cerró la conexión").arg(endpoint_.toString()));
        if (!socket_->waitForReadyRead(endpoint_.timeoutMs()) && isConnected())
            throw EProtocolError(QStringLiteral("El servidor %1 no respondió en %2 ms")
                                     .arg(endpoint_.toString())
                                     .arg(endpoint_.timeoutMs()));
    }
}

template <typename Result, typename Decode>
Result TcpRemoteServer::call(const QByteArray& request, Decode decode)
{
    if (!isConnected())
        throw EOleError(QStringLiteral("La conexión con el servidor %1 está cerrada").arg(endpoint_.toString()));
    // Refused before sending: the connection stays usable for the next call.
    const QByteArray header = FrameBuffer::header(request.size(), endpoint_.frameLimit());
    try {
        send(header, request);
        return decode(receiveFrame());
    } catch (const EProtocolError&) {
        socket_->abort();
        throw;
    }
}

DataPacket TcpRemoteServer::getRecords(const QString& provider, const QString& commandText,
                                       const std::vector<RemoteParam>& params)
{
    const qint64 id = ++lastId_;
    return call<DataPacket>(WireProtocol::getRecordsRequest(id, provider, commandText, params),
                            [id](const QByteArray& reply) { return WireProtocol::getRecordsReply(id, reply); });
}

ApplyResult TcpRemoteServer::applyUpdates(const QString& provider, const Delta& delta, int maxErrors)
{
    const qint64 id = ++lastId_;
    return call<ApplyResult>(WireProtocol::applyUpdatesRequest(id, provider, delta, maxErrors),
                             [id](const QByteArray& reply) { return WireProtocol::applyUpdatesReply(id, reply); });
}

Variant TcpRemoteServer::invoke(const QString& method, std::vector<Variant>& args)
{
    const qint64 id = ++lastId_;
    return call<Variant>(WireProtocol::invokeRequest(id, method, args),
                         [id, &args](const QByteArray& reply) { return WireProtocol::invokeReply(id, reply, args); });
}
