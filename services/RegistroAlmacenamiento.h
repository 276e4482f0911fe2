#pragma once

#include "platform/net/SoapInterfaceInfo.h"
#include "platform/net/SoapTypeInfo.h"

#include <QList>
#include <QString>

// The registration rules both document-storage interfaces share: document-style messages in
// utf-8, the SOAP action "<namespace>/<interface>/<operation>", return elements "<operation>Result"
// (optional; byte arrays also nillable; results qualified by the data-contract namespace), every
// parameter nillable and the key parameter qualified, and their common result type.
class RegistroAlmacenamiento {
public:
    // Functions, not constants: the units register while the library loads, in no set order.
    static QString EspacioContrato();
    static QString Salida();
    static QString Bytes();

    static SoapInterfaceInfo Interfaz(const QString& Nombre, const QString& Guid, const QString& EspacioNombres,
                                      QList<SoapInterfaceInfo::Operation> Operaciones);
    // Parameters are given as name and type.
    static SoapInterfaceInfo::Operation Operacion(const QString& Nombre,
                                                  const QList<std::pair<QString, QString>>& Parametros,
                                                  const QString& Resultado);
    // A parameter passed in and out (a whole message object).
    static SoapInterfaceInfo::Operation OperacionEntradaSalida(const QString& Nombre, const QString& Tipo);
    // The complex type (class with a final 2, XML name without it) and its element class.
    static void RegistrarPar(const QString& Clase, const QList<SoapTypeInfo::Property>& Propiedades);
    static void RegistrarSalida();
};
