/*
 * Turns an address into an endpoint and back. parse tells the two forms apart by their prefix and
 * refuses what fits neither; toString rebuilds the address from the parts parse filled in, leaving
 * out the CA file, frame limit and timeout, which onHost does carry over to its copy.
 */
#include "platform/packet/ServerEndpoint.h"

#include "platform/core/Exceptions.h"

#include <QHostAddress>
#include <QUrl>

namespace {

const QString inProcessPrefix = QStringLiteral("inproc:");
const QString tcpScheme = QStringLiteral("tcp");

[[noreturn]] void refuse(const QString& text)
{
    throw EConvertError(QStringLiteral("Dirección de servidor no válida: \"%1\"").arg(text));
}

} // namespace

ServerEndpoint ServerEndpoint::parse(const QString& text)
{
    ServerEndpoint endpoint;
    if (text.startsWith(inProcessPrefix)) {
        endpoint.kind_ = Kind::InProcess;
        endpoint.databaseUrl_ = text.mid(inProcessPrefix.size());
        if (endpoint.databaseUrl_.trimmed().isEmpty())
            refuse(text);
        return endpoint;
    }
    const QUrl url(text, QUrl::StrictMode);
    // port() is -1 when the address names none, so the test covers a missing port as well as 0.
    // User info, path, query and fragment are refused because the endpoint has no place to keep
    // them.
    if (!url.isValid() || url.scheme() != tcpScheme || url.host().isEmpty() || url.port() <= 0
        || !url.userInfo().isEmpty() || !(url.path().isEmpty() || url.path() == u'/') || url.hasQuery()
        || url.hasFragment())
        refuse(text);
    endpoint.kind_ = Kind::Tcp;
    endpoint.host_ = url.host();
    endpoint.port_ = quint16(url.port());
    return endpoint;
}

bool ServerEndpoint::isLoopback(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Text that is not a literal IP address leaves this null, so other names give false without a
    // lookup.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString ServerEndpoint::toString() const
{
    if (kind_ == Kind::InProcess)
        return inProcessPrefix + databaseUrl_;
    QUrl url;
    url.setScheme(tcpScheme);
    url.setHost(host_);
    url.setPort(port_);
    return url.toString();
}

ServerEndpoint ServerEndpoint::onHost(const QString& host) const
{
    ServerEndpoint moved = *this;
    moved.host_ = host;
    return moved;
}
