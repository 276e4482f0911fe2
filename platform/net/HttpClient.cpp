/*
 * Runs one blocking libcurl transfer per call and turns the outcome into an HttpReply or an
 * ESoapError. The public calls differ only in the options they hand to perform() as a callback;
 * perform() checks the address, sets the shared limits and TLS options, runs the transfer and
 * reads the status. No handle or other state outlives a call, so calls need no order among
 * themselves.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/CurlHandles.h"
#include "platform/net/ESoapError.h"
#include "platform/net/LoopbackHost.h"

#include <QUrl>
#include <functional>
#include <memory>

namespace {

using CurlHandles::Easy;
using CurlHandles::Slist;

[[noreturn]] void fail(const QString& reason)
{
    throw ESoapError(reason);
}

// curl_easy_setopt is variadic and converts nothing, so the value must already have the type
// libcurl reads for that option. This is why callers write 1L or long(...) for numbers.
template <typename Value>
void setOption(CURL* handle, CURLoption option, Value value)
{
    if (curl_easy_setopt(handle, option, value) != CURLE_OK)
        fail(QStringLiteral("La biblioteca de red no admite una opción del servicio web (%1)").arg(int(option)));
}

// libcurl calls this for each piece of the body as it arrives, so the pieces are appended.
// Returning anything but the full byte count would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

QString reasonOf(CURLcode code, const HttpSettings& settings)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("No se encontró el servidor del servicio web");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("El servidor del servicio web no acepta la conexión");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("El servicio web no respondió en %1 segundos").arg(settings.timeoutSeconds);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("El certificado del servicio web no es de confianza o no corresponde a su nombre");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("No se pudo leer el archivo de certificados de confianza del servicio web");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Falló la negociación TLS con el servicio web");
    default:
        return QStringLiteral("Falló la comunicación con el servicio web (código %1)").arg(int(code));
    }
}

HttpReply perform(const QString& url, const HttpSettings& settings, const std::function<void(CURL*)>& prepare)
{
    HttpClient::checkAddress(url, settings);
    Easy easy = CurlHandles::newEasy();
    if (!easy)
        fail(QStringLiteral("No se pudo preparar la conexión con el servicio web"));
    CURL* h = easy.get();
    const QByteArray address = url.toUtf8();
    HttpReply reply;
    // libcurl copies string options, but the pointers for the body, the header list and the write
    // target must stay valid until curl_easy_perform() returns.
    setOption(h, CURLOPT_URL, address.constData());
    setOption(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    setOption(h, CURLOPT_NOSIGNAL, 1L);
    setOption(h, CURLOPT_TIMEOUT, long(settings.timeoutSeconds));
    setOption(h, CURLOPT_CONNECTTIMEOUT, long(settings.timeoutSeconds));
    CurlHandles::requireVerifiedTls(h, settings.caFile,
                                    [](CURL* c, CURLoption option, auto value) { setOption(c, option, value); });
    setOption(h, CURLOPT_WRITEFUNCTION, collect);
    setOption(h, CURLOPT_WRITEDATA, static_cast<void*>(&reply.body));
    prepare(h);
    const CURLcode code = curl_easy_perform(h);
    // Only transport failures end here; a 404 still gives CURLE_OK and reaches the caller as a
    // status.
    if (code != CURLE_OK)
        fail(reasonOf(code, settings));
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

} // namespace

void HttpClient::checkAddress(const QString& url, const HttpSettings& settings)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        fail(QStringLiteral("La dirección del servicio web \"%1\" no es una dirección http o https válida").arg(url));
    // The host is compared without regard to case, and an https address passes this test whatever
    // its host.
    if (scheme == u"http" && !isLoopbackHost(parsed.host())
        && !settings.plainHosts.contains(parsed.host(), Qt::CaseInsensitive))
        fail(QStringLiteral("El servicio web de \"%1\" no usa HTTPS; sin cifrar solo se admite el propio equipo o un "
                            "servidor que la configuración nombre")
                 .arg(parsed.host()));
}

HttpReply HttpClient::get(const QString& url, const HttpSettings& settings)
{
    return perform(url, settings, [](CURL* h) { setOption(h, CURLOPT_HTTPGET, 1L); });
}

HttpReply HttpClient::post(const QString& url, const QList<QByteArray>& headers, const QByteArray& body,
                           const HttpSettings& settings)
{
    Slist list;
    for (const QByteArray& header : headers) {
        curl_slist* grown = curl_slist_append(list.get(), header.constData());
        if (!grown)
            fail(QStringLiteral("No se pudo preparar la petición al servicio web"));
        // curl_slist_append returns the head of the list, which is the old pointer once the list
        // has an entry. Without the release, reset() would free the list it is about to hold.
        list.release();
        list.reset(grown);
    }
    return perform(url, settings, [&](CURL* h) {
        setOption(h, CURLOPT_POST, 1L);
        setOption(h, CURLOPT_POSTFIELDS, body.constData());
        // The explicit size lets the body hold zero bytes; without it libcurl would measure the
        // body as a C string.
        setOption(h, CURLOPT_POSTFIELDSIZE, long(body.size()));
        setOption(h, CURLOPT_HTTPHEADER, list.get());
    });
}
