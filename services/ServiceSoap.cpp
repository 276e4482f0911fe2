/*
 * Turns typed calls on the workflow service into SOAP requests and its replies into plain C++
 * values, driven by one table of operations. While the library loads, that table and the list
 * types go into SoapRegistry, and each ServiceSoap then takes its own copy of the interface. A
 * public method passes its arguments in declared order to Logico, Texto or Esquema, or straight to
 * Invocar when no result is read. These build the request in Peticion, send it through the shared
 * SoapBinding and look up the return element by the name in the table. GetServiceSoap prepares the
 * binding, settings first and then the address, before handing out the object.
 */
#include "services/ServiceSoap.h"

#include "platform/net/ESoapError.h"
#include "platform/net/SoapBinding.h"
#include "platform/net/SoapRegistry.h"
#include "platform/net/SoapRequest.h"
#include "platform/net/SoapResponse.h"

#include <QtGlobal>

namespace {

// These constants are compared as well as sent to the registry: AnyTypes and Strings decide how a
// list is written, and Boolean decides whether a result may be absent. They must stay above
// Registrado, because objects of one source file are initialised from top to bottom and the
// registration reads them.
const QString Integer = QStringLiteral("Integer");
const QString Double = QStringLiteral("Double");
const QString String = QStringLiteral("string");
const QString Boolean = QStringLiteral("Boolean");
const QString AnyTypes = QStringLiteral("ArrayOfAnyType");
const QString Strings = QStringLiteral("ArrayOfString");

// A list type also gets the element name of its items. For other types itemName stays empty, and
// Peticion takes that emptiness as the sign of a single value, so a new list type needs its own
// case here.
SoapInterfaceInfo::Parameter parametro(const QString& name, const QString& type)
{
    SoapInterfaceInfo::Parameter parameter{name, type};
    if (type == AnyTypes)
        parameter.itemName = QStringLiteral("anyType");
    if (type == Strings)
        parameter.itemName = QStringLiteral("string");
    return parameter;
}

// An operation with its return element "<name>Result"; the list and text results may be absent.
SoapInterfaceInfo::Operation operacion(const QString& name, QList<SoapInterfaceInfo::Parameter> parameters,
                                       const QString& result = QString())
{
    // Without a result type the operation keeps its default return fields, which suits the calls
    // whose reply is not read.
    SoapInterfaceInfo::Operation operation{name, std::move(parameters), result};
    if (!result.isEmpty()) {
        operation.returnName = name + QStringLiteral("Result");
        // Only a Boolean is required, since an absent one could not be told from false. For
        // existsDocumento the return element is "existsDocumentoResult" and must be there, while
        // for CalcularDatos "CalcularDatosResult" may be missing.
        operation.returnOptional = result != Boolean;
    }
    return operation;
}

// The order of parameters in each entry is a contract with the public method of the same name, as
// Peticion pairs names and values by position. Swapping two entries of the same type here would
// send the values under each other's names without an error.
QList<SoapInterfaceInfo::Operation> operaciones()
{
    const auto p = parametro;
    return {
        operacion(QStringLiteral("genNumeroDocumento"), {p("CasCont", Integer)}, Boolean),
        operacion(QStringLiteral("genDocumento"), {p("CodFluj", Integer), p("CodProc", Integer)}, Boolean),
        operacion(QStringLiteral("generarDocumento"), {p("CasCont", Integer), p("CodEmpr", Integer),
                                                       p("CodEmplLogin", Double), p("CodEmplSolicitante", Double)}),
        operacion(QStringLiteral("existsDocumento"), {p("CasCont", Integer)}, Boolean),
        operacion(QStringLiteral("firmarDocumentoXML"), {p("rutaEPF", String), p("CasCont", Integer),
                                                         p("CodEmplLogin", Double), p("SegundaClave", String)}),
        operacion(QStringLiteral("firmarDocumento"),
                  {p("CasCont", Integer), p("CodEmplLogin", Double), p("SegundaClave", String)}),
        operacion(QStringLiteral("newDocumento"), {p("CasCont", Integer), p("CodEmplLogin", Double)}),
        operacion(QStringLiteral("newTarea"),
                  {p("CasCont", Integer), p("CodEmplTransicion", Double), p("CodFluj", Integer), p("CodProd", Integer),
                   p("CodEsta", Integer), p("Observaciones", String), p("CodEmpr", Integer), p("CodEmpl", Double),
                   p("NroCont", String)},
                  Boolean),
        operacion(QStringLiteral("setTransicion"),
                  {p("CasCont", Integer), p("CodEmplTransicion", Double), p("CodProd", Integer), p("CodEsta", Integer),
                   p("Observaciones", String)},
                  Boolean),
        operacion(QStringLiteral("validarFuncion"), {p("CodigoFuncion", Integer), p("ParametrosEntrada", AnyTypes)},
                  Boolean),
        operacion(QStringLiteral("getMisTareasPendientes"), {p("CodEmplTransicion", Double), p("pCodFluj", Integer)},
                  QStringLiteral("getMisTareasPendientesResult")),
        operacion(QStringLiteral("getMisSolicitudesPendientes"),
                  {p("CodEmplTransicion", Double), p("pCodFluj", Integer)},
                  QStringLiteral("getMisSolicitudesPendientesResult")),
        operacion(QStringLiteral("getValidacionesProceso"),
                  {p("CodFluj", Integer), p("CodProc", Integer), p("pEvento", String)},
                  QStringLiteral("getValidacionesProcesoResult")),
        operacion(QStringLiteral("getSiguientesProcesosTarea"),
                  {p("CodEmpr", Integer), p("CodEmplUsuario", Double), p("CasCont", Integer), p("CodFluj", Integer),
                   p("CodProc", Integer)},
                  String),
        operacion(QStringLiteral("CalcularDatos"), {p("CodigoCalculo", Integer), p("ParametrosEntrada", AnyTypes)},
                  String),
        operacion(QStringLiteral("getValidacionesQuivera"),
                  {p("CodFluj", Integer), p("CodProc", Integer), p("pEvento", String)}, String),
        operacion(QStringLiteral("validarFuncionString"),
                  {p("CodEmplTransicion", Double), p("CodigoFuncion", Integer), p("ParametrosEntrada", Strings)},
                  Boolean),
    };
}

// Describes the types that the operations refer to by name: the two lists by their item element,
// and the results of the three list operations by a single text member called schema. The
// namespace is the one of the interface, so types and operations agree.
void registrarTipos(const QString& nameSpace)
{
    SoapRegistry::registerType({AnyTypes, AnyTypes, nameSpace, {}, {{QStringLiteral("anyType"), QStringLiteral("Variant")}}, {}});
    SoapRegistry::registerType({Strings, Strings, nameSpace, {}, {{QStringLiteral("string"), String}}, {}});
    for (const char* result : {"getMisTareasPendientesResult", "getValidacionesProcesoResult",
                               "getMisSolicitudesPendientesResult"})
        SoapRegistry::registerType({QLatin1String(result), QLatin1String(result), nameSpace, {},
                                    {{QStringLiteral("schema"), String}}, {}});
}

// Made once when the library is loaded, before any form exists.
[[maybe_unused]] const bool Registrado = [] {
    // The interface is built once and its own namespace is reused for the types, so both
    // registrations hold the same value even if it comes from the environment.
    const SoapInterfaceInfo interfaz = ServiceSoap::Registro();
    SoapRegistry::registerInterface(interfaz);
    registrarTipos(interfaz.nameSpace);
    return true;
}();

// The waiting time in seconds, from the environment. A variable that is unset, not a number, zero
// or negative gives 30: "45" gives 45, while "0" and "abc" both give 30.
int segundosDeEspera()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("VORLIX_WF_TIMEOUT", &ok);
    return ok && seconds > 0 ? seconds : 30;
}

} // namespace

