/*
 * Uploads, downloads, deletes, looks up and lists files on an FTP server through one libcurl
 * handle, kept from connect() to disconnect(). Each request calls open(), which resets the handle
 * and sets the common options, then adds its own and runs to its end before returning. The folder
 * is held only on this side: changeDir() stores its segments, and url() or remove() spells out the
 * path for each request. Failures are raised as EFtpError, with libcurl codes turned into a
 * message and a mark for connection trouble.
 */
#include "platform/net/FtpClient.h"

#include "platform/net/CurlHandles.h"
#include "platform/net/EFtpError.h"
#include "platform/net/LoopbackHost.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace {

using CurlHandles::Easy;
using CurlHandles::Slist;

// Being noreturn matters: callers go on to use the pointer or value they have just tested.
[[noreturn]] void fail(const QString& reason, bool connectFailed = false)
{
    throw EFtpError(reason, connectFailed);
}

// curl_easy_setopt is variadic and converts nothing, so Value must be exactly the type the option
// reads: long, curl_off_t or a pointer. That is why callers write 1L and cast their numbers.
template <typename Value>
void setOption(CURL* handle, CURLoption option, Value value)
{
    if (curl_easy_setopt(handle, option, value) != CURLE_OK)
        fail(QStringLiteral("La biblioteca de red no admite una opción de la transferencia (%1)").arg(int(option)));
}

bool hasControlCharacter(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// One segment of a remote path: never a separator, a "." or "..", or a character that would end
// the command it travels in.
bool isSegment(const QString& name)
{
    // The backslash is refused too because changeDir() takes it for a separator.
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/')
        && !name.contains(u'\\') && !hasControlCharacter(name);
}

void checkName(const QString& name)
{
    if (!isSegment(name))
        fail(QStringLiteral("El nombre de archivo \"%1\" no es válido en el servidor de archivos").arg(name));
}

// The reasons of a failed connection or login, which callers tell apart from a refused operation.
bool isConnectFailure(CURLcode code)
{
    // A timeout counts whether it strikes while connecting or in the middle of a transfer.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
    case CURLE_LOGIN_DENIED:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
        return true;
    default:
        return false;
    }
}

QString reasonOf(CURLcode code, long response)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("No se encontró el servidor de archivos");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("El servidor de archivos no acepta la conexión");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("El servidor de archivos no respondió a tiempo");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("El certificado del servidor de archivos no es de confianza o no corresponde a su nombre");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("No se pudo leer el archivo de certificados de confianza");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Falló la negociación TLS con el servidor de archivos");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("El servidor de archivos no ofrece TLS");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("El servidor de archivos rechazó el usuario o la clave");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("El archivo no existe en el servidor de archivos");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("El servidor de archivos negó el acceso a la carpeta o al archivo");
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("El servidor de archivos no aceptó el archivo");
    // The only quoted command is the DELE of remove(), so this code can speak of a deletion.
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("El servidor de archivos no pudo borrar el archivo (respuesta %1)").arg(response);
    case CURLE_READ_ERROR:
        return QStringLiteral("No se pudo leer el archivo local");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("No se pudo escribir el archivo local");
    default:
        break;
    }
    if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING)
        return QStringLiteral("Se perdió la conexión con el servidor de archivos");
    // Codes without a text of their own show their number: an upload still partial after its
    // second try, CURLE_PARTIAL_FILE, reads "código 18".
    return QStringLiteral("Falló la comunicación con el servidor de archivos (código %1)").arg(int(code));
}

