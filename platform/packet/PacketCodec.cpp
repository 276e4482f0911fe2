/*
 * Translates variants, packet heads, deltas, apply results and parameters to CBOR values and back.
 * Structures travel as arrays without names, so an encoder and its decoder must list the same
 * elements in the same order. Decoding goes through small helpers that check the CBOR type, and
 * where given the length or range, before converting, and raise through malformed() otherwise.
 * Values inside the larger structures all pass through toCbor and decodeVariant for a single
 * Variant, which call themselves for the elements of arrays.
 */
#include "platform/packet/PacketCodec.h"

#include "platform/core/Exceptions.h"

#include <QCborArray>

namespace {

// Private tags: the wire must keep apart what CBOR alone would merge.
constexpr quint64 TagBase = 0x56580000;
// Both ends must use the same numbers. Without the tags a Smallint 5 and an Int64 5 would both
// arrive as the plain integer 5 and be decoded as an Integer.
constexpr QCborTag SmallintTag{TagBase + 1};
constexpr QCborTag Int64Tag{TagBase + 2};
constexpr QCborTag CurrencyTag{TagBase + 3};
constexpr QCborTag DateTag{TagBase + 4};
constexpr QCborTag ArrayTag{TagBase + 5};
constexpr auto PacketMark = "VXP2";

// Takes the name of the offending part for the message. Being noreturn, it can also end a function
// that has to return a value.
[[noreturn]] void malformed(const char* what)
{
    throw EConvertError(QStringLiteral("Paquete de datos no válido: %1").arg(QLatin1String(what)));
}

// A size of -1 accepts any number of elements; otherwise the count must match exactly, which lets
// callers index the result without further checks.
QCborArray arrayOf(const QCborValue& value, const char* what, qsizetype size = -1)
{
    if (!value.isArray())
        malformed(what);
    QCborArray array = value.toArray();
    if (size >= 0 && array.size() != size)
        malformed(what);
    return array;
}

// A double is refused even when its value is whole; numberOf is the helper that takes both.
qint64 integerOf(const QCborValue& value, const char* what)
{
    if (!value.isInteger())
        malformed(what);
    return value.toInteger();
}

QString textOf(const QCborValue& value, const char* what)
{
    if (!value.isString())
        malformed(what);
    return value.toString();
}

// Relies on enumerators that run from 0 up to last. FieldType::Graphic is 16, so 16 passes and 17
// is refused; a type added behind Graphic has to take its place in the calls here. The range is
// tested on the 64-bit number, before the cast could cut it down.
template <typename Enum>
Enum enumOf(const QCborValue& value, Enum last, const char* what)
{
    const qint64 number = integerOf(value, what);
    if (number < 0 || number > qint64(last))
        malformed(what);
    return Enum(number);
}

// Integers are accepted too, because a CBOR encoder may shorten a double with a whole value to an
// integer.
double numberOf(const QCborValue& value, const char* what)
{
    if (value.isDouble())
        return value.toDouble();
    return double(integerOf(value, what));
}

QCborValue fieldToCbor(const PacketField& field)
{
    return QCborArray{field.name, qint64(field.dataType), field.size, field.required, qint64(field.providerFlags)};
}

// The five elements stand in the order fieldToCbor writes them: name, type, size, required and
// flags.
PacketField decodeField(const QCborValue& value)
{
    const QCborArray array = arrayOf(value, "columna", 5);
    PacketField field;
    field.name = textOf(array[0], "nombre de columna");
    field.dataType = enumOf(array[1], FieldType::Graphic, "tipo de columna");
    field.size = int(integerOf(array[2], "tamaño de columna"));
    if (!array[3].isBool())
        malformed("columna requerida");
    field.required = array[3].toBool();
    // Bits outside the three known flags are dropped rather than refused: 13 becomes 5, which is
    // InUpdate and InKey.
    field.providerFlags = unsigned(integerOf(array[4], "banderas de columna")) & (InUpdate | InWhere | InKey);
    return field;
}

QCborArray fieldsToCbor(const std::vector<PacketField>& fields)
{
    QCborArray array;
    for (const PacketField& field : fields)
        array.append(fieldToCbor(field));
    return array;
}

std::vector<PacketField> decodeFields(const QCborValue& value)
{
    std::vector<PacketField> fields;
    for (const QCborValue& item : arrayOf(value, "columnas"))
        fields.push_back(decodeField(item));
    return fields;
}

QCborArray valuesToCbor(const std::vector<Variant>& values)
{
    QCborArray array;
    for (const Variant& value : values)
        array.append(PacketCodec::toCbor(value));
    return array;
}

// size is the number of values the caller expects, or -1 where it has nothing to count against.
std::vector<Variant> decodeValues(const QCborValue& value, qsizetype size)
{
    std::vector<Variant> values;
    for (const QCborValue& item : arrayOf(value, "valores", size))
        values.push_back(PacketCodec::decodeVariant(item));
    return values;
}

} // namespace