// Builds the description afresh on each call, reading the namespace setting again. It serves both
// the registration at load time and the constructor's fallback.
SoapInterfaceInfo ServiceSoap::Registro()
{
    SoapInterfaceInfo info;
    info.name = QStringLiteral("ServiceSoap");
    info.nameSpace = EspacioNombres();
    // The placeholder is put directly after the namespace with no separator between them, so a
    // configured namespace has to end with its own, as the default does.
    info.soapActionPattern = info.nameSpace + QStringLiteral("%operationName%");
    info.operations = operaciones();
    return info;
}

// The namespace the service's web tooling gives a service that declares none.
QString ServiceSoap::EspacioNombres()
{
    // The default is used only when the variable is not set.
    return qEnvironmentVariable("VORLIX_WF_NAMESPACE", QStringLiteral("http://tempuri.org/"));
}

// The base address to which GetServiceSoap appends a path that begins with a slash, so the setting
// is given without one at its end.
QString ServiceSoap::ServidorPredeterminado()
{
    return qEnvironmentVariable("VORLIX_WF_SERVER", QStringLiteral("http://localhost"));
}

// Gathers the connection settings from the environment each time it is called, so a changed
// variable reaches the next binding that is prepared but not those already in use.
HttpSettings ServiceSoap::AjustesHttp()
{
    HttpSettings settings;
    settings.timeoutSeconds = segundosDeEspera();
    settings.caFile = qEnvironmentVariable("VORLIX_WF_CAFILE");
    // The list is split at commas and each name is then trimmed, so "uno, dos" gives "uno" and
    // "dos". An unset variable gives an empty list.
    settings.plainHosts = qEnvironmentVariable("VORLIX_WF_PLAIN_HOSTS").split(u',', Qt::SkipEmptyParts);
    for (QString& host : settings.plainHosts)
        host = host.trimmed();
    return settings;
}

