#pragma once

#include <QByteArray>
#include <QString>

// The encodings the suite's text files come in. Files written on the original workstations are in
// the Windows Western code page; files written here are UTF-8. Qt has no Windows-1252 codec of its
// own without ICU, so the code page is mapped here.
namespace TextEncoding {

enum class Encoding { Utf8, Utf8WithBom, Windows1252 };

// UTF-8 when the bytes start with its byte-order mark or are valid UTF-8, Windows-1252 otherwise.
Encoding detect(const QByteArray& bytes);
QString decode(const QByteArray& bytes, Encoding encoding);
// Characters the code page lacks become "?": check canEncode first where that would lose data.
QByteArray encode(const QString& text, Encoding encoding);
bool canEncode(const QString& text, Encoding encoding);

} // namespace TextEncoding
