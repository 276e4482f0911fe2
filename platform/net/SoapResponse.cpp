/*
 * Parses a SOAP reply in one forward pass and keeps the children of the response element by local
 * name. read() goes down from Envelope to Body to the first element inside, which is either a
 * fault, raised as an exception, or the wrapper whose children are copied. Each step must leave
 * the reader on the end tag of the element it consumed, because the next nextChild() continues
 * from there.
 */
#include "platform/net/SoapResponse.h"

#include "platform/net/ESoapFault.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString EnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString InstanceNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

[[noreturn]] void notSoap()
{
    throw ESoapError(QStringLiteral("El servicio web no respondió con un mensaje SOAP válido"));
}

bool nextChild(QXmlStreamReader& xml)
{
    // False both at the parent's end tag and on malformed XML, so a loop on it ends in either
    // case.
    return xml.readNextStartElement();
}

// The content of the current element, children included, as XML, and its text alone.
void copyContent(QXmlStreamReader& xml, QString& text, QString& out)
{
    QXmlStreamWriter writer(&out);
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            writer.writeCurrentToken(xml);
        } else if (xml.isEndElement()) {
            // At depth 0 the end tag is that of the element itself, which is not copied. For
            // <a>x<b>y</b></a>, text becomes "x" and out becomes "x<b>y</b>".
            if (depth-- == 0)
                return;
            writer.writeCurrentToken(xml);
        } else if (xml.isCharacters()) {
            if (depth == 0)
                text += xml.text();
            writer.writeCurrentToken(xml);
        }
    }
}

// Expects the reader on the Fault start tag. The children may come in any order, and a missing or
// blank faultstring is replaced by a general message.
[[noreturn]] void raiseFault(QXmlStreamReader& xml)
{
    QString code;
    QString reason;
    while (nextChild(xml)) {
        if (xml.name() == u"faultcode")
            code = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (xml.name() == u"faultstring")
            reason = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else
            xml.skipCurrentElement();
    }
    throw ESoapFault(code, reason.isEmpty() ? QStringLiteral("El servicio web respondió con un error") : reason);
}

} // namespace

SoapResponse SoapResponse::read(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    if (!nextChild(xml) || xml.name() != u"Envelope" || xml.namespaceUri() != EnvelopeNs)
        notSoap();
    bool bodyFound = false;
    while (!bodyFound && nextChild(xml)) {
        if (xml.name() == u"Body" && xml.namespaceUri() == EnvelopeNs)
            bodyFound = true;
        else
            xml.skipCurrentElement();
    }
    if (!bodyFound)
        notSoap();
    SoapResponse response;
    // A Body without children gives a response without elements.
    if (!nextChild(xml))
        return response;
    if (xml.name() == u"Fault" && xml.namespaceUri() == EnvelopeNs)
        raiseFault(xml);
    while (nextChild(xml)) {
        const QString name = xml.name().toString();
        // Read before copyContent() moves the reader off the start tag, where the attributes are
        // available.
        const bool nil = xml.attributes().value(InstanceNs, QStringLiteral("nil")) == u"true";
        Element element;
        copyContent(xml, element.text, element.xml);
        // A repeated name keeps its last content that is not nil.
        if (!nil)
            response.elements_.insert(name, element);
    }
    // The loop above also stops on a parse error, so this check keeps a half-read answer from
    // being returned as complete.
    if (xml.hasError())
        notSoap();
    return response;
}

bool SoapResponse::has(const QString& element) const
{
    return elements_.contains(element);
}

QString SoapResponse::text(const QString& element) const
{
    return elements_.value(element).text;
}

QString SoapResponse::xml(const QString& element) const
{
    return elements_.value(element).xml;
}