// The object shares ownership of the binding but copies the interface, so later changes in the
// registry do not reach it. If the registry does not hold the interface, a freshly built
// description takes its place.
ServiceSoap::ServiceSoap(std::shared_ptr<SoapBinding> Binding)
    : FBinding(std::move(Binding)),
      FInterfaz(SoapRegistry::interfaceNamed(QStringLiteral("ServiceSoap")).value_or(Registro()))
{
}

// Pairs each value with the parameter declared at the same position. The operation must be in the
// table and the number of values must match; the assertion checks this in debug builds only, so a
// new public method has to be added to the table as well.
SoapRequest ServiceSoap::Peticion(const QString& Operacion, const std::vector<Variant>& Valores) const
{
    const SoapInterfaceInfo::Operation* operation = FInterfaz.operation(Operacion);
    Q_ASSERT(operation && operation->parameters.size() == qsizetype(Valores.size()));
    SoapRequest request(FInterfaz.nameSpace, Operacion);
    for (qsizetype i = 0; i < operation->parameters.size(); ++i) {
        const SoapInterfaceInfo::Parameter& parameter = operation->parameters.at(i);
        const Variant& value = Valores.at(size_t(i));
        // A parameter without an item name is a single value and is added as it is, keeping the
        // type that its Variant carries.
        if (parameter.itemName.isEmpty()) {
            request.add(parameter.name, value);
            continue;
        }
        QList<Variant> items;
        // The array is walked between its own bounds, which need not start at 0: bounds 1 to 3
        // give the items at 1, 2 and 3. An empty array, or a value that is not an array, leaves
        // the list empty.
        for (int item = value.isArray() ? value.lowBound() : 0; value.isArray() && item <= value.highBound(); ++item)
            items.append(value.at(item));
        // Items of any type go on as Variants, so that the request can state the type of each.
        // Items of a string list are reduced to text, because their type is already fixed by the
        // list.
        if (parameter.type == AnyTypes) {
            request.addTypedList(parameter.name, parameter.itemName, items);
        } else {
            QStringList texts;
            for (const Variant& item : items)
                texts.append(item.toString());
            request.addList(parameter.name, parameter.itemName, texts);
        }
    }
    return request;
}

// The single point through which the operations reach the binding. Errors raised by the call are
// not caught here and pass to the caller of the public method.
SoapResponse ServiceSoap::Invocar(const QString& Operacion, const std::vector<Variant>& Valores)
{
    return FBinding->call(Peticion(Operacion, Valores));
}