// Returning 0 at the end of the file tells libcurl that the upload is complete, so a read error
// must give the abort value instead.
size_t readFile(char* buffer, size_t size, size_t count, void* file)
{
    const qint64 read = static_cast<QFile*>(file)->read(buffer, qint64(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

// A failed write returns -1, which as size_t differs from the length offered; libcurl then stops
// with CURLE_WRITE_ERROR. Working on QIODevice lets it serve the plain file, the QSaveFile and the
// listing's buffer.
size_t writeFile(char* buffer, size_t size, size_t count, void* file)
{
    return size_t(static_cast<QIODevice*>(file)->write(buffer, qint64(size * count)));
}

} // namespace

struct FtpClient::Connection {
    Easy handle;
};

FtpClient::FtpClient(FtpSettings settings) : settings_(std::move(settings)) {}

FtpClient::~FtpClient() = default;

bool FtpClient::connected() const
{
    // Tells that a handle is held, not that the server is still there: after a dropped link
    // libcurl connects again on the next request.
    return connection_ != nullptr;
}

// Every request starts from the same options; what a request adds is reset with the handle.
FtpClient::Connection& FtpClient::open()
{
    if (!connected())
        fail(QStringLiteral("No hay conexión con el servidor de archivos"));
    CURL* h = connection_->handle.get();
    // The reset clears the options but keeps the live connection, so the next request can reuse
    // the login. It has to come before any option, and callers set theirs after open().
    curl_easy_reset(h);
    setOption(h, CURLOPT_PROTOCOLS_STR, "ftp");
    setOption(h, CURLOPT_NOSIGNAL, 1L);
    setOption(h, CURLOPT_CONNECTTIMEOUT, long(settings_.connectTimeoutSeconds));
    setOption(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings_.stallTimeoutSeconds));
    // With a stall time of 30, a transfer that stays under 1 byte per second for 30 seconds ends
    // as CURLE_OPERATION_TIMEDOUT. The whole transfer has no limit, so a large file may take as
    // long as it keeps moving.
    setOption(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    setOption(h, CURLOPT_LOW_SPEED_TIME, long(settings_.stallTimeoutSeconds));
    // Whole paths in every command: nothing depends on the folder a reused connection was left in.
    setOption(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    // CURLUSESSL_ALL demands TLS for commands and data alike and fails with CURLE_USE_SSL_FAILED
    // when the server lacks it, without falling back to plain FTP.
    setOption(h, CURLOPT_USE_SSL, long(settings_.plain ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    // setOption is a template and cannot be passed by name; the generic lambda picks the right
    // instance for each value.
    CurlHandles::requireVerifiedTls(h, settings_.caFile,
                                    [](CURL* c, CURLoption option, auto value) { setOption(c, option, value); });
    // libcurl copies string options, so these buffers may end with the function.
    const QByteArray user = settings_.userName.toUtf8();
    const QByteArray password = settings_.password.toUtf8();
    setOption(h, CURLOPT_USERNAME, user.constData());
    setOption(h, CURLOPT_PASSWORD, password.constData());
    return *connection_;
}

// For folder "a b/c" and name x.txt the path is /a%20b/c/x.txt, or /%2Fa%20b/c/x.txt when the
// folder is absolute. Without a name the final slash stays, which makes libcurl treat the address
// as a folder.
QByteArray FtpClient::url(const QString& remoteName) const
{
    QUrl address;
    address.setScheme(QStringLiteral("ftp"));
    address.setHost(settings_.host.trimmed());
    address.setPort(settings_.port);
    QStringList segments = folder_;
    if (!remoteName.isEmpty())
        segments << remoteName;
    // libcurl reads a first segment "%2F" as the server's root.
    QByteArray path = absolute_ ? "/%2F" : "/";
    for (const QString& segment : segments)
        path += QUrl::toPercentEncoding(segment) + '/';
    if (!remoteName.isEmpty())
        path.chop(1);
    // The path is joined as bytes after encoding, so QUrl does not get to rework the "%2F".
    return address.toEncoded() + path;
}

namespace {

// With connecting set, any failure is marked as one of connection, whatever its code.
void check(CURL* handle, CURLcode code, bool connecting = false)
{
    if (code == CURLE_OK)
        return;
    long response = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response);
    fail(reasonOf(code, response), connecting || isConnectFailure(code));
}

void perform(CURL* handle, bool connecting = false)
{
    check(handle, curl_easy_perform(handle), connecting);
}

} // namespace

void FtpClient::connect()
{
    if (connected())
        return;
    if (settings_.host.trimmed().isEmpty() || hasControlCharacter(settings_.host))
        fail(QStringLiteral("No se ha indicado un servidor de archivos válido"), true);
    if (settings_.port <= 0 || settings_.port > 65535)
        fail(QStringLiteral("El puerto %1 del servidor de archivos no es válido").arg(settings_.port), true);
    // Unencrypted FTP goes ahead only when the settings allow it or the host is this same machine.
    if (settings_.plain && !settings_.plainAllowed && !isLoopbackHost(settings_.host.trimmed()))
        fail(QStringLiteral("El servidor de archivos %1 no está autorizado para FTP sin cifrar").arg(settings_.host.trimmed()), true);
    Easy handle = CurlHandles::newEasy();
    if (!handle)
        fail(QStringLiteral("No se pudo preparar la conexión con el servidor de archivos"), true);
    // Stored before the trial request because open() refuses to work without it; the catch below
    // drops it, so a failed login does not leave connected() true.
    connection_ = std::make_unique<Connection>(Connection{std::move(handle)});
    try {
        CURL* h = open().handle.get();
        const QByteArray root = url(QString());
        setOption(h, CURLOPT_URL, root.constData());
        // Logs in without fetching a listing, so a bad host, certificate or password shows up here
        // and not at the first transfer.
        setOption(h, CURLOPT_NOBODY, 1L);
        perform(h, true);
    } catch (...) {
        connection_.reset();
        throw;
    }
}

// Nothing is sent, so a folder that does not exist is noticed only by a later request. The new
// folder replaces the old one and is not added to it: "\ventas\enero/" becomes ventas and enero,
// absolute. An empty text means the login folder.
void FtpClient::changeDir(const QString& folder)
{
    QString text = folder.trimmed();
    text.replace(u'\\', u'/');
    const QStringList segments = text.split(u'/', Qt::SkipEmptyParts);
    for (const QString& segment : segments)
        if (!isSegment(segment))
            fail(QStringLiteral("La carpeta \"%1\" no es válida en el servidor de archivos").arg(folder));
    // Assigned after every segment has passed, so a refused folder leaves the previous one in
    // force.
    folder_ = segments;
    absolute_ = text.startsWith(u'/');
}

void FtpClient::put(const QString& localFile, const QString& remoteName)
{
    checkName(remoteName);
    QFile file(localFile);
    if (!QFileInfo(localFile).isFile() || !file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("No se pudo leer el archivo local %1").arg(localFile));
    CURL* h = open().handle.get();
    const QByteArray target = url(remoteName);
    setOption(h, CURLOPT_URL, target.constData());
    setOption(h, CURLOPT_UPLOAD, 1L);
    setOption(h, CURLOPT_READFUNCTION, &readFile);
    setOption(h, CURLOPT_READDATA, static_cast<void*>(&file));
    // Knowing the size lets libcurl tell a complete upload from a short one.
    setOption(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    // A TLS data connection is at times cut as it closes, and the server then does not confirm the
    // upload: it goes once more from the start, which replaces whatever part of it arrived.
    CURLcode code = curl_easy_perform(h);
    // The first try left the file at its end, so it must be rewound. The handle still has its
    // options, and if the rewind fails the first error stands.
    if (code == CURLE_PARTIAL_FILE && file.seek(0))
        code = curl_easy_perform(h);
    check(h, code);
}

// An existing file is replaced when overwrite is set, even if resume is too; with resume alone it
// is continued, and with neither the call fails. A missing file is downloaded whole.
void FtpClient::get(const QString& remoteName, const QString& localFile, bool overwrite, bool resume)
{
    checkName(remoteName);
    const QFileInfo local(localFile);
    const bool exists = local.exists();
    if (exists && !local.isFile())
        fail(QStringLiteral("%1 no es un archivo").arg(localFile));
    if (exists && !overwrite && !resume)
        fail(QStringLiteral("El archivo %1 ya existe").arg(localFile));
    CURL* h = open().handle.get();
    const QByteArray source = url(remoteName);
    setOption(h, CURLOPT_URL, source.constData());
    setOption(h, CURLOPT_WRITEFUNCTION, &writeFile);
    if (exists && !overwrite) {
        QFile file(localFile);
        if (!file.open(QIODevice::Append))
            fail(QStringLiteral("No se pudo escribir el archivo local %1").arg(localFile));
        // With 1000 bytes already here, the server is asked to start at offset 1000 and append
        // mode puts what arrives after them. If the transfer breaks, what was received stays for
        // another resume.
        setOption(h, CURLOPT_RESUME_FROM_LARGE, curl_off_t(file.size()));
        setOption(h, CURLOPT_WRITEDATA, static_cast<void*>(&file));
        perform(h);
        return;
    }
    // QSaveFile writes to a temporary file that replaces the target only at commit(). When
    // perform() raises, the temporary is discarded and an existing file keeps its content.
    QSaveFile file(localFile);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("No se pudo escribir el archivo local %1").arg(localFile));
    setOption(h, CURLOPT_WRITEDATA, static_cast<void*>(&file));
    perform(h);
    if (!file.commit())
        fail(QStringLiteral("No se pudo escribir el archivo local %1").arg(localFile));
}

void FtpClient::remove(const QString& remoteName)
{
    checkName(remoteName);
    CURL* h = open().handle.get();
    // A raw command, so the path is not percent-encoded as in url(): "DELE /ventas/x.txt" for an
    // absolute folder, "DELE ventas/x.txt" from the login folder otherwise.
    QString path = (absolute_ ? QStringLiteral("/") : QString()) + (folder_ + QStringList{remoteName}).join(u'/');
    // libcurl keeps only the pointer to this list, so it must live until perform() returns.
    const Slist commands(curl_slist_append(nullptr, ("DELE " + path).toUtf8().constData()));
    if (!commands)
        fail(QStringLiteral("No hay memoria para preparar el borrado"));
    const QByteArray root = url(QString());
    setOption(h, CURLOPT_URL, root.constData());
    // With no body to transfer, the request is just a carrier for the quoted command.
    setOption(h, CURLOPT_NOBODY, 1L);
    setOption(h, CURLOPT_QUOTE, commands.get());
    perform(h);
}

bool FtpClient::exists(const QString& remoteName)
{
    checkName(remoteName);
    CURL* h = open().handle.get();
    const QByteArray target = url(remoteName);
    setOption(h, CURLOPT_URL, target.constData());
    setOption(h, CURLOPT_NOBODY, 1L);
    const CURLcode code = curl_easy_perform(h);
    // A missing file is an answer, not an error; any other failure raises, so false is not
    // returned for a lost connection.
    if (code == CURLE_REMOTE_FILE_NOT_FOUND)
        return false;
    if (code != CURLE_OK)
        fail(reasonOf(code, 0), isConnectFailure(code));
    return true;
}

QStringList FtpClient::list()
{
    CURL* h = open().handle.get();
    const QByteArray folder = url(QString());
    setOption(h, CURLOPT_URL, folder.constData());
    // Asks for bare names (NLST), since the layout of a full listing varies between servers.
    setOption(h, CURLOPT_DIRLISTONLY, 1L);
    QBuffer listing;
    listing.open(QIODevice::WriteOnly);
    setOption(h, CURLOPT_WRITEFUNCTION, &writeFile);
    setOption(h, CURLOPT_WRITEDATA, static_cast<void*>(&listing));
    perform(h);
    QStringList names;
    // Lines end in CR LF: the split takes the LF and trimmed() the CR. The piece after the last
    // line is empty and is skipped.
    for (const QByteArray& line : listing.data().split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        // Some servers answer NLST with the folder before each name.
        if (!name.isEmpty())
            names << name.section(u'/', -1);
    }
    return names;
}

// Destroying the handle closes its connection. The folder is kept for the next connect(), and
// calling this while disconnected does nothing.
void FtpClient::disconnect()
{
    connection_.reset();
}
