/*
 * Checks the SOAP client that GetServiceSoap returns, mostly against a local SoapPeer that records
 * the requests it receives and whose answers a test can change with answer. A test calls an
 * operation, then reads the recorded body through leer or looks at the result or error it got.
 * Time limits, addresses and certificates are set through environment variables held by
 * ScopedEnvironment, so each lasts until its scope ends. The remaining tests look at the binding,
 * the address rules and the registered description of the interface without needing the peer.
 */
#include "platform/net/ESoapFault.h"
#include "platform/net/HttpClient.h"
#include "platform/net/SoapBinding.h"
#include "platform/net/SoapRegistry.h"
#include "platform/net/SoapRequest.h"
#include "services/ServiceSoap.h"
#include "tests/peers/SoapPeer.h"
#include "tests/peers/TestCertificates.h"
#include "tests/support/ScopedEnvironment.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

const QString Espacio = QStringLiteral("http://tempuri.org/");

// The operation element of a request body: its namespace and its children (name, text) in order.
struct Cuerpo {
    QString operacion;
    QString espacio;
    QList<std::pair<QString, QString>> hijos;
    // The elements nested inside the children, as "name=text". All the children share this one
    // list, so it does not say which of them an item came from.
    QStringList items;
};

// Walks the body once, front to back. A parameter with plain text ends up in hijos with that text;
// the elements of a list parameter go to items, and the parameter itself stays in hijos without
// their text. So <P><string>a</string><string>b</string></P> gives the child (P, "") and the items
// "string=a" and "string=b".
Cuerpo leer(const QByteArray& body)
{
    Cuerpo cuerpo;
    QXmlStreamReader xml(body);
    // The empty loop steps down through the wrappers and stops on the first element with another
    // name, which is taken as the operation.
    while (xml.readNextStartElement() && (xml.name() == u"Envelope" || xml.name() == u"Body")) {
    }
    cuerpo.operacion = xml.name().toString();
    cuerpo.espacio = xml.namespaceUri().toString();
    while (xml.readNextStartElement()) {
        const QString nombre = xml.name().toString();
        QString texto;
        // The name is compared as well because readElementText leaves the reader on the end of a
        // nested item; without it the loop would stop after the first item. It also means that an
        // item must not have the name of its parameter.
        while (!xml.isEndElement() || xml.name() != nombre) {
            xml.readNext();
            // The reader may deliver one text in several pieces, so they are joined.
            if (xml.isCharacters())
                texto += xml.text();
            if (xml.isStartElement()) {
                const QString item = xml.name().toString();
                cuerpo.items.append(item + u'=' + xml.readElementText());
            }
        }
        cuerpo.hijos.append({nombre, texto});
    }
    return cuerpo;
}

// Each test has a peer of its own, so neither the requests received nor the answers set carry over
// to the next.
class ServiceSoapTest : public ::testing::Test {
protected:
    std::shared_ptr<ServiceSoap> servicio() { return GetServiceSoap(false, peer.url()); }
    Cuerpo unico(const QString& operacion)
    {
        // The size check does not stop the test, so an empty Cuerpo is returned when nothing came,
        // instead of taking the first of an empty list. More than one request for the operation
        // also fails the check.
        const QList<ReceivedSoapRequest> recibidos = peer.requestsFor(operacion);
        EXPECT_EQ(recibidos.size(), 1);
        return recibidos.isEmpty() ? Cuerpo{} : leer(recibidos.first().body);
    }

    SoapPeer peer;
};

