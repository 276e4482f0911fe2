/*
 * Finds out where a SOAP service lives and carries each request there as an HTTP POST. call() asks
 * endpoint() for the address, which comes from the fixed URL or from the WSDL and is then kept in
 * resolved_. The URL and the WSDL location exclude each other: setting one clears the other and
 * drops the kept address.
 */
#include "platform/net/SoapBinding.h"

#include "platform/net/ESoapError.h"
#include "platform/net/HttpClient.h"
#include "platform/net/SoapRequest.h"

#include <QXmlStreamReader>

void SoapBinding::setUrl(const QString& url)
{
    url_ = url;
    wsdlLocation_.clear();
    resolved_.clear();
}

void SoapBinding::setWsdlLocation(const QString& location)
{
    wsdlLocation_ = location;
    url_.clear();
    resolved_.clear();
}

// If the WSDL cannot be read, the exception leaves resolved_ empty, so the next call tries again.
QString SoapBinding::endpoint()
{
    if (resolved_.isEmpty())
        resolved_ = wsdlLocation_.isEmpty() ? url_ : addressFromWsdl();
    return resolved_;
}

// The soap:address of the named port of the named service.
QString SoapBinding::addressFromWsdl() const
{
    const HttpReply reply = HttpClient::get(wsdlLocation_, settings_);
    if (reply.status != 200)
        throw ESoapError(QStringLiteral("El servicio web no entregó su descripción (estado HTTP %1)").arg(reply.status));
    QXmlStreamReader xml(reply.body);
    // The two flags track the position in the document: inPort can only be set inside the wanted
    // service, so a port of the same name in another service is passed over. Names are compared
    // without their namespace prefix. Malformed XML also ends the loop and leads to the final
    // exception.
    bool inService = false;
    bool inPort = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"service")
            inService = false;
        if (xml.isEndElement() && xml.name() == u"port")
            inPort = false;
        if (!xml.isStartElement())
            continue;
        const auto name = xml.attributes().value(QStringLiteral("name"));
        if (xml.name() == u"service")
            inService = name == service_;
        else if (xml.name() == u"port")
            inPort = inService && name == port_;
        else if (inPort && xml.name() == u"address")
            return xml.attributes().value(QStringLiteral("location")).toString();
    }
    throw ESoapError(QStringLiteral("La descripción del servicio web no tiene el puerto %1 del servicio %2").arg(port_, service_));
}

SoapResponse SoapBinding::call(const SoapRequest& request)
{
    const QList<QByteArray> headers{QByteArrayLiteral("Content-Type: text/xml; charset=utf-8"),
                                    QByteArrayLiteral("SOAPAction: \"") + request.soapAction() + '"'};
    const HttpReply reply = HttpClient::post(endpoint(), headers, request.envelope(), settings_);
    // A Fault comes with status 500; any other status without an envelope is a failure of its own.
    if (reply.status != 200 && reply.status != 500)
        throw ESoapError(QStringLiteral("El servicio web respondió con el estado HTTP %1").arg(reply.status));
    // The body is read before the 500 is judged, so that an error raised while reading it takes
    // precedence over the general message.
    SoapResponse response = SoapResponse::read(reply.body);
    // A 500 whose envelope holds no Fault is still a failed call: a void operation must not count as done.
    if (reply.status == 500)
        throw ESoapError(QStringLiteral("El servicio web respondió con el estado HTTP 500 sin indicar la falla"));
    return response;
}
