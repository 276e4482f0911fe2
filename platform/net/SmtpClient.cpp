/*
 * Checks that the mail server can be reached and then sends mails, each over a libcurl handle of
 * its own. connect() keeps its handle in connection_, which send() demands but does not send
 * through. send() validates the whole mail first, then builds envelope, headers and MIME parts as
 * libcurl structures and runs one transfer. Both steps take their handle from configuredHandle(),
 * so the check and the mail use the same address, timeouts and TLS options.
 */
#include "platform/net/SmtpClient.h"

#include "platform/net/CurlHandles.h"
#include "platform/net/ESmtpError.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <curl/curl.h>

namespace {

// Encoded words carry at most this many bytes of text, so that a folded header line stays short.
constexpr int maxEncodedBytes = 45;

// Freeing the root frees its parts too, along with the header lists they have taken over.
struct MimeCleanup {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlHandles::Easy;
using CurlHandles::Slist;
using Mime = std::unique_ptr<curl_mime, MimeCleanup>;
using Url = std::unique_ptr<CURLU, UrlCleanup>;

[[noreturn]] void fail(const QString& reason)
{
    throw ESmtpError(reason);
}

Easy newEasy()
{
    Easy handle = CurlHandles::newEasy();
    if (!handle)
        fail(QStringLiteral("No se pudo preparar la conexión con el servidor de correo"));
    return handle;
}

template <typename Value>
void setOption(CURL* handle, CURLoption option, Value value)
{
    if (curl_easy_setopt(handle, option, value) != CURLE_OK)
        fail(QStringLiteral("La biblioteca de red no admite una opción del correo (%1)").arg(int(option)));
}

// Builds the address through libcurl's URL parser, so that a host with characters that do not
// belong in one is refused and not pasted into the text. StartTls with port 587 gives the scheme
// smtp and port 587; port 0 leaves the port out, and libcurl takes the scheme's default.
QByteArray serverUrl(const SmtpSettings& settings)
{
    if (settings.host.trimmed().isEmpty())
        fail(QStringLiteral("No se ha indicado el servidor de correo"));
    if (settings.port < 0 || settings.port > 65535)
        fail(QStringLiteral("El puerto %1 del servidor de correo no es válido").arg(settings.port));
    Url url(curl_url());
    const char* scheme = settings.security == SmtpSecurity::ImplicitTls ? "smtps" : "smtp";
    const QByteArray host = settings.host.trimmed().toUtf8();
    if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, scheme, 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_HOST, host.constData(), 0) != CURLUE_OK)
        fail(QStringLiteral("El servidor de correo \"%1\" no es un nombre válido").arg(settings.host.trimmed()));
    if (settings.port > 0)
        curl_url_set(url.get(), CURLUPART_PORT, QByteArray::number(settings.port).constData(), 0);
    char* text = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK)
        fail(QStringLiteral("El servidor de correo \"%1\" no es un nombre válido").arg(settings.host.trimmed()));
    // The text belongs to libcurl's allocator, so it is copied before curl_free() releases it.
    const QByteArray result(text);
    curl_free(text);
    return result;
}

