#include "platform/core/TextEncoding.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <optional>

namespace TextEncoding {

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");

// Bytes 0x80 to 0x9F of the code page. The five bytes the code page leaves undefined map to the
// control characters of the same number, as Windows maps them, so every byte survives a round trip.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::optional<char> windows1252Byte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    const auto found = std::find(windows1252High.begin(), windows1252High.end(), u);
    if (found == windows1252High.end())
        return std::nullopt;
    return char(0x80 + (found - windows1252High.begin()));
}

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works when its result is taken, so the text has to be built to learn of errors.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

Encoding detect(const QByteArray& bytes)
{
    if (bytes.startsWith(utf8Bom))
        return Encoding::Utf8WithBom;
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

QString decode(const QByteArray& bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QString::fromUtf8(bytes);
    case Encoding::Utf8WithBom:
        return QString::fromUtf8(bytes.startsWith(utf8Bom) ? bytes.mid(utf8Bom.size()) : bytes);
    case Encoding::Windows1252:
        break;
    }
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        text += (b >= 0x80 && b < 0xA0) ? QChar(windows1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray encode(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8WithBom:
        return utf8Bom + text.toUtf8();
    case Encoding::Windows1252:
        break;
    }
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes += windows1252Byte(c).value_or('?');
    return bytes;
}

bool canEncode(const QString& text, Encoding encoding)
{
    if (encoding != Encoding::Windows1252)
        return true;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return windows1252Byte(c).has_value(); });
}

} // namespace TextEncoding