// The destinations and a new task travel as document/literal: the operation under the service's
// namespace, the parameters in the declared order with their names, and the default action.
TEST_F(ServiceSoapTest, DestinationsAndANewTaskSendTheirEnvelopeAndAction)
{
    auto soap = servicio();
    EXPECT_EQ(soap->getSiguientesProcesosTarea(1, 7001, 0, 1, 0), QStringLiteral("20|x|1|Revisión de jefatura,30|x|2|Aprobación"));
    EXPECT_TRUE(soap->newTarea(15, 7001, 1, 20, 1, QStringLiteral("Revisar <ya> & \"firmar\""), 1, 1234.5, QStringLiteral("C-01")));

    const QList<ReceivedSoapRequest> enviados = peer.requests();
    // Stops the test here if a request is missing, since both are indexed below.
    ASSERT_EQ(enviados.size(), 2);
    // The double quotes belong to the expected header value.
    EXPECT_EQ(enviados[0].action, QStringLiteral("\"http://tempuri.org/getSiguientesProcesosTarea\""));
    EXPECT_EQ(enviados[1].action, QStringLiteral("\"http://tempuri.org/newTarea\""));
    const Cuerpo destinos = leer(enviados[0].body);
    EXPECT_EQ(destinos.operacion, QStringLiteral("getSiguientesProcesosTarea"));
    EXPECT_EQ(destinos.espacio, Espacio);
    const QList<std::pair<QString, QString>> esperados{{"CodEmpr", "1"}, {"CodEmplUsuario", "7001"}, {"CasCont", "0"},
                                                       {"CodFluj", "1"}, {"CodProc", "0"}};
    EXPECT_EQ(destinos.hijos, esperados);
    // The whole list is compared, so a swapped, missing or extra parameter fails. The reader
    // undoes the XML escaping, which is why the remarks appear here with their plain < and &. The
    // number must travel with a point, as 1234.5.
    const QList<std::pair<QString, QString>> tarea{
        {"CasCont", "15"}, {"CodEmplTransicion", "7001"}, {"CodFluj", "1"}, {"CodProd", "20"}, {"CodEsta", "1"},
        {"Observaciones", "Revisar <ya> & \"firmar\""}, {"CodEmpr", "1"}, {"CodEmpl", "1234.5"}, {"NroCont", "C-01"}};
    EXPECT_EQ(leer(enviados[1].body).hijos, tarea);
}

TEST_F(ServiceSoapTest, AValidationWithThreeValuesSendsThreeStringItems)
{
    // The null text in the middle must travel as an empty item; if it were dropped, O'Hara would
    // move from third place to second.
    EXPECT_TRUE(servicio()->validarFuncionString(7001, 12, {QStringLiteral("I|7001"), QString(), QStringLiteral("O'Hara")}));
    // Read before the second call below, because unico accepts exactly one request for the
    // operation.
    const Cuerpo cuerpo = unico(QStringLiteral("validarFuncionString"));
    EXPECT_EQ(cuerpo.items, QStringList({"string=I|7001", "string=", "string=O'Hara"}));
    peer.answer({{"validarFuncionString", false}});
    EXPECT_FALSE(servicio()->validarFuncionString(7001, 12, {}));
}

// The variant lists travel as "anyType" items, each with its schema type, which the peer checks
// against the value. (Its validator takes no xsi:type of int, which an integer item is given.)
TEST_F(ServiceSoapTest, AVariantListSendsTypedAnyTypeItems)
{
    EXPECT_EQ(servicio()->CalcularDatos(4, {Variant(QStringLiteral("O'Hara")), Variant(2.5), Variant(true)}), QString());
    const QList<ReceivedSoapRequest> recibidos = peer.requestsFor(QStringLiteral("CalcularDatos"));
    ASSERT_EQ(recibidos.size(), 1);
    QXmlStreamReader xml(recibidos.first().body);
    QStringList items;
    // Read without leer, which drops attributes. The type attribute is looked up by its namespace,
    // so its prefix does not matter, but the value is compared as written, "xsd:" included.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"anyType") {
            const QString tipo =
                xml.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("type")).toString();
            items << tipo + u'=' + xml.readElementText();
        }
    EXPECT_EQ(items, QStringList({"xsd:string=O'Hara", "xsd:double=2.5", "xsd:boolean=true"}));
    // This request is built and its text inspected without being sent, so the peer's validator
    // does not see the integer.
    SoapRequest entero(Espacio, QStringLiteral("CalcularDatos"));
    entero.addTypedList(QStringLiteral("ParametrosEntrada"), QStringLiteral("anyType"), {Variant(7)});
    EXPECT_TRUE(entero.envelope().contains("<anyType xsi:type=\"xsd:int\">7</anyType>"));
}