Easy configuredHandle(const SmtpSettings& settings, const QByteArray& url)
{
    Easy handle = newEasy();
    CURL* h = handle.get();
    setOption(h, CURLOPT_URL, url.constData());
    setOption(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    setOption(h, CURLOPT_NOSIGNAL, 1L);
    setOption(h, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeoutSeconds));
    // This limit covers the wait for the server's answer to a command, while the low-speed pair
    // covers the data: under 1 byte per second for stallTimeoutSeconds ends the transfer. No limit
    // is set here on the whole transfer, so a large attachment may take as long as it keeps
    // moving.
    setOption(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings.stallTimeoutSeconds));
    setOption(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    setOption(h, CURLOPT_LOW_SPEED_TIME, long(settings.stallTimeoutSeconds));
    // CURLUSESSL_ALL makes libcurl fail with CURLE_USE_SSL_FAILED when the upgrade to TLS is not
    // possible, where CURLUSESSL_TRY would go on in plain text.
    setOption(h, CURLOPT_USE_SSL, long(settings.security == SmtpSecurity::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    CurlHandles::requireVerifiedTls(h, settings.caFile,
                                    [](CURL* c, CURLoption option, auto value) { setOption(c, option, value); });
    return handle;
}

// Codes that name their cause come first, then the server's own answer, then the vaguer codes. A
// send error with response 552 is thus reported as a rejection and not as a lost connection. A
// response of 0 means there was no answer to report.
QString reasonOf(CURLcode code, long response)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("No se encontró el servidor de correo");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("El servidor de correo no acepta la conexión");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("El servidor de correo no respondió a tiempo");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("El certificado del servidor de correo no es de confianza o no corresponde a su nombre");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("No se pudo leer el archivo de certificados de confianza del correo");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Falló la negociación TLS con el servidor de correo");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("El servidor de correo no ofrece STARTTLS");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("El servidor de correo rechazó el usuario o la clave del buzón");
    case CURLE_READ_ERROR:
        return QStringLiteral("No se pudo leer un archivo adjunto");
    default:
        break;
    }
    if (response >= 400)
        return QStringLiteral("El servidor de correo rechazó el envío (respuesta %1)").arg(response);
    if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING)
        return QStringLiteral("Se perdió la conexión con el servidor de correo");
    if (code == CURLE_WEIRD_SERVER_REPLY)
        return QStringLiteral("El servidor de correo dio una respuesta inesperada");
    return QStringLiteral("Falló la comunicación con el servidor de correo (código %1)").arg(int(code));
}

void perform(CURL* handle)
{
    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK)
        return;
    // Stays 0 when the server never answered, which leaves reasonOf() to go by the code alone.
    long response = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response);
    fail(reasonOf(code, response));
}

// Addresses go into the envelope and the headers without escaping, so each must pass here first.
// The pattern takes ASCII only, which is why the later toLatin1() calls lose nothing; a domain
// with accented letters is refused.
void checkAddress(const QString& address)
{
    // The plain dot-atom form: nothing that could close the envelope's brackets or start a new line.
    static const QRegularExpression wellFormed(QStringLiteral(R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9.-]+$)"));
    if (!wellFormed.match(address).hasMatch())
        fail(QStringLiteral("La dirección de correo \"%1\" no es válida").arg(address));
}

// A link may lead to the file; what is sent is the regular file it leads to, never a device, a
// pipe or a folder.
QString regularFile(const QString& path)
{
    // canonicalFilePath() follows links and gives an empty text for a missing file or a broken
    // link.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty() || !QFileInfo(resolved).isFile())
        fail(QStringLiteral("El archivo adjunto \"%1\" no existe o no es un archivo").arg(path));
    return resolved;
}

// libcurl copies each line, so the QByteArrays may be temporaries. If an append fails, the earlier
// list is still owned here and is freed as the exception passes. No lines give a null list.
Slist stringList(const QList<QByteArray>& lines)
{
    Slist list;
    for (const QByteArray& line : lines) {
        curl_slist* longer = curl_slist_append(list.get(), line.constData());
        if (!longer)
            fail(QStringLiteral("No hay memoria para preparar el correo"));
        static_cast<void>(list.release());
        list.reset(longer);
    }
    return list;
}

// Control characters in a header would start lines of their own.
QString headerSafe(const QString& text)
{
    // Each control character becomes one space, so CR LF turns into two spaces and the length
    // stays the same.
    QString safe = text;
    for (QChar& c : safe)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return safe;
}

// Control characters below 0x20 count as plain here, so callers run headerSafe() first.
bool plainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7e)
            return false;
    return true;
}

