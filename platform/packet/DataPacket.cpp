#include "platform/packet/DataPacket.h"

#include "platform/core/Exceptions.h"

namespace {

std::vector<FieldType> typesOf(const std::vector<PacketField>& fields)
{
    std::vector<FieldType> types;
    types.reserve(fields.size());
    for (const PacketField& field : fields)
        types.push_back(field.dataType);
    return types;
}

} // namespace

DataPacket::DataPacket(std::vector<PacketField> fields) : fields_(std::move(fields)), format_(typesOf(fields_)) {}

int DataPacket::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QStringList DataPacket::keyFields() const
{
    QStringList keys;
    for (const PacketField& field : fields_)
        if (field.inKey())
            keys << field.name;
    return keys;
}

void DataPacket::appendRow(const std::vector<Variant>& values)
{
    if (values.size() != fields_.size())
        throw EDatabaseError(QStringLiteral("La fila tiene %1 valores y el paquete %2 columnas")
                                 .arg(values.size())
                                 .arg(fields_.size()));
    rows_.push_back(format_.pack(values));
}