// The service may leave out the optional results: no destinations, no validations; a Boolean
// result it leaves out is no answer at all.
TEST_F(ServiceSoapTest, AnAbsentResultReadsEmptyUnlessItIsRequired)
{
    // A JSON null makes the peer leave the result element out, which differs from sending it
    // empty.
    peer.answer({{"getSiguientesProcesosTarea", QJsonValue()}, {"getValidacionesQuivera", QJsonValue()},
                 {"existsDocumento", QJsonValue()}});
    auto soap = servicio();
    EXPECT_EQ(soap->getSiguientesProcesosTarea(1, 7001, 0, 1, 0), QString());
    EXPECT_EQ(soap->getValidacionesQuivera(1, 10, QStringLiteral("B")), QString());
    // An empty text can stand for a missing text, but false would be a real answer, so the call
    // raises an error instead.
    EXPECT_THROW(soap->existsDocumento(15), ESoapError);
}

TEST_F(ServiceSoapTest, ASoapFaultIsRaisedWithItsText)
{
    peer.answer({{"fault", QJsonArray{"setTransicion"}}});
    try {
        servicio()->setTransicion(1001, 7001, 30, 2, QStringLiteral("ok"));
        // FAIL records the failure and returns; it marks the case where the call comes back
        // without an error.
        FAIL() << "no fault";
    } catch (const ESoapFault& fault) {
        EXPECT_EQ(fault.message(), QStringLiteral("Fallo de prueba en setTransicion"));
        // Just the end is compared, since the code may carry a namespace prefix, as in
        // "soap:Server".
        EXPECT_TRUE(fault.faultCode().endsWith(QStringLiteral("Server")));
    }
}

TEST_F(ServiceSoapTest, AnAnswerWithStatus500AndNoFaultIsAFailedCall)
{
    peer.answer({{"status500", QJsonArray{"setTransicion"}}});
    try {
        servicio()->setTransicion(1001, 7001, 30, 2, QStringLiteral("ok"));
        FAIL() << "a failed call went through";
    } catch (const ESoapFault&) {
        // Caught ahead of ESoapError so that a fault is reported as the wrong outcome and not
        // compared as a general failure.
        FAIL() << "no Fault was sent";
    } catch (const ESoapError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("El servicio web respondió con el estado HTTP 500 sin indicar la falla"));
    }
}

TEST_F(ServiceSoapTest, ACallThatGetsNoAnswerInTimeFails)
{
    // The limit is one second and the peer waits four, so the answer cannot arrive in time.
    const ScopedEnvironment espera("VORLIX_WF_TIMEOUT", QByteArray("1"));
    peer.answer({{"delay", QJsonObject{{"genDocumento", 4}}}});
    QElapsedTimer reloj;
    reloj.start();
    try {
        servicio()->genDocumento(1, 20);
        FAIL() << "no time-out";
    } catch (const ESoapError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("El servicio web no respondió en 1 segundos"));
    }
    // The bound lies between the limit of 1000 ms and the delay of 4000 ms: staying under it shows
    // that the call gave up by itself and did not wait for the peer, with 2500 ms to spare for a
    // slow machine.
    EXPECT_LT(reloj.elapsed(), 3500);
}

TEST_F(ServiceSoapTest, TheSchemaResultsKeepTheirXml)
{
    peer.answer({{"getMisTareasPendientes", "<Tareas><Tarea>1001</Tarea></Tareas>"}});
    const getMisTareasPendientesResult tareas = servicio()->getMisTareasPendientes(7001, 1);
    // Looks for a fragment, so the markup around it may vary.
    EXPECT_TRUE(tareas.schema.contains(QStringLiteral("<Tarea>1001</Tarea>"))) << tareas.schema.toStdString();
}