// Sends the operation and reads its Boolean result. False means that the service answered
// something other than true; a reply without the result raises an error instead.
bool ServiceSoap::Logico(const QString& Operacion, const std::vector<Variant>& Valores)
{
    const SoapResponse response = Invocar(Operacion, Valores);
    const QString name = FInterfaz.operation(Operacion)->returnName;
    // Checked before the text is read, because missing text would otherwise compare as false and
    // hide an incomplete reply.
    if (!response.has(name))
        throw ESoapError(QStringLiteral("El servicio de flujos de trabajo no devolvió el resultado de %1").arg(Operacion));
    const QString text = response.text(name).trimmed();
    // XML Schema allows both "true" and "1" for a true Boolean. The comparison is exact after
    // trimming, so any other text, "True" included, reads as false.
    return text == u"true" || text == u"1";
}

// Gives the text content of the return element, with no check for its presence, since text results
// are declared optional in the table.
QString ServiceSoap::Texto(const QString& Operacion, const std::vector<Variant>& Valores)
{
    return Invocar(Operacion, Valores).text(FInterfaz.operation(Operacion)->returnName);
}

// Takes the markup of the return element instead of its text, because the answer is a schema with
// its data and the structure would be lost as plain text.
QString ServiceSoap::Esquema(const QString& Operacion, const std::vector<Variant>& Valores)
{
    return Invocar(Operacion, Valores).xml(FInterfaz.operation(Operacion)->returnName);
}

namespace {

// Wraps the items in one array Variant, so that a list takes a single place among the values and
// the count still matches the declared parameters. Peticion unwraps it again.
Variant lista(const QList<Variant>& items)
{
    return Variant::arrayOf(std::vector<Variant>(items.begin(), items.end()));
}

// The same for texts: each becomes a Variant here and is turned back into a string in Peticion.
Variant lista(const QStringList& items)
{
    std::vector<Variant> values;
    for (const QString& item : items)
        values.emplace_back(item);
    return Variant::arrayOf(std::move(values));
}

} // namespace

bool ServiceSoap::genNumeroDocumento(int CasCont)
{
    return Logico(QStringLiteral("genNumeroDocumento"), {CasCont});
}

bool ServiceSoap::genDocumento(int CodFluj, int CodProc)
{
    return Logico(QStringLiteral("genDocumento"), {CodFluj, CodProc});
}

// No result is declared for this operation, so the reply is dropped and a failure shows only as an
// exception. The same holds for the two signing calls and newDocumento.
void ServiceSoap::generarDocumento(int CasCont, int CodEmpr, double CodEmplLogin, double CodEmplSolicitante)
{
    Invocar(QStringLiteral("generarDocumento"), {CasCont, CodEmpr, CodEmplLogin, CodEmplSolicitante});
}

bool ServiceSoap::existsDocumento(int CasCont)
{
    return Logico(QStringLiteral("existsDocumento"), {CasCont});
}

void ServiceSoap::firmarDocumentoXML(const QString& rutaEPF, int CasCont, double CodEmplLogin,
                                     const QString& SegundaClave)
{
    Invocar(QStringLiteral("firmarDocumentoXML"), {rutaEPF, CasCont, CodEmplLogin, SegundaClave});
}

void ServiceSoap::firmarDocumento(int CasCont, double CodEmplLogin, const QString& SegundaClave)
{
    Invocar(QStringLiteral("firmarDocumento"), {CasCont, CodEmplLogin, SegundaClave});
}

void ServiceSoap::newDocumento(int CasCont, double CodEmplLogin)
{
    Invocar(QStringLiteral("newDocumento"), {CasCont, CodEmplLogin});
}

// Nine values go by position, and several neighbours share a type, so the compiler would not
// notice a swap. The order must be that of the table's entry.
bool ServiceSoap::newTarea(int CasCont, double CodEmplTransicion, int CodFluj, int CodProd, int CodEsta,
                           const QString& Observaciones, int CodEmpr, double CodEmpl, const QString& NroCont)
{
    return Logico(QStringLiteral("newTarea"),
                  {CasCont, CodEmplTransicion, CodFluj, CodProd, CodEsta, Observaciones, CodEmpr, CodEmpl, NroCont});
}

