/*
 * Collects the parameters of one SOAP call and serialises them on demand. The add methods append
 * to one vector and return the request so that calls can be chained; envelope() walks that vector
 * without changing it and can be called again. Values become text through schemaText(), and items
 * of typed lists also get a type name from schemaType().
 */
#include "platform/net/SoapRequest.h"

#include <QLocale>
#include <QXmlStreamWriter>

namespace {

const QString EnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString InstanceNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString SchemaNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// The "xsd" prefix in these names must match the one envelope() declares: the writer sees the
// attribute value as plain text and will not correct it. A type not listed travels as a string, as
// it does in schemaText().
QString schemaType(const Variant& value)
{
    switch (value.type()) {
    case Variant::Type::Boolean:
        return QStringLiteral("xsd:boolean");
    case Variant::Type::Smallint:
        return QStringLiteral("xsd:short");
    case Variant::Type::Integer:
        return QStringLiteral("xsd:int");
    case Variant::Type::Int64:
        return QStringLiteral("xsd:long");
    case Variant::Type::Double:
    case Variant::Type::Currency:
        return QStringLiteral("xsd:double");
    case Variant::Type::Date:
        return QStringLiteral("xsd:dateTime");
    default:
        return QStringLiteral("xsd:string");
    }
}

} // namespace

SoapRequest::SoapRequest(QString nameSpace, QString operation)
    : nameSpace_(std::move(nameSpace)), operation_(std::move(operation))
{
}

QByteArray SoapRequest::soapAction() const
{
    return (nameSpace_ + operation_).toUtf8();
}

SoapRequest& SoapRequest::add(const QString& name, const Variant& value)
{
    // The values follow the declaration order of Parameter: name, value, itemName, items, isList,
    // typed.
    parameters_.push_back({name, value, {}, {}, false, false});
    return *this;
}

SoapRequest& SoapRequest::addList(const QString& name, const QString& itemName, const QStringList& items)
{
    QList<Variant> values;
    for (const QString& item : items)
        values.append(Variant(item));
    parameters_.push_back({name, {}, itemName, values, true, false});
    return *this;
}

SoapRequest& SoapRequest::addTypedList(const QString& name, const QString& itemName, const QList<Variant>& items)
{
    parameters_.push_back({name, {}, itemName, items, true, true});
    return *this;
}

QString SoapRequest::schemaText(const Variant& value)
{
    switch (value.type()) {
    case Variant::Type::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Variant::Type::Double:
    case Variant::Type::Currency:
        // The shortest form that reads back to the same double: 0.1 gives "0.1", and a large value
        // may use an exponent, as in "1e+20".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case Variant::Type::Date:
        // Qt::ISODate leaves out milliseconds.
        return value.toDateTime().toQDateTime().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

QByteArray SoapRequest::envelope() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Declared before any element is open, so the three prefixes land on Envelope and hold for
    // everything inside it.
    xml.writeNamespace(EnvelopeNs, QStringLiteral("soap"));
    xml.writeNamespace(InstanceNs, QStringLiteral("xsi"));
    xml.writeNamespace(SchemaNs, QStringLiteral("xsd"));
    xml.writeStartElement(EnvelopeNs, QStringLiteral("Envelope"));
    xml.writeStartElement(EnvelopeNs, QStringLiteral("Body"));
    xml.writeStartElement(operation_);
    // The operation's start tag is still open here, so the default namespace is attached to it and
    // the unprefixed parameter elements inherit it.
    xml.writeDefaultNamespace(nameSpace_);
    for (const Parameter& parameter : parameters_) {
        xml.writeStartElement(parameter.name);
        // Only scalars and single items can be nil; a list without items is written as an empty
        // element.
        if (!parameter.isList) {
            if (parameter.value.isEmptyOrNull())
                xml.writeAttribute(InstanceNs, QStringLiteral("nil"), QStringLiteral("true"));
            else
                xml.writeCharacters(schemaText(parameter.value));
        }
        for (const Variant& item : parameter.items) {
            xml.writeStartElement(parameter.itemName);
            if (item.isEmptyOrNull()) {
                xml.writeAttribute(InstanceNs, QStringLiteral("nil"), QStringLiteral("true"));
            } else {
                // Attributes have to come before the characters, which close the start tag.
                if (parameter.typed)
                    xml.writeAttribute(InstanceNs, QStringLiteral("type"), schemaType(item));
                xml.writeCharacters(schemaText(item));
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    // Also closes the operation, Body and Envelope elements, which are still open.
    xml.writeEndDocument();
    return out;
}