// Non-ASCII text as UTF-8 encoded words, each cut at a character boundary.
QByteArray encodedWords(const QString& text)
{
    // A full chunk of 45 bytes becomes 60 base64 characters, and the 12 of the markers make 72,
    // within the 75 that RFC 2047 allows for an encoded word.
    QByteArray result;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // The line break and space fold the header; readers drop the blank between neighbouring
        // encoded words, so the text joins up again.
        if (!result.isEmpty())
            result += "\r\n ";
        result += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, since its halves cannot be converted to
        // UTF-8 separately.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        // With two-byte letters such as ñ, 22 of them fill 44 bytes; the next would make 46, so
        // the chunk is closed at 44 and the letter starts a new one.
        if (chunk.size() + character.size() > maxEncodedBytes)
            flush();
        chunk += character;
        i += length;
    }
    flush();
    return result;
}

QByteArray headerText(const QString& text)
{
    const QString safe = headerSafe(text);
    return plainAscii(safe) ? safe.toLatin1() : encodedWords(safe);
}

// Backslashes are doubled before the quotes are escaped; the other way round, the backslashes
// added for the quotes would be doubled too. The text must have passed plainAscii(), or toLatin1()
// could lose characters.
QByteArray quotedString(const QString& asciiText)
{
    QString quoted = asciiText;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return '"' + quoted.toLatin1() + '"';
}

// A name that is empty or only blanks gives the bare address, without angle brackets.
QByteArray mailbox(const QString& name, const QString& address)
{
    const QString safe = headerSafe(name).trimmed();
    if (safe.isEmpty())
        return address.toLatin1();
    return (plainAscii(safe) ? quotedString(safe) : encodedWords(safe)) + " <" + address.toLatin1() + '>';
}

QByteArray dateHeader()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int minutes = now.offsetFromUtc() / 60;
    // The sign is written apart and the digits come from the absolute value: an offset of -210
    // minutes gives 3 hours and 30 minutes, so -0330. The C locale below keeps day and month names
    // in English, as mail dates require, whatever the system's language.
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(minutes < 0 ? u'-' : u'+')
                             .arg(qAbs(minutes) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(minutes) % 60, 2, 10, QLatin1Char('0'));
    return "Date: " + QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() + zone.toLatin1();
}

Slist headers(const MailMessage& message)
{
    const QList<QByteArray> lines = {dateHeader(), "From: " + mailbox(message.fromName, message.fromAddress),
                                     "To: " + message.recipients.join(QStringLiteral(", ")).toLatin1(),
                                     "Subject: " + headerText(message.subject)};
    return stringList(lines);
}

// The file's name as RFC 2231 gives it, so that a name in Spanish arrives as it was written.
Slist disposition(const QString& fileName)
{
    // A plain name goes in quotes; any other is percent-encoded as UTF-8, so that año.txt becomes
    // a%C3%B1o.txt and the header stays ASCII.
    const QString safe = headerSafe(fileName);
    return stringList({"Content-Disposition: attachment; "
                       + (plainAscii(safe) ? "filename=" + quotedString(safe)
                                           : "filename*=UTF-8''" + safe.toUtf8().toPercentEncoding())});
}

// These errors arise while the mail is being built, before the server is contacted, hence the
// response of 0.
void checkMime(CURLcode code)
{
    if (code != CURLE_OK)
        fail(code == CURLE_READ_ERROR ? reasonOf(code, 0)
                                      : QStringLiteral("No se pudo preparar el contenido del correo (código %1)").arg(int(code)));
}

