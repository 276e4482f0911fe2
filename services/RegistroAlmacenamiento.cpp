/*
 * Builds the descriptions of SOAP interfaces, operations and types that the two storage units hand
 * to SoapRegistry. Interfaz, Operacion and OperacionEntradaSalida only fill and return values,
 * while RegistrarPar and RegistrarSalida write to the registry themselves. Types are referred to
 * by name, so a name given to an operation must match the one its type is registered under.
 */
#include "services/RegistroAlmacenamiento.h"

#include "platform/net/SoapRegistry.h"

QString RegistroAlmacenamiento::EspacioContrato()
{
    return QStringLiteral("http://schemas.datacontract.org/2004/07/MTOMServiceManager");
}

QString RegistroAlmacenamiento::Salida()
{
    return QStringLiteral("T_SALIDA2");
}

QString RegistroAlmacenamiento::Bytes()
{
    return QStringLiteral("TByteDynArray");
}

SoapInterfaceInfo RegistroAlmacenamiento::Interfaz(const QString& Nombre, const QString& Guid,
                                                   const QString& EspacioNombres,
                                                   QList<SoapInterfaceInfo::Operation> Operaciones)
{
    SoapInterfaceInfo info;
    info.name = Nombre;
    info.guid = Guid;
    info.nameSpace = EspacioNombres;
    info.soapActionPattern = EspacioNombres + u'/' + Nombre + QStringLiteral("/%operationName%");
    info.operations = std::move(Operaciones);
    return info;
}

SoapInterfaceInfo::Operation RegistroAlmacenamiento::Operacion(const QString& Nombre,
                                                               const QList<std::pair<QString, QString>>& Parametros,
                                                               const QString& Resultado)
{
    SoapInterfaceInfo::Operation operation;
    operation.name = Nombre;
    for (const auto& [name, type] : Parametros)
        operation.parameters.append({name, type, true, false, true, name == u"P_KEY_FILE", {}});
    operation.resultType = Resultado;
    // An empty Resultado leaves the return fields at their defaults. Otherwise Bytes() gives a
    // nillable return, Salida() a qualified one, and another type such as Integer neither.
    if (!Resultado.isEmpty()) {
        operation.returnName = Nombre + QStringLiteral("Result");
        operation.returnOptional = true;
        operation.returnNillable = Resultado == Bytes();
        operation.returnQualified = Resultado == Salida();
    }
    return operation;
}

SoapInterfaceInfo::Operation RegistroAlmacenamiento::OperacionEntradaSalida(const QString& Nombre, const QString& Tipo)
{
    SoapInterfaceInfo::Operation operation;
    operation.name = Nombre;
    operation.parameters.append({QStringLiteral("parameters"), Tipo, false, true, false, false, {}});
    return operation;
}

void RegistroAlmacenamiento::RegistrarPar(const QString& Clase, const QList<SoapTypeInfo::Property>& Propiedades)
{
    // Cuts the last character whatever it is: T_SALIDA2 becomes T_SALIDA, but a class name without
    // the final 2 would lose a letter of its own.
    const QString element = Clase.chopped(1);
    SoapRegistry::registerType({Clase, element, EspacioContrato(), {}, Propiedades, {}});
    // The element class has no properties of its own; it points back to Clase, which holds them.
    SoapRegistry::registerType({element, element, EspacioContrato(), Clase, {}, {}});
}

// Both storage units call this, so the pair is handed to the registry once by each.
void RegistroAlmacenamiento::RegistrarSalida()
{
    RegistrarPar(Salida(), {{QStringLiteral("CODIGO_SALIDA"), QStringLiteral("Integer"), true, false, {}},
                          {QStringLiteral("DESCRIPCION_SALIDA"), QStringLiteral("string"), true, true, {}}});
}