QCborValue PacketCodec::toCbor(const Variant& value)
{
    switch (value.type()) {
    case Variant::Type::Empty:
        // A default QCborValue is CBOR's undefined, which keeps Empty distinct from the null
        // below. A delta depends on it: Empty is a column left alone, Null one set to null.
        return QCborValue();
    case Variant::Type::Null:
        return QCborValue(nullptr);
    case Variant::Type::Boolean:
        return QCborValue(value.toBool());
    case Variant::Type::Smallint:
        return QCborValue(SmallintTag, value.toInt64());
    case Variant::Type::Integer:
        return QCborValue(value.toInt64());
    case Variant::Type::Int64:
        return QCborValue(Int64Tag, value.toInt64());
    case Variant::Type::Double:
        return QCborValue(value.toDouble());
    case Variant::Type::Currency:
        // The scaled integer crosses the wire exactly, where a double could round the amount.
        return QCborValue(CurrencyTag, value.toCurrency().scaled());
    case Variant::Type::Date:
        return QCborValue(DateTag, value.toDateTime().toDouble());
    case Variant::Type::String:
        return QCborValue(value.toString());
    case Variant::Type::Bytes:
        return QCborValue(value.toBytes());
    case Variant::Type::Array: {
        // The low bound goes in front of the elements, as a CBOR array has no bounds of its own:
        // an array from 1 to 3 becomes [1, a, b, c].
        QCborArray array{value.lowBound()};
        for (int i = value.lowBound(); i <= value.highBound(); ++i)
            array.append(toCbor(value.at(i)));
        return QCborValue(ArrayTag, array);
    }
    }
    // Reached only with a type that no case covers.
    malformed("variante");
}

// Tells the type from the CBOR value alone. Untagged values come first; what remains must carry
// one of the private tags, and any other kind or tag is refused.
Variant PacketCodec::decodeVariant(const QCborValue& value)
{
    if (value.isUndefined())
        return Variant();
    if (value.isNull())
        return Variant::null();
    if (value.isBool())
        return Variant(value.toBool());
    if (value.isInteger()) {
        const qint64 number = value.toInteger();
        // An untagged integer stands for an Integer, so it has to fit an int. 3000000000 is
        // refused here but passes under the Int64 tag.
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            malformed("entero");
        return Variant(int(number));
    }
    if (value.isDouble())
        return Variant(value.toDouble());
    if (value.isString())
        return Variant(value.toString());
    if (value.isByteArray())
        return Variant::fromBytes(value.toByteArray());
    if (!value.isTag())
        malformed("variante");
    const QCborValue inner = value.taggedValue();
    const QCborTag tag = value.tag();
    if (tag == SmallintTag) {
        const qint64 number = integerOf(inner, "entero corto");
        // Tested before the cast, which would otherwise wrap: 40000 would turn into -25536.
        if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
            malformed("entero corto");
        return Variant(qint16(number));
    }
    if (tag == Int64Tag)
        return Variant(integerOf(inner, "entero largo"));
    if (tag == CurrencyTag)
        return Variant(Currency::fromScaled(integerOf(inner, "moneda")));
    if (tag == DateTag)
        return Variant(DateTime(numberOf(inner, "fecha")));
    if (tag == ArrayTag) {
        const QCborArray array = arrayOf(inner, "arreglo");
        if (array.isEmpty())
            malformed("arreglo");
        const qint64 low = integerOf(array[0], "límite del arreglo");
        // Half the range of an int leaves room above the low bound: even at the highest one
        // allowed, an array needs more than a billion elements before its high bound overflows.
        if (low < std::numeric_limits<int>::min() / 2 || low > std::numeric_limits<int>::max() / 2)
            malformed("límite del arreglo");
        // The first element is the bound, hence the 2: [1, a, b, c] has four elements, giving a
        // high bound of 1 + 4 - 2 = 3. In the loop element 1 lands on index 1 and element 3 on
        // index 3.
        Variant result = Variant::createArray(int(low), int(low + array.size() - 2));
        for (qsizetype i = 1; i < array.size(); ++i)
            result[int(low + i - 1)] = decodeVariant(array[i]);
        return result;
    }
    malformed("etiqueta");
}

