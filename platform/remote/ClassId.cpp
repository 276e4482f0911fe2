/*
 * Converts class identifiers between QUuid and the registry's braced text.
 */
#include "platform/remote/ClassId.h"

#include "platform/core/Exceptions.h"

#include <QRegularExpression>

ClassId ClassId::fromString(const QString& text)
{
    static const QRegularExpression format(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    // The pattern decides first, because QUuid::fromString also takes looser spellings, such as
    // one without braces.
    if (!format.match(text).hasMatch())
        throw EConvertError(QStringLiteral("Identificador de clase no válido: \"%1\"").arg(text));
    return ClassId(QUuid::fromString(text));
}

QString ClassId::toString() const
{
    return uuid_.toString(QUuid::WithBraces).toUpper();
}
