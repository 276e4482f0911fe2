/*
 * Turns the server's command line into an options value; a refusal made here throws an Exception
 * holding the reason followed by the usage text. parse() first checks the syntax and the
 * combinations, then settles on one task: help, register, or init and serve, which share a path.
 * Each path reads the options it needs and leaves the others unread. The helpers above it turn the
 * text of an option into a checked value and end in refuse() when it is unusable.
 */
#include "server/daemon/AppServerOptions.h"

#include "platform/core/Exceptions.h"

#include <QCommandLineParser>
#include <limits>

namespace {

// Each option is declared once and serves both to register it and to read it; a new one must also
// go into addOptions(), or the parser takes it for unknown. The defaults named in the descriptions
// are plain text, so a changed default has to be changed here as well.
const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Base de datos: ruta SQLite o postgresql://usuario@host:puerto/base."), QStringLiteral("url"));
const QCommandLineOption listenOption(QStringLiteral("listen"), QStringLiteral("Dirección y puerto de escucha (127.0.0.1:7510)."), QStringLiteral("host:puerto"));
const QCommandLineOption certOption(QStringLiteral("tls-cert"), QStringLiteral("Certificado PEM del servidor (TLS)."), QStringLiteral("archivo"));
const QCommandLineOption keyOption(QStringLiteral("tls-key"), QStringLiteral("Clave privada PEM del servidor (TLS)."), QStringLiteral("archivo"));
const QCommandLineOption frameOption(QStringLiteral("max-frame"), QStringLiteral("Tamaño máximo de una trama en bytes."), QStringLiteral("bytes"));
const QCommandLineOption connectionsOption(QStringLiteral("max-connections"), QStringLiteral("Conexiones que el servidor atiende a la vez; las demás se rechazan (100)."), QStringLiteral("n"));
const QCommandLineOption frameTimeoutOption(QStringLiteral("frame-timeout"), QStringLiteral("Milisegundos en que una trama empezada debe llegar entera (30000)."), QStringLiteral("ms"));
const QCommandLineOption signOnTimeoutOption(QStringLiteral("signon-timeout"), QStringLiteral("Milisegundos en que una conexión nueva debe iniciar sesión (60000)."), QStringLiteral("ms"));
const QCommandLineOption signOnFrameOption(QStringLiteral("signon-frame"), QStringLiteral("Tamaño máximo de una trama antes de iniciar sesión, en bytes (65536)."), QStringLiteral("bytes"));
const QCommandLineOption initOption(QStringLiteral("init"), QStringLiteral("Crea el esquema, carga los datos de demostración y termina."));
const QCommandLineOption iterationsOption(QStringLiteral("iterations"), QStringLiteral("Iteraciones PBKDF2 de las claves de demostración (--init)."), QStringLiteral("n"));
const QCommandLineOption registerOption(QStringLiteral("register"), QStringLiteral("Registra una clase de servidor y termina."));
const QCommandLineOption progIdOption(QStringLiteral("progid"), QStringLiteral("ProgID de la clase que se registra."), QStringLiteral("nombre"));
const QCommandLineOption clsidOption(QStringLiteral("clsid"), QStringLiteral("Identificador de la clase que se registra."), QStringLiteral("{...}"));
const QCommandLineOption endpointOption(QStringLiteral("endpoint"), QStringLiteral("inproc:<url> o tcp://host:puerto (por omisión, inproc: con --db)."), QStringLiteral("dirección"));
const QCommandLineOption caOption(QStringLiteral("ca-file"), QStringLiteral("Autoridad PEM con que el cliente verifica al servidor (TLS)."), QStringLiteral("archivo"));

// Shared by parse() and usage(), so the help lists the same options the parser accepts.
void addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Servidor de aplicaciones de referencia de Vorlix."));
    parser.addHelpOption();
    parser.addOptions({dbOption, listenOption, certOption, keyOption, frameOption, connectionsOption, frameTimeoutOption,
                       signOnTimeoutOption, signOnFrameOption, initOption, iterationsOption, registerOption, progIdOption,
                       clsidOption, endpointOption, caOption});
}

// The noreturn mark lets functions such as listenEndpointOf() end in a refusal without returning a
// value.
[[noreturn]] void refuse(const QString& reason)
{
    throw Exception(reason + QStringLiteral("\n\n") + AppServerOptions::usage());
}

// No option has a parser default, so value() is empty both for a missing option and for one given
// as "--db=", and both are refused.
QString required(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString value = parser.value(option);
    if (value.isEmpty())
        refuse(QStringLiteral("Falta --%1").arg(option.names().constFirst()));
    return value;
}

QHostAddress addressOf(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    const QHostAddress address(host);
    if (address.isNull())
        refuse(QStringLiteral("--listen necesita una dirección IP, no el nombre %1").arg(host));
    return address;
}

