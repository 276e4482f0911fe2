#pragma once

#include "platform/core/Variant.h"
#include "platform/net/HttpSettings.h"
#include "platform/net/SoapInterfaceInfo.h"
#include "services/ServiceSoapResults.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class SoapBinding;
class SoapRequest;
class SoapResponse;

using ArrayOfAnyType = QList<Variant>;
using ArrayOfString = QStringList;

// The suite's workflow web service, SOAP 1.1 document/literal: its seventeen operations as the
// service declares them. Parameter and return element names, item names and which results may
// be absent come from the interface's registration, made once when the library is loaded. A
// transport failure or a SOAP Fault raises ESoapError; an absent optional result is the empty
// value, an absent required one an error.
class ServiceSoap {
public:
    explicit ServiceSoap(std::shared_ptr<SoapBinding> Binding);

    bool genNumeroDocumento(int CasCont);
    bool genDocumento(int CodFluj, int CodProc);
    void generarDocumento(int CasCont, int CodEmpr, double CodEmplLogin, double CodEmplSolicitante);
    bool existsDocumento(int CasCont);
    void firmarDocumentoXML(const QString& rutaEPF, int CasCont, double CodEmplLogin, const QString& SegundaClave);
    void firmarDocumento(int CasCont, double CodEmplLogin, const QString& SegundaClave);
    void newDocumento(int CasCont, double CodEmplLogin);
    bool newTarea(int CasCont, double CodEmplTransicion, int CodFluj, int CodProd, int CodEsta,
                  const QString& Observaciones, int CodEmpr, double CodEmpl, const QString& NroCont);
    bool setTransicion(int CasCont, double CodEmplTransicion, int CodProd, int CodEsta, const QString& Observaciones);
    bool validarFuncion(int CodigoFuncion, const ArrayOfAnyType& ParametrosEntrada);
    getMisTareasPendientesResult getMisTareasPendientes(double CodEmplTransicion, int pCodFluj);
    getMisSolicitudesPendientesResult getMisSolicitudesPendientes(double CodEmplTransicion, int pCodFluj);
    getValidacionesProcesoResult getValidacionesProceso(int CodFluj, int CodProc, const QString& pEvento);
    QString getSiguientesProcesosTarea(int CodEmpr, double CodEmplUsuario, int CasCont, int CodFluj, int CodProc);
    QString CalcularDatos(int CodigoCalculo, const ArrayOfAnyType& ParametrosEntrada);
    QString getValidacionesQuivera(int CodFluj, int CodProc, const QString& pEvento);
    bool validarFuncionString(double CodEmplTransicion, int CodigoFuncion, const ArrayOfString& ParametrosEntrada);

    const std::shared_ptr<SoapBinding>& Binding() const { return FBinding; }

    // The interface's registration, under the namespace of the settings.
    static SoapInterfaceInfo Registro();
    // Settings of the service (environment of the module): its namespace, the base address of
    // the workflow server's default host, and the HTTP settings of every binding.
    static QString EspacioNombres();
    static QString ServidorPredeterminado();
    static HttpSettings AjustesHttp();

private:
    SoapRequest Peticion(const QString& Operacion, const std::vector<Variant>& Valores) const;
    SoapResponse Invocar(const QString& Operacion, const std::vector<Variant>& Valores);
    bool Logico(const QString& Operacion, const std::vector<Variant>& Valores);
    QString Texto(const QString& Operacion, const std::vector<Variant>& Valores);
    QString Esquema(const QString& Operacion, const std::vector<Variant>& Valores);

    std::shared_ptr<SoapBinding> FBinding;
    SoapInterfaceInfo FInterfaz;
};

// Binds the service to an address: the given one, or the default path "/WSWF/Service.asmx" on the
// default host (with "?WSDL" when UseWSDL is set); through the given binding or a new one. With
// UseWSDL the address is the service description, whose service "Service" and port
// "ServiceSoap" give the endpoint.
std::shared_ptr<ServiceSoap> GetServiceSoap(bool UseWSDL = false, const QString& Addr = QString(),
                                            std::shared_ptr<SoapBinding> HTTPRIO = nullptr);
