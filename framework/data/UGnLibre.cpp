/*
 * Opens a client dataset for a list of parameter values and skips the reread when the open dataset
 * already holds them. On a difference it closes the dataset, converts each usable value to its
 * parameter's declared type, or by the value's own type where setTyped has no case for the
 * declared one, checks the inputs and opens.
 */
#include "framework/data/UGnLibre.h"

#include "platform/db/ClientDataSet.h"

#include <limits>

namespace {

qint16 toSmallInt(const Variant& value)
{
    const int number = value.toInt();
    // The range is checked before the narrowing cast, which would wrap: 40000 would become -25536.
    if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
        throw EVariantError(QStringLiteral("Desbordamiento al convertir un variant de tipo (%1) en tipo (Smallint)")
                                .arg(value.typeName()));
    return qint16(number);
}

// A parameter of no declared type takes the value as its own type says.
void setByValueType(Param& param, const Variant& value)
{
    switch (value.type()) {
    case Variant::Type::Smallint:
        param.setAsSmallInt(toSmallInt(value));
        break;
    case Variant::Type::Integer:
        param.setAsInteger(value.toInt());
        break;
    case Variant::Type::Double:
    case Variant::Type::Currency:
        param.setAsFloat(value.toDouble());
        break;
    case Variant::Type::Date:
        param.setAsDateTime(value.toDateTime());
        break;
    case Variant::Type::String:
        param.setAsString(value.toString());
        break;
    default:
        param.setValue(value);
        break;
    }
}

void setTyped(Param& param, const Variant& value)
{
    switch (param.dataType()) {
    case FieldType::String:
        param.setAsString(value.toString());
        break;
    case FieldType::Smallint:
        param.setAsSmallInt(toSmallInt(value));
        break;
    case FieldType::Integer:
        param.setAsInteger(value.toInt());
        break;
    case FieldType::Float:
    case FieldType::Currency:
        param.setAsFloat(value.toDouble());
        break;
    case FieldType::Date:
        param.setAsDate(value.toDateTime());
        break;
    case FieldType::DateTime:
        param.setAsDateTime(value.toDateTime());
        break;
    default:
        setByValueType(param, value);
        break;
    }
}

bool sameValue(const Variant& a, const Variant& b)
{
    // Values that cannot be compared count as different, so the dataset is reopened and the
    // setting step converts the value or raises.
    try {
        return a == b;
    } catch (const Exception&) {
        return false;
    }
}

void checkInputsAssigned(const ClientDataSet& dataSet)
{
    const Params& params = dataSet.params();
    for (int i = 0; i < params.count(); ++i)
        if (params.at(i).paramType() == ParamType::Input && params.at(i).isNull())
            throw Exception(QStringLiteral("No se ha asignado el parámetro %1 de la consulta %2").arg(i + 1).arg(dataSet.objectName()));
}

} // namespace

// A value beyond the parameter list counts as different, so that the list-index error is raised
// by the setting step, with the dataset closed.
bool ParametrosIguales(const ClientDataSet& DataSet, const std::vector<Variant>& Values)
{
    if (Values.empty())
        return false;
    const Params& params = DataSet.params();
    // Only the given values are compared: one value against three parameters looks at the first
    // alone. A Null or Empty value gives false, so a call that passes one rereads the dataset. The
    // index test must stand before params.at.
    for (size_t i = 0; i < Values.size(); ++i)
        if (Values[i].isEmptyOrNull() || int(i) >= params.count() || !sameValue(Values[i], params.at(int(i)).value()))
            return false;
    return true;
}

void AbrirConsultaParametros(ClientDataSet& DataSet, const std::vector<Variant>& Values)
{
    if (!DataSet.active() || !ParametrosIguales(DataSet, Values)) {
        // Closing comes first, so an error from a conversion or from the input check leaves the
        // dataset closed; parameters set before the error keep their new values.
        DataSet.close();
        for (size_t i = 0; i < Values.size(); ++i)
            if (!Values[i].isEmptyOrNull())
                setTyped(DataSet.params().at(int(i)), Values[i]);
        checkInputsAssigned(DataSet);
        DataSet.open();
    }
    // Runs also when the open was skipped, so an already open dataset goes back to its first
    // record too.
    if (DataSet.active() && !DataSet.isEmpty())
        DataSet.first();
}
