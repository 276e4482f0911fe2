/*
 * Scales an amount to ten-thousandths and rounds it to an integer, refusing what 64 bits cannot
 * hold.
 */
#include "platform/core/Currency.h"

#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"

#include <cmath>

Currency Currency::fromDouble(double value)
{
    const double scaled = value * 10000.0;
    // Negated so that NaN, which fails every comparison, is refused as well.
    if (!(std::fabs(scaled) < 9223372036854775808.0))
        throw EConvertError(QStringLiteral("%1 no cabe en un valor de moneda").arg(floatToStr(value)));
    return fromScaled(roundHalfEven(scaled));
}