// No operation is called, so what is checked is how the binding is filled in. Without the
// description it gets a url and no description location; with it, the location, service and port
// are set and the url stays empty.
TEST(GetServiceSoapTest, WithoutAnAddressItBindsTheDefaultPathOrItsDescription)
{
    const ScopedEnvironment servidor("VORLIX_WF_SERVER", QByteArray("https://wf.vorlix.example"));
    auto directo = GetServiceSoap(false);
    EXPECT_EQ(directo->Binding()->url(), QStringLiteral("https://wf.vorlix.example/WSWF/Service.asmx"));
    EXPECT_TRUE(directo->Binding()->wsdlLocation().isEmpty());
    auto binding = std::make_shared<SoapBinding>();
    auto descrito = GetServiceSoap(true, QString(), binding);
    // Compares pointers: the caller's binding itself is used, not a copy, so the checks below can
    // read it directly.
    EXPECT_EQ(descrito->Binding(), binding);
    EXPECT_EQ(binding->wsdlLocation(), QStringLiteral("https://wf.vorlix.example/WSWF/Service.asmx?WSDL"));
    EXPECT_EQ(binding->service(), QStringLiteral("Service"));
    EXPECT_EQ(binding->port(), QStringLiteral("ServiceSoap"));
    EXPECT_TRUE(binding->url().isEmpty());
}

// Through the description the endpoint is the address of port ServiceSoap of service Service.
TEST_F(ServiceSoapTest, TheDescriptionNamesTheEndpoint)
{
    auto soap = GetServiceSoap(true, peer.url() + QStringLiteral("?wsdl"));
    EXPECT_TRUE(soap->genDocumento(1, 20));
    // The endpoint comes without the "?wsdl" of the address given above.
    EXPECT_EQ(soap->Binding()->endpoint(), peer.url());
    // The description has to be fetched before the operation can be posted, so the first request
    // is a GET.
    EXPECT_EQ(peer.requests().first().method, QStringLiteral("GET"));
}