// The list files must match message.attachments in length and order: the bytes come from the
// resolved path, the visible name from the path the caller gave. A link is therefore sent under
// its own name.
Mime content(CURL* handle, const MailMessage& message, const QStringList& files)
{
    Mime mime(curl_mime_init(handle));
    curl_mimepart* body = curl_mime_addpart(mime.get());
    const QByteArray text = message.body.toUtf8();
    // libcurl copies the data, so text may end with this function. The files are different: only
    // their paths are stored, and they are read during the transfer.
    checkMime(curl_mime_data(body, text.constData(), size_t(text.size())));
    checkMime(curl_mime_type(body, "text/plain; charset=UTF-8"));
    // Base64 keeps the text exactly as written: its line ends, long lines and trailing blanks.
    checkMime(curl_mime_encoder(body, "base64"));
    for (qsizetype i = 0; i < files.size(); ++i) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        checkMime(curl_mime_filedata(part, QFile::encodeName(files.at(i)).constData()));
        // The final 1 hands the list over to the part, so release() must give up ownership or it
        // would be freed twice.
        checkMime(curl_mime_headers(part, disposition(QFileInfo(message.attachments.at(i)).fileName()).release(), 1));
        checkMime(curl_mime_type(part, "application/octet-stream"));
        checkMime(curl_mime_encoder(part, "base64"));
    }
    return mime;
}

Slist recipientList(const QStringList& recipients)
{
    QList<QByteArray> lines;
    for (const QString& recipient : recipients)
        lines << '<' + recipient.toLatin1() + '>';
    return stringList(lines);
}

} // namespace

struct SmtpClient::Connection {
    Easy handle;
};

SmtpClient::SmtpClient(SmtpSettings settings) : settings_(std::move(settings)) {}

// Defined here because unique_ptr needs the complete Connection to destroy it, and the header only
// declares that type.
SmtpClient::~SmtpClient() = default;

// Tells whether connect() succeeded and disconnect() has not been called since; it does not ask
// the server whether the connection is still alive.
bool SmtpClient::connected() const
{
    return connection_ != nullptr;
}

// The check connection logs in with nothing: the user name and the password travel only with the
// mail, over the connection send() opens.
void SmtpClient::connect()
{
    if (connected())
        return;
    if (settings_.authenticate && settings_.security == SmtpSecurity::None)
        fail(QStringLiteral("El servidor de correo no usa TLS: el usuario y la clave del buzón no se envían sin cifrar"));
    Easy handle = configuredHandle(settings_, serverUrl(settings_));
    // Makes the transfer end once the connection is up, without handing over any mail.
    setOption(handle.get(), CURLOPT_CONNECT_ONLY, 1L);
    perform(handle.get());
    // Stored only after perform() succeeds, so a failed attempt leaves the client disconnected.
    connection_ = std::make_unique<Connection>(Connection{std::move(handle)});
}

void SmtpClient::send(const MailMessage& message)
{
    if (!connected())
        fail(QStringLiteral("No hay conexión con el servidor de correo"));
    checkAddress(message.fromAddress);
    if (message.recipients.isEmpty())
        fail(QStringLiteral("El correo no tiene destinatarios"));
    // All recipients and attachments are checked before a handle exists, so one bad entry stops
    // the mail for everybody.
    for (const QString& recipient : message.recipients)
        checkAddress(recipient);
    QStringList files;
    for (const QString& attachment : message.attachments)
        files << regularFile(attachment);

    Easy handle = configuredHandle(settings_, serverUrl(settings_));
    CURL* h = handle.get();
    if (settings_.authenticate) {
        // libcurl copies both strings, so they may end with this block.
        const QByteArray user = settings_.userName.toUtf8();
        const QByteArray password = settings_.password.toUtf8();
        setOption(h, CURLOPT_USERNAME, user.constData());
        setOption(h, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = '<' + message.fromAddress.toLatin1() + '>';
    setOption(h, CURLOPT_MAIL_FROM, from.constData());
    // libcurl keeps only pointers to the lists and the MIME tree, so they are named locals that
    // live until perform() returns.
    const Slist recipients = recipientList(message.recipients);
    setOption(h, CURLOPT_MAIL_RCPT, recipients.get());
    const Slist header = headers(message);
    setOption(h, CURLOPT_HTTPHEADER, header.get());
    const Mime mime = content(h, message, files);
    setOption(h, CURLOPT_MIMEPOST, mime.get());
    perform(h);
}

// Does nothing when there is no connection; afterwards send() refuses until connect() succeeds
// again.
void SmtpClient::disconnect()
{
    connection_.reset();
}