ServerEndpoint listenEndpointOf(const QString& text)
{
    try {
        return ServerEndpoint::parse(QStringLiteral("tcp://") + text);
    } catch (const EConvertError&) {
        // The parser's error is replaced by one that names --listen and the text as the user typed
        // it.
        refuse(QStringLiteral("--listen necesita dirección:puerto, no %1").arg(text));
    }
}

// The maximum lets the caller cast the result to a narrower type without losing anything.
qulonglong positiveOf(const QCommandLineParser& parser, const QCommandLineOption& option, qulonglong maximum)
{
    bool ok = false;
    const qulonglong value = parser.value(option).toULongLong(&ok);
    // Text such as "abc" clears ok, but "0" parses well and needs its own test.
    if (!ok || value == 0 || value > maximum)
        refuse(QStringLiteral("--%1 necesita un número entre 1 y %2").arg(option.names().constFirst()).arg(maximum));
    return value;
}

// Each setting that is given replaces its default.
ConnectionLimits limitsOf(const QCommandLineParser& parser)
{
    // A frame size may go up to 4294967295, the largest quint32; counts and milliseconds stop at
    // 2147483647, so the casts to int below keep the value.
    constexpr qulonglong frameMaximum = std::numeric_limits<quint32>::max();
    constexpr qulonglong countMaximum = std::numeric_limits<int>::max();
    ConnectionLimits limits;
    if (parser.isSet(frameOption))
        limits.frameLimit = qsizetype(positiveOf(parser, frameOption, frameMaximum));
    if (parser.isSet(connectionsOption))
        limits.maxConnections = int(positiveOf(parser, connectionsOption, countMaximum));
    if (parser.isSet(frameTimeoutOption))
        limits.frameTimeoutMs = int(positiveOf(parser, frameTimeoutOption, countMaximum));
    if (parser.isSet(signOnTimeoutOption))
        limits.signOnTimeoutMs = int(positiveOf(parser, signOnTimeoutOption, countMaximum));
    if (parser.isSet(signOnFrameOption))
        limits.signOnFrameLimit = qsizetype(positiveOf(parser, signOnFrameOption, frameMaximum));
    return limits;
}

} // namespace

QString AppServerOptions::usage()
{
    // The help text needs only the declared options, so this parser is never given any arguments.
    QCommandLineParser parser;
    addOptions(parser);
    return parser.helpText();
}

AppServerOptions AppServerOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    // QCommandLineParser::process() would print the error and end the program itself; parse()
    // leaves the refusal to this code.
    if (!parser.parse(arguments))
        refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        refuse(QStringLiteral("Argumento no esperado: %1").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(initOption) && parser.isSet(registerOption))
        refuse(QStringLiteral("--init y --register no van juntos"));

    AppServerOptions options;
    // Tested after the syntax but before the required options, so "--help" works without --db,
    // while an unknown option beside it is still refused.
    if (parser.isSet(QStringLiteral("help"))) {
        options.task_ = Task::Help;
        return options;
    }
    // Registering returns before the serving options are read, so --listen or a lone --tls-cert
    // has no effect here and is not checked.
    if (parser.isSet(registerOption)) {
        options.task_ = Task::Register;
        options.progId_ = required(parser, progIdOption);
        options.clsid_ = required(parser, clsidOption);
        // --db is required only when --endpoint is missing: "--db datos.db" alone registers
        // "inproc:datos.db".
        options.endpoint_ = ServerEndpoint::parse(parser.isSet(endpointOption)
                                                      ? parser.value(endpointOption)
                                                      : QStringLiteral("inproc:") + required(parser, dbOption));
        options.endpoint_.setCaFile(parser.value(caOption));
        return options;
    }
    // Both tasks go through the same checks from here on, so a bad --listen is refused with --init
    // as well.
    options.task_ = parser.isSet(initOption) ? Task::Init : Task::Serve;
    options.databaseUrl_ = required(parser, dbOption);
    // Without --listen the address and port keep the defaults of their members.
    if (parser.isSet(listenOption)) {
        const ServerEndpoint listen = listenEndpointOf(parser.value(listenOption));
        options.listenAddress_ = addressOf(listen.host());
        options.listenPort_ = listen.port();
    }
    options.tlsCertificate_ = parser.value(certOption);
    options.tlsKey_ = parser.value(keyOption);
    // Emptiness differs when just one of the two files is given, which is the case refused; both
    // or neither pass.
    if (options.tlsCertificate_.isEmpty() != options.tlsKey_.isEmpty())
        refuse(QStringLiteral("--tls-cert y --tls-key van juntos"));
    options.limits_ = limitsOf(parser);
    if (parser.isSet(iterationsOption)) {
        bool ok = false;
        options.iterations_ = parser.value(iterationsOption).toInt(&ok);
        // toInt() clears ok for a number beyond the int range, so 3000000000 is refused just as 0
        // is.
        if (!ok || options.iterations_ < 1)
            refuse(QStringLiteral("--iterations necesita un número positivo"));
    }
    return options;
}
