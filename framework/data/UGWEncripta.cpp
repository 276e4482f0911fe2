/*
 * Turns text into a string of digits and back, three digits for each character, through stages
 * that share no state. Encoding writes a character's code with its digits backwards, takes the
 * nines' complement and reverses the whole; decoding undoes these steps in the opposite order. So
 * 'A', code 065, goes through 560 and 439 and is stored as 934.
 */
#include "framework/data/UGWEncripta.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

#include <algorithm>

namespace {

constexpr int kGroupSize = 3;
constexpr int kHighestCode = 999;

bool isDigit(QChar c)
{
    // Only ASCII digits pass, because the callers calculate with the distance from '0';
    // QChar::isDigit would also accept other Unicode digits.
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

int groupCode(const QString& group)
{
    int code = 0;
    for (const QChar c : group) {
        if (!isDigit(c))
            throw EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(group));
        code = code * 10 + (c.unicode() - u'0');
    }
    return code;
}

QString codeDigits(QChar character)
{
    if (character.unicode() > kHighestCode)
        throw EConvertError(
            QStringLiteral("El carácter de código %1 no cabe en tres dígitos").arg(character.unicode()));
    return QStringLiteral("%1").arg(character.unicode(), kGroupSize, 10, QLatin1Char('0'));
}

} // namespace

QString DesencriptarCadena(const QString& cadena)
{
    return DigitosACaracteres(ComplementarDigitos(InvertirCadena(cadena)));
}

QString EncriptarCadena(const QString& texto)
{
    QString digitos;
    digitos.reserve(texto.size() * kGroupSize);
    for (const QChar c : texto)
        digitos += InvertirCadena(codeDigits(c));
    return InvertirCadena(ComplementarDigitos(digitos));
}

QString InvertirCadena(const QString& cadena)
{
    QString invertida = cadena;
    std::reverse(invertida.begin(), invertida.end());
    return invertida;
}

QString ComplementarDigitos(const QString& digitos)
{
    QString complemento = digitos;
    for (QChar& c : complemento) {
        if (!isDigit(c))
            throw EConvertError(QStringLiteral("'%1' no es un dígito decimal").arg(c));
        c = QChar(u'9' - c.unicode() + u'0');
    }
    return complemento;
}

QString DigitosACaracteres(const QString& digitos)
{
    QString texto;
    // Positions start at 1, so the strict comparison drops a lone last digit: with 4 digits the
    // loop stops at 4, with 5 it still reads the pair there.
    for (int inicio = 1; inicio < digitos.size(); inicio += kGroupSize)
        texto += QChar(groupCode(InvertirCadena(Text::copy(digitos, inicio, kGroupSize))));
    return texto;
}