QCborValue PacketCodec::toCbor(const std::vector<PacketField>& fields, const QString& tableName)
{
    return QCborArray{QLatin1String(PacketMark), tableName, fieldsToCbor(fields)};
}

DataPacket PacketCodec::decodeHeader(const QCborValue& value)
{
    const QCborArray array = arrayOf(value, "cabecera del paquete", 3);
    // The mark is compared before the columns are decoded, so a head with another mark is refused
    // as such and not for some detail of its columns.
    if (textOf(array[0], "marca del paquete") != QLatin1String(PacketMark))
        malformed("marca del paquete");
    // Building the packet from its columns also derives its row format, so it is ready to receive
    // blocks of rows.
    DataPacket packet(decodeFields(array[2]));
    packet.setTableName(textOf(array[1], "tabla del paquete"));
    return packet;
}

// The columns are written ahead of the rows because the decoder needs their number to check each
// row.
QCborValue PacketCodec::toCbor(const Delta& delta)
{
    QCborArray rows;
    for (const DeltaRow& row : delta.rows)
        rows.append(QCborArray{qint64(row.kind), valuesToCbor(row.oldValues), valuesToCbor(row.newValues)});
    return QCborArray{delta.tableName, fieldsToCbor(delta.fields), rows};
}

Delta PacketCodec::decodeDelta(const QCborValue& value)
{
    const QCborArray array = arrayOf(value, "delta", 3);
    Delta delta;
    delta.tableName = textOf(array[0], "tabla del delta");
    delta.fields = decodeFields(array[1]);
    // Each row is held to this count, since DeltaRow looks up values by column without a bounds
    // check.
    const auto columns = qsizetype(delta.fields.size());
    for (const QCborValue& item : arrayOf(array[2], "filas del delta")) {
        const QCborArray rowArray = arrayOf(item, "fila del delta", 3);
        DeltaRow row;
        row.kind = enumOf(rowArray[0], UpdateKind::Delete, "clase de cambio");
        row.oldValues = decodeValues(rowArray[1], columns);
        // With four columns, an insert or a modification must bring four new values and a deletion
        // none; DeltaRow does not look at the new values of a deletion. The kind therefore has to
        // be decoded first.
        row.newValues = decodeValues(rowArray[2], row.kind == UpdateKind::Delete ? 0 : columns);
        delta.rows.push_back(std::move(row));
    }
    return delta;
}

// rolledBack goes first, followed by one array of row, message and current values for each error.
QCborValue PacketCodec::toCbor(const ApplyResult& result)
{
    QCborArray errors;
    for (const UpdateError& error : result.errors)
        errors.append(QCborArray{error.row, error.message, valuesToCbor(error.currentValues)});
    return QCborArray{result.rolledBack, errors};
}

ApplyResult PacketCodec::decodeApplyResult(const QCborValue& value)
{
    const QCborArray array = arrayOf(value, "resultado", 2);
    if (!array[0].isBool())
        malformed("resultado");
    ApplyResult result;
    result.rolledBack = array[0].toBool();
    for (const QCborValue& item : arrayOf(array[1], "errores")) {
        const QCborArray errorArray = arrayOf(item, "error", 3);
        UpdateError error;
        error.row = int(integerOf(errorArray[0], "fila del error"));
        error.message = textOf(errorArray[1], "mensaje del error");
        // Any number of values is accepted, as a result carries no columns to compare it with.
        error.currentValues = decodeValues(errorArray[2], -1);
        result.errors.push_back(std::move(error));
    }
    return result;
}

QCborValue PacketCodec::toCbor(const std::vector<RemoteParam>& params)
{
    QCborArray array;
    for (const RemoteParam& param : params)
        array.append(QCborArray{param.name, qint64(param.dataType), qint64(param.paramType), toCbor(param.value)});
    return array;
}

// The declared type and the value are decoded independently: the value keeps the variant type it
// was sent with, also when the parameter's type is Unknown.
std::vector<RemoteParam> PacketCodec::decodeParams(const QCborValue& value)
{
    std::vector<RemoteParam> params;
    for (const QCborValue& item : arrayOf(value, "parámetros")) {
        const QCborArray array = arrayOf(item, "parámetro", 4);
        RemoteParam param;
        param.name = textOf(array[0], "nombre de parámetro");
        param.dataType = enumOf(array[1], FieldType::Graphic, "tipo de parámetro");
        param.paramType = enumOf(array[2], ParamType::Result, "clase de parámetro");
        param.value = decodeVariant(array[3]);
        params.push_back(std::move(param));
    }
    return params;
}
