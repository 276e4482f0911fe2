/*
 * Equality and ordering for column values, both of which settle missing values before the variants
 * themselves are compared.
 */
#include "platform/db/FieldValues.h"

bool FieldValues::same(const Variant& a, const Variant& b)
{
    if (a.isEmptyOrNull() || b.isEmptyOrNull())
        return a.isEmptyOrNull() == b.isEmptyOrNull();
    return a.type() == b.type() && a == b;
}

int FieldValues::compare(const Variant& a, const Variant& b)
{
    const bool aNull = a.isEmptyOrNull();
    const bool bNull = b.isEmptyOrNull();
    // Two missing values tie; otherwise the side without one sorts lower, so a Null against 5
    // gives -1.
    if (aNull || bNull)
        return aNull == bNull ? 0 : aNull ? -1 : 1;
    if (a.isString() && b.isString())
        return a.toString().compare(b.toString());
    return a.compare(b);
}
