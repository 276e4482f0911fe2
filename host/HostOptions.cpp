/*
 * Builds one HostOptions value from the argument list, the optional INI file and the environment.
 * The same option objects serve to register the command line and to read it, so the help text and
 * the parser agree. Values are layered: the file fills all nine parameters first, then options
 * that were given replace theirs, and the environment supplies the sign-on key only if it is still
 * empty. Errors leave as exceptions, some carrying the usage text, which needs an application
 * object to exist.
 */
#include "host/HostOptions.h"

#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <utility>
#include <vector>

namespace {

const QString LoadSection = QStringLiteral("Carga");
const QString SignOnKeyVariable = QStringLiteral("VX_SIGNON_KEY");

// The third argument names a value, which makes each of these options require one.
const QCommandLineOption settingsOption(QStringLiteral("settings"), QStringLiteral("Archivo INI con los parámetros de carga ([Carga] Parametro1 a Parametro9)."), QStringLiteral("archivo"));
const QCommandLineOption screenshotOption(QStringLiteral("screenshot"), QStringLiteral("Guarda una imagen PNG de la ventana tras el arranque y termina."), QStringLiteral("archivo"));
const QCommandLineOption handOffOption(QStringLiteral("hand-off"), QStringLiteral("Deja en el registro el lanzamiento del programa, como el administrador de tareas, y termina."), QStringLiteral("programa"));
const QCommandLineOption launchNumberOption(QStringLiteral("launch-number"), QStringLiteral("Número de lanzamiento que lleva la cadena de derechos (con --hand-off)."), QStringLiteral("número"));

// The options that stand for one load parameter each; parameters 1 and 6 have none.
const std::vector<std::pair<int, QCommandLineOption>>& parameterOptions()
{
    // The number is the load parameter's position counted from 1; parse stores it at index number
    // - 1, so --user (5) lands at index 4.
    static const std::vector<std::pair<int, QCommandLineOption>> options = {
        {2, QCommandLineOption(QStringLiteral("connection"), QStringLiteral("Tipo de conexión (\"DCOM\" o cualquier otro para .NET)."), QStringLiteral("texto"))},
        {3, QCommandLineOption(QStringLiteral("start-value"), QStringLiteral("Valor de inicio de sesión del anfitrión."), QStringLiteral("texto"))},
        {4, QCommandLineOption(QStringLiteral("app-server"), QStringLiteral("Equipo del servidor de aplicaciones DCOM."), QStringLiteral("nombre"))},
        {5, QCommandLineOption(QStringLiteral("user"), QStringLiteral("Código del usuario."), QStringLiteral("código"))},
        {7, QCommandLineOption(QStringLiteral("rights"), QStringLiteral("Cadena de derechos del usuario."), QStringLiteral("texto"))},
        {8, QCommandLineOption(QStringLiteral("filter"), QStringLiteral("Filtro inicial del conjunto principal."), QStringLiteral("texto"))},
        {9, QCommandLineOption(QStringLiteral("about"), QStringLiteral("Versión y fecha del cliente, separadas por \";\"."), QStringLiteral("texto"))},
    };
    return options;
}

void addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Anfitrión de módulos de Vorlix: carga CZelvant.qvdl y muestra su forma."));
    // Adds the option that parse later asks for by the name "help".
    parser.addHelpOption();
    parser.addOption(settingsOption);
    for (const auto& [number, option] : parameterOptions())
        parser.addOption(option);
    parser.addOption(screenshotOption);
    parser.addOption(handOffOption);
    parser.addOption(launchNumberOption);
}

QString parameterKey(int number)
{
    return QStringLiteral("Parametro%1").arg(number);
}

} // namespace

HostOptions HostOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    // QCommandLineParser::parse reports a bad command line through its result, where process would
    // end the program itself; main can then print the message and choose the exit code.
    if (!parser.parse(arguments))
        throw Exception(parser.errorText() + QStringLiteral("\n\n") + usage());
    if (!parser.positionalArguments().isEmpty())
        throw Exception(QStringLiteral("Argumento no esperado: %1\n\n%2").arg(parser.positionalArguments().constFirst(), usage()));
    HostOptions options;
    options.help_ = parser.isSet(QStringLiteral("help"));
    // Must run before the loop below, because readSettings overwrites every parameter, including
    // those whose key the file lacks.
    if (parser.isSet(settingsOption))
        options.readSettings(parser.value(settingsOption));
    // The test is isSet and not a non-empty value, so --filter "" clears a filter that came from
    // the file.
    for (const auto& [number, option] : parameterOptions())
        if (parser.isSet(option))
            options.parameters_[number - 1] = parser.value(option);
    QString& signOnKey = options.parameters_[SignOnKeyParameter - 1];
    // A key from the settings file wins over the environment.
    if (signOnKey.isEmpty())
        signOnKey = qEnvironmentVariable(qPrintable(SignOnKeyVariable));
    // Read once: the programs the host starts (sibling programs, links) must not inherit it.
    qunsetenv(qPrintable(SignOnKeyVariable));
    options.screenshotFile_ = parser.value(screenshotOption);
    // Either option alone enters the check, so a lone --launch-number is refused instead of
    // ignored.
    if (parser.isSet(handOffOption) || parser.isSet(launchNumberOption))
        options.readHandOff(parser.value(handOffOption), parser.value(launchNumberOption));
    return options;
}

// Registers the options in a parser of its own and parses nothing, so it also works while parse is
// reporting an error.
QString HostOptions::usage()
{
    QCommandLineParser parser;
    addOptions(parser);
    return parser.helpText();
}

void HostOptions::readSettings(const QString& fileName)
{
    // A directory is refused like a missing path, since isFile holds only for a file or a link to
    // one.
    if (!QFileInfo(fileName).isFile())
        throw Exception(QStringLiteral("No existe el archivo de parámetros %1").arg(fileName));
    const IniFile settings(fileName);
    for (int number = 1; number <= ParameterCount; ++number)
        parameters_[number - 1] = settings.readString(LoadSection, parameterKey(number), QString());
}

void HostOptions::readHandOff(const QString& program, const QString& number)
{
    int value = 0;
    // Zero is an accepted launch number, a negative one is not. Both fields are set only after
    // this test, so a non-empty program implies a checked number.
    if (program.isEmpty() || !tryStrToInt(number, value) || value < 0)
        throw Exception(QStringLiteral("--hand-off necesita el programa y --launch-number un número de lanzamiento\n\n") +
                        usage());
    handOffProgram_ = program;
    launchNumber_ = qint32(value);
}
