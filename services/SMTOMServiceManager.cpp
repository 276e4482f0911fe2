/*
 * Describes the MTOM storage interface and its message, key and information types to the registry
 * while static objects are initialised. operaciones builds the list of operations, and the
 * initialiser of Registrado registers the interface and then the types those operations name.
 * Operations, properties and types are tied together by name alone, so a misspelt type name would
 * still compile. The rules shared with the other storage interface come from
 * RegistroAlmacenamiento.
 */
#include "services/SMTOMServiceManager.h"

#include "platform/net/SoapRegistry.h"
#include "services/RegistroAlmacenamiento.h"

namespace {

using R = RegistroAlmacenamiento;

// These four must stay above Registrado: objects of one unit are initialised in the order they are
// written, and its lambda reads them. Defined below it, they would be used before they were
// constructed.
const QString Integer = QStringLiteral("Integer");
const QString Int64 = QStringLiteral("Int64");
const QString String = QStringLiteral("string");
const QString Servicio = QStringLiteral("Corvane.MTOM.Documentation");

// Integers are not nillable, unlike the strings texto makes. The type can be replaced for wider
// numbers, as IDENTIFICACION_EMPLEADO does with Int64.
SoapTypeInfo::Property entero(const QString& name, const QString& type = Integer)
{
    return {name, type, true, false, {}};
}

// The element is given when the XML name differs from the property name: FILE_ is registered with
// the element FILE.
SoapTypeInfo::Property texto(const QString& name, const QString& element = QString())
{
    return {name, String, true, true, element};
}

// The operations come in three shapes: a whole message passed in and out, a plain parameter list
// that may be empty, and a single key parameter.
QList<SoapInterfaceInfo::Operation> operaciones()
{
    const QString bytes = R::Bytes();
    const QString salida = R::Salida();
    // For operations without parameters, which differ only in name and result.
    const auto sin = [](const char* name, const QString& result) {
        return R::Operacion(QLatin1String(name), {}, result);
    };
    // The parameter name is fixed because Operacion recognises the key by the text P_KEY_FILE;
    // under another name it would not be marked as qualified.
    const auto con = [](const char* name, const char* type, const QString& result) {
        return R::Operacion(QLatin1String(name), {{QStringLiteral("P_KEY_FILE"), QLatin1String(type)}}, result);
    };
    const QList<std::pair<QString, QString>> objeto{{QStringLiteral("P_ObjectFileSOAP"), bytes}};
    // Several names appear twice: GetFileNameFromDataBase takes nothing, while
    // GetFileNameFromDataBaseW takes a T_KEY_FILE2. The two are separate operations, so a change
    // to one does not reach the other.
    return {
        R::OperacionEntradaSalida(QStringLiteral("LoadFileOnNativeStorage"), QStringLiteral("ObjectFileMTOM")),
        R::Operacion(QStringLiteral("LoadFileOnNativeStorageQuivera"), objeto, salida),
        R::Operacion(QStringLiteral("MigrateFileOnNativeStorage"), objeto, salida),
        sin("ViewListOfAttachments", salida),
        sin("GetFileFromNativeStorage", bytes),
        sin("DropFileOnNativeStorage", salida),
        sin("DropAllFilesOnNativeStorage", salida),
        sin("CreateItemsAppSettings", salida),
        R::Operacion(QStringLiteral("SetDBConnectionAppSettings"),
                     {{QStringLiteral("CONN"), String}, {QStringLiteral("PROVIDER"), String}}, salida),
        R::Operacion(QStringLiteral("SetImpersonationAppSettings"),
                     {{QStringLiteral("USER"), String}, {QStringLiteral("PASSWORD"), String},
                      {QStringLiteral("DOMAIN"), String}},
                     salida),
        sin("IsServiceOnline", salida),
        R::OperacionEntradaSalida(QStringLiteral("LoadFileInServer"), QStringLiteral("ObjectFileSOAP")),
        sin("GetFileUploadFromDataBase", bytes),
        sin("DeleteFileOnDataBase", salida),
        sin("DeleteAllFileOnDataBase", salida),
        sin("GetFileNameFromDataBase", salida),
        con("GetFileNameFromGuidW", "T_KEY_HEADER_ATACHMENT2", salida),
        con("GetFileNameFromDataBaseW", "T_KEY_FILE2", salida),
        con("GetFileUploadFromDataBaseW", "T_KEY_FILE2", bytes),
        con("DeleteFileOnDataBaseW", "T_KEY_FILE2", salida),
        con("DropFileOnNativeStorageW", "T_KEY_DETAIL_ATACHMENT2", salida),
        con("GetFileFromNativeStorageW", "T_KEY_DETAIL_ATACHMENT2", bytes),
        con("GetFileFromStorageGUID", "T_KEY_HEADER_ATACHMENT2", bytes),
        con("ViewListOfAttachmentsW", "T_KEY_HEADER_ATACHMENT2", salida),
    };
}

// Registers a message under its own name and the service's namespace, with no element class beside
// it; RegistrarPar, in contrast, makes two entries in the data-contract namespace. The info
// argument is the type of InfoFile, the property whose type differs between the two messages.
void registrarMensaje(const QString& clase, const QString& info)
{
    QList<SoapTypeInfo::Property> properties{{QStringLiteral("InfoFile"), info, true, true, {}},
                                             {QStringLiteral("InfoMessage"), R::Salida(), true, false, {}},
                                             {QStringLiteral("ObjectFile"), R::Bytes(), true, true, {}}};
    // Only this message carries options, so ObjectFileMTOM ends with three properties and
    // ObjectFileSOAP with four. The test is on the class name, so renaming the message would
    // silently drop the property.
    if (clase == u"ObjectFileSOAP")
        properties.append({QStringLiteral("OptionsFile"), QStringLiteral("T_OPTIONS"), true, false, {}});
    SoapRegistry::registerType({clase, clase, Servicio, {}, properties, {}});
}

// Made once when the library is loaded: the interface, then its types in the service's order.
[[maybe_unused]] const bool Registrado = [] {
    // The operations already name ObjectFileMTOM, T_KEY_FILE2 and others that are registered only
    // further down; at this point they are just text.
    SoapRegistry::registerInterface(R::Interfaz(QStringLiteral("IMTOMServiceManager"),
                                                QStringLiteral("{2E7578E5-D34D-D431-3269-6611298C3921}"), Servicio,
                                                operaciones()));
    // Names T_FILE_DATABASE2 as the type of InfoFile before that type is registered below.
    registrarMensaje(QStringLiteral("ObjectFileMTOM"), QStringLiteral("T_FILE_DATABASE2"));
    R::RegistrarPar(QStringLiteral("T_KEY_HEADER_ATACHMENT2"), {entero(QStringLiteral("EMPRESA")), texto(QStringLiteral("GUID"))});
    R::RegistrarPar(QStringLiteral("T_KEY_FILE2"),
                    {entero(QStringLiteral("CODIGO_EMPLEADO")), entero(QStringLiteral("CODIGO_EMPRESA")),
                     texto(QStringLiteral("CODIGO_PROGRAMA")), entero(QStringLiteral("IDFLUJO")),
                     entero(QStringLiteral("REGISTRO"))});
    R::RegistrarSalida();
    R::RegistrarPar(QStringLiteral("T_FILE_DATABASE2"),
                    {entero(QStringLiteral("EMPRESA")), texto(QStringLiteral("FILE_"), QStringLiteral("FILE")),
                     texto(QStringLiteral("GUID")), texto(QStringLiteral("LLAVE")), texto(QStringLiteral("PROGRAMA")),
                     texto(QStringLiteral("TABLA")), entero(QStringLiteral("Tipo"))});
    // Unlike the header key, which pairs EMPRESA with a GUID text, this key consists of integers
    // only.
    R::RegistrarPar(QStringLiteral("T_KEY_DETAIL_ATACHMENT2"), {entero(QStringLiteral("DETAIL")),
                                                                entero(QStringLiteral("EMPRESA")),
                                                                entero(QStringLiteral("HEADER"))});
    // An enumeration: it has a list of value names in place of properties. It is registered
    // directly because its name has no final 2, and RegistrarPar would cut it to T_OPTION.
    SoapRegistry::registerType({QStringLiteral("T_OPTIONS"), QStringLiteral("T_OPTIONS"), R::EspacioContrato(), {}, {},
                                {QStringLiteral("SaveAll"), QStringLiteral("SaveToData"),
                                 QStringLiteral("SaveToDataFile"), QStringLiteral("SaveToDataService"),
                                 QStringLiteral("SaveToFile"), QStringLiteral("SaveToFileService"),
                                 QStringLiteral("SaveToService")}});
    registrarMensaje(QStringLiteral("ObjectFileSOAP"), QStringLiteral("T_INFO_FILE2"));
    // Both FECHA_ properties are registered as strings, so their date format is not fixed by the
    // type.
    R::RegistrarPar(QStringLiteral("T_INFO_FILE2"),
                    {entero(QStringLiteral("CODIGO_EMPRESA")), texto(QStringLiteral("CODIGO_MODULO")),
                     texto(QStringLiteral("CODIGO_PROGRAMA")), texto(QStringLiteral("EXTENSION")),
                     texto(QStringLiteral("FECHA_DIGITALIZACION")), texto(QStringLiteral("FECHA_PRODUCCION")),
                     entero(QStringLiteral("IDENTIFICACION_EMPLEADO"), Int64), texto(QStringLiteral("IP")),
                     texto(QStringLiteral("MAQUINA")), texto(QStringLiteral("NOMBRE_ARCHIVO")),
                     texto(QStringLiteral("NOMBRE_PRESENTACION")), entero(QStringLiteral("NUMERO_FOLIOS")),
                     entero(QStringLiteral("REGISTRO")), entero(QStringLiteral("TIPO_DOCUMENTO")),
                     texto(QStringLiteral("USUARIO"))});
    return true;
}();

} // namespace
