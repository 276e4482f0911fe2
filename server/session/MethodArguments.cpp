/*
 * Checks and converts the arguments of one call, working on the caller's own vector. A method
 * calls requireCount first, because array, set and the index operator do not check the index
 * themselves; conversion errors from Variant are turned into an EOleError by fail.
 */
#include "server/session/MethodArguments.h"

#include "platform/core/Exceptions.h"

MethodArguments::MethodArguments(QString method, std::vector<Variant>& args)
    : method_(std::move(method)), args_(args)
{
}

void MethodArguments::fail(const QString& detail) const
{
    throw EOleError(QStringLiteral("Argumentos no válidos para %1: %2").arg(method_, detail));
}

void MethodArguments::requireCount(int count) const
{
    if (int(args_.size()) != count)
        fail(QStringLiteral("se esperaban %1 argumentos y llegaron %2").arg(count).arg(args_.size()));
}

const Variant& MethodArguments::array(int index, int minCount) const
{
    const Variant& value = args_[size_t(index)];
    // The index counts from 0 but the message from 1, so index 0 is reported as argument 1.
    if (!value.isArray() || value.count() < minCount)
        fail(QStringLiteral("el argumento %1 debe ser un arreglo de al menos %2 elementos").arg(index + 1).arg(minCount));
    return value;
}

QString MethodArguments::text(const Variant& value) const
{
    if (value.isArray())
        fail(QStringLiteral("se esperaba un texto y llegó un arreglo"));
    return varToStr(value);
}

int MethodArguments::integer(const Variant& value) const
{
    try {
        return value.toInt();
    } catch (const Exception&) {
        // fail does not return, so no value is needed after the catch.
        fail(QStringLiteral("se esperaba un número entero y llegó %1").arg(value.typeName()));
    }
}

double MethodArguments::number(const Variant& value) const
{
    try {
        return value.toDouble();
    } catch (const Exception&) {
        fail(QStringLiteral("se esperaba un número y llegó %1").arg(value.typeName()));
    }
}

DateTime MethodArguments::dateTime(const Variant& value) const
{
    // Tested first, so that an absent date gets its own message instead of reaching the
    // conversion.
    if (value.isEmptyOrNull())
        fail(QStringLiteral("se esperaba una fecha"));
    try {
        return value.toDateTime();
    } catch (const Exception&) {
        fail(QStringLiteral("se esperaba una fecha y llegó %1").arg(value.typeName()));
    }
}

void MethodArguments::set(int index, Variant value)
{
    args_[size_t(index)] = std::move(value);
}