// Plain HTTP only reaches this machine or a host the settings name; an address that is neither
// is refused before anything is sent, and so is a scheme other than http and https.
TEST(ServiceSoapAddressTest, PlainHttpGoesOnlyToLoopbackOrNamedHosts)
{
    // The flag tells whether the address may be tried. Both outcomes raise ESoapError, so the
    // message tells them apart: a refused connection means that the address passed the check, and
    // its absence means that the address was turned down.
    const std::vector<std::pair<const char*, bool>> casos{
        {"http://wf.vorlix.example/WSWF/Service.asmx", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/WSWF/Service.asmx", false},
        {"http://localhost:1/WSWF/Service.asmx", true},
        {"http://[::1]:1/WSWF/Service.asmx", true},
    };
    for (const auto& [direccion, permitida] : casos) {
        try {
            GetServiceSoap(false, QLatin1String(direccion))->genDocumento(1, 1);
            // Reached when a call succeeds, which none of the addresses should allow; it ends the
            // test, while a wrong message lets the other cases run.
            FAIL() << direccion;
        } catch (const ESoapError& error) {
            // A permitted address fails only because nothing listens there.
            EXPECT_EQ(error.message().contains(QStringLiteral("no acepta la conexión")), permitida)
                << direccion << ": " << error.message().toStdString();
        }
    }
    // The first address of the table names this host and is refused without the setting. The list
    // is split at commas, the space after one is ignored, and capitals in the host do not matter:
    // WF.vorlix.example matches wf.vorlix.example.
    const ScopedEnvironment nombrados("VORLIX_WF_PLAIN_HOSTS", QByteArray("otro.example, wf.vorlix.example"));
    // Checks the address directly, so no connection is attempted.
    EXPECT_NO_THROW(HttpClient::checkAddress(QStringLiteral("http://WF.vorlix.example/x"), ServiceSoap::AjustesHttp()));
}

TEST(ServiceSoapTlsTest, AnHttpsPeerIsVerified)
{
    TestCertificates certificados;
    if (!certificados.available())
        GTEST_SKIP() << "the openssl tool is missing";
    SoapPeer peer({Espacio, certificados.serverCertificate(), certificados.serverKey()});
    // Without the CA file the peer's certificate is not accepted; the same call passes in the
    // block below once the file is set.
    EXPECT_THROW(GetServiceSoap(false, peer.url())->genDocumento(1, 20), ESoapError);
    {
        const ScopedEnvironment ca("VORLIX_WF_CAFILE", certificados.caFile().toUtf8());
        EXPECT_TRUE(GetServiceSoap(false, peer.url())->genDocumento(1, 20));
    }
    SoapPeer extrano({Espacio, certificados.strangerCertificate(), certificados.strangerKey()});
    // Set again because the earlier setting ended with its block. With the CA in place, the
    // refusal cannot be put down to the file being absent.
    const ScopedEnvironment ca("VORLIX_WF_CAFILE", certificados.caFile().toUtf8());
    try {
        GetServiceSoap(false, extrano.url())->genDocumento(1, 20);
        FAIL() << "a certificate for another host was taken";
    } catch (const ESoapError& error) {
        // One message covers both an unknown issuer and a name that does not match, so it does not
        // show which of the two was found.
        EXPECT_EQ(error.message(),
                  QStringLiteral("El certificado del servicio web no es de confianza o no corresponde a su nombre"));
    }
}

// The interface is registered when the library loads: its namespace, the default action rule,
// the return elements and which of them may be absent, and the item names of the lists.
TEST(ServiceSoapRegistrationTest, TheInterfaceAndItsTypesAreRegistered)
{
    const std::optional<SoapInterfaceInfo> info = SoapRegistry::interfaceNamed(QStringLiteral("ServiceSoap"));
    // Stops the test before info is dereferenced.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->nameSpace, Espacio);
    EXPECT_EQ(info->encoding, QStringLiteral("utf-8"));
    EXPECT_TRUE(info->document);
    // The count and the two names below fix the ends of the list, so adding an operation or moving
    // one to either end requires a change here.
    ASSERT_EQ(info->operations.size(), 17);
    EXPECT_EQ(info->operations.first().name, QStringLiteral("genNumeroDocumento"));
    EXPECT_EQ(info->operations.last().name, QStringLiteral("validarFuncionString"));
    EXPECT_EQ(info->soapAction(QStringLiteral("newTarea")), QStringLiteral("http://tempuri.org/newTarea"));
    QStringList sinResultado;
    QStringList opcionales;
    // An operation without a return name has no result; the others must follow the rule, as
    // CalcularDatos does with CalcularDatosResult. The names are gathered in registration order,
    // which the comparisons below also check.
    for (const SoapInterfaceInfo::Operation& operation : info->operations) {
        if (operation.returnName.isEmpty())
            sinResultado << operation.name;
        else
            EXPECT_EQ(operation.returnName, operation.name + QStringLiteral("Result"));
        if (operation.returnOptional)
            opcionales << operation.name;
    }
    EXPECT_EQ(sinResultado, QStringList({"generarDocumento", "firmarDocumentoXML", "firmarDocumento", "newDocumento"}));
    // existsDocumento is not among these, which is why leaving out its result raises an error.
    EXPECT_EQ(opcionales, QStringList({"getMisTareasPendientes", "getMisSolicitudesPendientes", "getValidacionesProceso",
                                       "getSiguientesProcesosTarea", "CalcularDatos", "getValidacionesQuivera"}));
    // Positions count from zero, so this is the second parameter of CalcularDatos and the next
    // line the third of validarFuncionString. The item names are the element names that the list
    // tests above find in the bodies.
    EXPECT_EQ(info->operation(QStringLiteral("CalcularDatos"))->parameters.at(1).itemName, QStringLiteral("anyType"));
    EXPECT_EQ(info->operation(QStringLiteral("validarFuncionString"))->parameters.at(2).itemName, QStringLiteral("string"));
    for (const char* type : {"ArrayOfAnyType", "ArrayOfString", "getMisTareasPendientesResult",
                             "getMisSolicitudesPendientesResult", "getValidacionesProcesoResult"}) {
        const std::optional<SoapTypeInfo> registered = SoapRegistry::typeNamed(QLatin1String(type));
        // Ends the test at the first type that is not registered, naming it, since the next line
        // reads its value.
        ASSERT_TRUE(registered) << type;
        EXPECT_EQ(registered->nameSpace, Espacio);
    }
}

} // namespace
