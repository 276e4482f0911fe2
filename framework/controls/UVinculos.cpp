#include "framework/controls/UVinculos.h"

#include "framework/data/TVSiblingLibraries.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SuitePaths.h"
#include "platform/db/DataSet.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Application.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <vector>

namespace {

constexpr int Desplazamiento = 71;
constexpr int LargoMaximo = 254;
constexpr int PrimerCaracter = 32;
constexpr int UltimoCaracter = 999 - Desplazamiento;
const QString Marcador = QStringLiteral("K=");
const QString Producto = QStringLiteral("Vorlix by Quivera V14.0");

// Coded position i holds the character taken alternately from the front and from the back of the
// text: first, last, second, second to last, ...
std::vector<int> Orden(int largo)
{
    std::vector<int> orden(static_cast<size_t>(largo));
    for (int i = 0; i < largo; ++i)
        orden[size_t(i)] = i % 2 == 0 ? i / 2 : largo - 1 - i / 2;
    return orden;
}

[[noreturn]] void CodigoInvalido(const QString& codigo)
{
    throw EConvertError(QStringLiteral("'%1' no es un parámetro de vínculo válido").arg(codigo));
}

// Replaces, within the parameter, every occurrence of its leading digits by the company.
QString ConEmpresa(const QString& parametro, qint16 empresa)
{
    qsizetype largo = 0;
    while (largo < parametro.size() && parametro[largo] >= u'0' && parametro[largo] <= u'9')
        ++largo;
    if (largo == 0)
        return parametro;
    QString resultado = parametro;
    return resultado.replace(parametro.left(largo), QString::number(empresa));
}

// Each web link loads the library again, from the library folder of the moment; the handle is kept,
// so that the library is never released.
Library& LibreriaParametros()
{
    static Library libreria;
    return libreria;
}

void RegistrarParametros()
{
    try {
        LibreriaParametros() = LibraryLoader::loadLibrary(QString::fromLatin1(VQu::SetParams.Libreria));
    } catch (const Exception&) {
        throw Exception(QStringLiteral("No ha sido posible encontrar la librería de parámetros Vorlix Quivera: "
                                       "VQuParams.dll\rVerifique con el administrador del sistema por favor."));
    }
    if (const auto SetParams = TVSiblingLibraries::Resolver(LibreriaParametros(), VQu::SetParams))
        SetParams(VQu::TextoAncho(Producto));
}

} // namespace

QString CodificarParametros(const QString& texto)
{
    if (texto.size() > LargoMaximo)
        throw EConvertError(QStringLiteral("El parámetro de vínculo excede %1 caracteres").arg(LargoMaximo));
    const std::vector<int> orden = Orden(int(texto.size()));
    QString codigo;
    codigo.reserve(texto.size() * 3);
    for (const int posicion : orden) {
        const int caracter = texto[posicion].unicode();
        if (caracter < PrimerCaracter || caracter > UltimoCaracter)
            CodigoInvalido(texto);
        codigo += QString::number(caracter + Desplazamiento);
    }
    return codigo;
}

QString DecodificarParametros(const QString& codigo)
{
    const int grupos = int(codigo.size() / 3);
    const std::vector<int> orden = Orden(grupos);
    QString texto(grupos, QChar());
    for (int i = 0; i < grupos; ++i) {
        bool numero = false;
        const int valor = QStringView(codigo).mid(i * 3, 3).toInt(&numero);
        if (!numero || valor < PrimerCaracter + Desplazamiento)
            CodigoInvalido(codigo);
        texto[orden[size_t(i)]] = QChar(valor - Desplazamiento);
    }
    const qsizetype fin = texto.indexOf(u'~');
    return fin < 0 ? texto : texto.left(fin);
}

qint16 EmpresaVinculo(const DataSet* dataSet, const QObject* component)
{
    if (const Field* empresa = dataSet ? dataSet->findField(QStringLiteral("COD_EMPR")) : nullptr)
        return qint16(empresa->asInteger());
    const Application* aplicacion = Application::of(component);
    return qint16(aplicacion ? aplicacion->tag() : 0);
}

QString DireccionVinculoWeb(const QString& Path, qint16 empresa, const QString& filtro)
{
    const qsizetype marcador = Path.indexOf(Marcador, 0, Qt::CaseInsensitive);
    if (marcador < 0)
        return Path;
    QStringList parametros = DecodificarParametros(Path.mid(marcador + Marcador.size())).split(u'&');
    if (parametros.size() > 2)
        parametros[2] = ConEmpresa(parametros[2], empresa);
    QString texto = parametros.join(u'&').trimmed();
    texto += texto.count(u'&') > 5 ? QStringLiteral(" \"") : QStringLiteral("&\"");
    texto += filtro + u'"';
    return Path.left(marcador + Marcador.size()) + CodificarParametros(texto);
}

// A text holding "HTTP" somewhere may be a link of another kind (mailto:, file:), which the desktop
// would hand to a program of its own.
void AbrirVinculoWeb(const QString& Path, const QString& filtro, const DataSet* dataSet, const QObject* component)
{
    const QString direccion = DireccionVinculoWeb(Path, EmpresaVinculo(dataSet, component), filtro);
    const QString esquema = QUrl(direccion).scheme().toLower();
    if (esquema != u"http" && esquema != u"https")
        throw ESecurityError(QStringLiteral("Solo se abren vínculos web http o https: %1").arg(Path));
    RegistrarParametros();
    Launcher::shellOpen(direccion);
}

// A bare name would be looked up through PATH and a relative path in the working folder, so only
// the suite's own programs may run.
QString ProgramaDelVinculo(const QString& programa)
{
    static const QRegularExpression unidad(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (unidad.match(programa).hasMatch())
        return SuitePaths::suiteFile(programa);
    const QString ruta = QDir::cleanPath(programa);
    if (!QDir::isAbsolutePath(programa) || !ruta.startsWith(SuitePaths::root() + u'/'))
        throw ESecurityError(QStringLiteral("El programa del vínculo no está en la carpeta de Vorlix: %1").arg(programa));
    return ruta;
}

void IniciarProgramaVinculo(const QString& programa, const QStringList& argumentos)
{
    Launcher::startProgram(ProgramaDelVinculo(programa), argumentos);
}
