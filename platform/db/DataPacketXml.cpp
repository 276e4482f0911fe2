/*
 * Writes a packet as one XML document, first the column descriptions and then the rows, streaming
 * to the device without building a tree. The column type steers both halves: xmlType picks the
 * names declared in the metadata and valueText the matching text of each value, so a new type has
 * to be handled in both. Saving to a file wraps the same writer in a QSaveFile, which replaces the
 * target only on commit.
 */
#include "platform/db/DataPacketXml.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/packet/DataPacket.h"

#include <QDir>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

struct XmlType {
    const char* fieldType;
    const char* subType;
};

// A null subType means that no SUBTYPE attribute is written. Types without a case are declared as
// plain strings, and valueText likewise falls back to toString for them.
XmlType xmlType(FieldType type)
{
    switch (type) {
    case FieldType::Smallint:
        return {"i2", nullptr};
    case FieldType::Integer:
        return {"i4", nullptr};
    case FieldType::Largeint:
        return {"i8", nullptr};
    case FieldType::Boolean:
        return {"boolean", nullptr};
    case FieldType::Float:
        return {"r8", nullptr};
    case FieldType::Currency:
        return {"r8", "Money"};
    case FieldType::BCD:
        return {"fixed", nullptr};
    case FieldType::Date:
        return {"date", nullptr};
    case FieldType::Time:
        return {"time", nullptr};
    case FieldType::DateTime:
        return {"dateTime", nullptr};
    case FieldType::Memo:
        return {"bin.hex", "Text"};
    case FieldType::Blob:
        return {"bin.hex", "Binary"};
    case FieldType::Graphic:
        return {"bin.hex", "Graphics"};
    case FieldType::WideString:
        return {"string.uni", nullptr};
    case FieldType::FixedChar:
        return {"string", "FixedChar"};
    default:
        return {"string", nullptr};
    }
}

// Only these three types get a WIDTH, so a type that merely falls back to "string" in xmlType is
// written without one.
bool hasWidth(FieldType type)
{
    return type == FieldType::String || type == FieldType::FixedChar || type == FieldType::WideString;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString dateText(DateTime value)
{
    int year, month, day;
    value.decodeDate(year, month, day);
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) + twoDigits(month) + twoDigits(day);
}

// The milliseconds follow the seconds with no separator: 9:05:07 and 42 ms gives "09:05:07042".
QString timeText(DateTime value)
{
    int hour, minute, second, msec;
    value.decodeTime(hour, minute, second, msec);
    return twoDigits(hour) + u':' + twoDigits(minute) + u':' + twoDigits(second)
           + QStringLiteral("%1").arg(msec, 3, 10, QLatin1Char('0'));
}

QString valueText(const Variant& value, FieldType type)
{
    switch (type) {
    case FieldType::Date:
        return dateText(value.toDateTime());
    case FieldType::Time:
        return timeText(value.toDateTime());
    case FieldType::DateTime:
        // Both halves come from the same value, so 5 March 2024 at 14:30:00.250 becomes
        // "20240305T14:30:00250".
        return dateText(value.toDateTime()) + u'T' + timeText(value.toDateTime());
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        // Seventeen significant digits are enough to read the identical double back, at the price
        // of longer text: 0.1 is written as 0.10000000000000001. QString::number ignores the
        // locale, so the point stays a point.
        return QString::number(value.toDouble(), 'g', 17);
    case FieldType::Memo:
        // Base 64 works on bytes, so the text is encoded as UTF-8 first: "ñ" is the bytes C3 B1
        // and is written as "w7E=".
        return QString::fromLatin1(value.toString().toUtf8().toBase64());
    case FieldType::Blob:
    case FieldType::Graphic:
        return QString::fromLatin1(value.toBytes().toBase64());
    default:
        return value.toString();
    }
}

} // namespace

void DataPacketXml::write(const DataPacket& packet, QIODevice& device)
{
    QXmlStreamWriter xml(&device);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const PacketField& field : packet.fields()) {
        const XmlType type = xmlType(field.dataType);
        // The writer keeps an empty element open for attributes until the next element starts, so
        // all attributes of a field must be written before the loop goes round. The ROW elements
        // below depend on the same behaviour.
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), field.name);
        xml.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(type.fieldType));
        if (field.required)
            xml.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (type.subType)
            xml.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(type.subType));
        if (hasWidth(field.dataType))
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.size));
    }
    xml.writeEndElement();
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    const std::vector<PacketField>& fields = packet.fields();
    for (int row = 0; row < packet.rowCount(); ++row) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (int column = 0; column < int(fields.size()); ++column) {
            const Variant value = packet.value(row, column);
            // The attribute is named after the column, so column names have to be valid and
            // distinct XML attribute names.
            if (!value.isEmptyOrNull())
                xml.writeAttribute(fields[size_t(column)].name, valueText(value, fields[size_t(column)].dataType));
        }
    }
    // Also closes ROWDATA and DATAPACKET, which are still open here.
    xml.writeEndDocument();
}

void DataPacketXml::save(const DataPacket& packet, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("No se pudo crear el archivo %1: %2")
                              .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    write(packet, file);
    // Until commit succeeds, an existing file of that name keeps its old contents. Errors met
    // while writing also surface here, which is why write reports none itself.
    if (!file.commit())
        throw EInOutError(QStringLiteral("No se pudo guardar el archivo %1: %2")
                              .arg(QDir::toNativeSeparators(fileName), file.errorString()));
}