bool ServiceSoap::setTransicion(int CasCont, double CodEmplTransicion, int CodProd, int CodEsta,
                                const QString& Observaciones)
{
    return Logico(QStringLiteral("setTransicion"), {CasCont, CodEmplTransicion, CodProd, CodEsta, Observaciones});
}

// Each item keeps its own type on the way to the service, unlike in validarFuncionString, where
// the list is sent as plain strings.
bool ServiceSoap::validarFuncion(int CodigoFuncion, const ArrayOfAnyType& ParametrosEntrada)
{
    return Logico(QStringLiteral("validarFuncion"), {CodigoFuncion, lista(ParametrosEntrada)});
}

getMisTareasPendientesResult ServiceSoap::getMisTareasPendientes(double CodEmplTransicion, int pCodFluj)
{
    // The outer braces build the result type and the inner ones its base, which holds the schema
    // text.
    return {{Esquema(QStringLiteral("getMisTareasPendientes"), {CodEmplTransicion, pCodFluj})}};
}

getMisSolicitudesPendientesResult ServiceSoap::getMisSolicitudesPendientes(double CodEmplTransicion, int pCodFluj)
{
    return {{Esquema(QStringLiteral("getMisSolicitudesPendientes"), {CodEmplTransicion, pCodFluj})}};
}

getValidacionesProcesoResult ServiceSoap::getValidacionesProceso(int CodFluj, int CodProc, const QString& pEvento)
{
    return {{Esquema(QStringLiteral("getValidacionesProceso"), {CodFluj, CodProc, pEvento})}};
}

QString ServiceSoap::getSiguientesProcesosTarea(int CodEmpr, double CodEmplUsuario, int CasCont, int CodFluj,
                                                int CodProc)
{
    return Texto(QStringLiteral("getSiguientesProcesosTarea"), {CodEmpr, CodEmplUsuario, CasCont, CodFluj, CodProc});
}

QString ServiceSoap::CalcularDatos(int CodigoCalculo, const ArrayOfAnyType& ParametrosEntrada)
{
    return Texto(QStringLiteral("CalcularDatos"), {CodigoCalculo, lista(ParametrosEntrada)});
}

QString ServiceSoap::getValidacionesQuivera(int CodFluj, int CodProc, const QString& pEvento)
{
    return Texto(QStringLiteral("getValidacionesQuivera"), {CodFluj, CodProc, pEvento});
}

bool ServiceSoap::validarFuncionString(double CodEmplTransicion, int CodigoFuncion,
                                       const ArrayOfString& ParametrosEntrada)
{
    return Logico(QStringLiteral("validarFuncionString"), {CodEmplTransicion, CodigoFuncion, lista(ParametrosEntrada)});
}

// Returns a service ready for calls. A binding given by the caller stays shared with it, so the
// settings and address made here are seen there too.
std::shared_ptr<ServiceSoap> GetServiceSoap(bool UseWSDL, const QString& Addr, std::shared_ptr<SoapBinding> HTTPRIO)
{
    QString address = Addr;
    // Only the default address gets the "?WSDL" ending. An address given by the caller is used as
    // it stands, so with UseWSDL it must already point to the description.
    if (address.isEmpty())
        address = ServiceSoap::ServidorPredeterminado() + QStringLiteral("/WSWF/Service.asmx") +
                  (UseWSDL ? QStringLiteral("?WSDL") : QString());
    std::shared_ptr<SoapBinding> binding = HTTPRIO ? std::move(HTTPRIO) : std::make_shared<SoapBinding>();
    // Replaces the settings of a binding that was passed in, so the caller's own HTTP settings do
    // not survive this call.
    binding->setSettings(ServiceSoap::AjustesHttp());
    if (UseWSDL) {
        binding->setWsdlLocation(address);
        binding->setService(QStringLiteral("Service"));
        binding->setPort(QStringLiteral("ServiceSoap"));
    } else {
        binding->setUrl(address);
    }
    return std::make_shared<ServiceSoap>(std::move(binding));
}
