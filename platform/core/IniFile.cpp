/*
 * Reads and edits INI files while keeping the lines it does not touch. Nothing is cached: each
 * read loads the whole file, and each write loads it, changes its list of lines and saves it all
 * again. Lookups first find the spans of lines belonging to a section, then the key lines inside
 * them. Line numbers held in spans and keys index the loaded list, so they hold only until lines
 * above them are inserted or removed. Failed writes end in EIniFileException.
 */
#include "platform/core/IniFile.h"

#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/core/TextEncoding.h"

#include <QFile>
#include <QSaveFile>
#include <optional>
#include <vector>

namespace {

using TextEncoding::Encoding;

// The file as lines, with what it takes to write it back in its own form.
struct Document {
    // The defaults below describe a file that does not exist yet: the first write creates it as
    // UTF-8 with CRLF line ends.
    QStringList lines;
    Encoding encoding = Encoding::Utf8;
    QString lineBreak = QStringLiteral("\r\n");
    // A file that is there but cannot be read reads as empty; writing it would wipe it.
    bool unreadable = false;
};

// A key line with its index in the document's lines. Key and value are trimmed, but the value
// still has its quotes, which the readers take off.
struct KeyLine {
    int line;
    QString key;
    QString value;
};

// The lines of one section: the header at `header`, its body up to `end`.
struct Span {
    // The end is exclusive: it is the index of the next header, or the number of lines.
    int header;
    int end;
};

// A file with mixed line endings is written back with the first one it uses.
QString firstLineBreak(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n')
            return QStringLiteral("\n");
        // Looks one character ahead to tell CRLF from a lone CR; at the end of the text mid
        // returns just the CR.
        if (text.at(i) == u'\r')
            return text.mid(i, 2) == QStringLiteral("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return QStringLiteral("\r\n");
}

Document load(const QString& fileName)
{
    Document doc;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // Tells a missing file, which counts as empty and may be created, from one that exists but
        // will not open, which save refuses to replace.
        doc.unreadable = file.exists();
        return doc;
    }
    const QByteArray bytes = file.readAll();
    doc.encoding = TextEncoding::detect(bytes);
    const QString text = TextEncoding::decode(bytes, doc.encoding);
    doc.lineBreak = firstLineBreak(text);
    StringList lines;
    lines.setText(text);
    doc.lines = lines.strings();
    return doc;
}

// Puts a line break after each line, the last one included. Returns false on any failure and
// leaves it to the caller to raise.
bool save(const Document& doc, const QString& fileName)
{
    if (doc.unreadable)
        return false;
    QString text;
    for (const QString& line : doc.lines)
        text += line + doc.lineBreak;
    // A code-page file gets a character the code page lacks: the file becomes UTF-8 rather than
    // lose it.
    const Encoding encoding = TextEncoding::canEncode(text, doc.encoding) ? doc.encoding : Encoding::Utf8;
    const QByteArray bytes = TextEncoding::encode(text, encoding);
    QSaveFile file(fileName);
    // QSaveFile writes a temporary file and replaces the target on commit, so a failed write keeps
    // the old contents. The fallback lets it write straight into the target where the directory
    // allows no temporary file, giving up that guarantee there.
    file.setDirectWriteFallback(true);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Text after the first "]" is ignored: "[ Main ] x" gives "Main". "[Main" is no header, while "[]"
// is a header with an empty name.
std::optional<QString> sectionHeader(const QString& line)
{
    const QString trimmed = Text::trim(line);
    const qsizetype close = trimmed.indexOf(u']');
    if (!trimmed.startsWith(u'[') || close < 0)
        return std::nullopt;
    return Text::trim(trimmed.mid(1, close - 1));
}

// Comments, headers, malformed headers and lines without "=" hold no key.
std::optional<KeyLine> keyLine(const Document& doc, int line)
{
    const QString trimmed = Text::trim(doc.lines.at(line));
    const qsizetype equals = trimmed.indexOf(u'=');
    if (trimmed.startsWith(u';') || trimmed.startsWith(u'[') || equals < 0)
        return std::nullopt;
    const QString key = Text::trim(trimmed.left(equals));
    if (key.isEmpty())
        return std::nullopt;
    // Only the first "=" divides: "a = b = c" has the key "a" and the value "b = c".
    return KeyLine{line, key, Text::trim(trimmed.mid(equals + 1))};
}

// Every section of that name counts, so that a file with a repeated section reads as one section.
std::vector<Span> spansOf(const Document& doc, const QString& section)
{
    std::vector<Span> spans;
    bool open = false;
    for (int i = 0; i < doc.lines.size(); ++i) {
        const std::optional<QString> header = sectionHeader(doc.lines.at(i));
        if (!header)
            continue;
        if (open)
            spans.back().end = i;
        open = Text::sameText(*header, section);
        // The end is provisional; it stands if no further header follows.
        if (open)
            spans.push_back({i, int(doc.lines.size())});
    }
    return spans;
}

// Keeps repeated keys, in file order. deleteKey needs them all, whereas lookups go through keysOf.
std::vector<KeyLine> allKeysOf(const Document& doc, const QString& section)
{
    std::vector<KeyLine> keys;
    for (const Span& span : spansOf(doc, section)) {
        for (int i = span.header + 1; i < span.end; ++i) {
            if (std::optional<KeyLine> key = keyLine(doc, i))
                keys.push_back(*key);
        }
    }
    return keys;
}

// The first line of a key wins, as in the original; later ones are not seen.
std::vector<KeyLine> keysOf(const Document& doc, const QString& section)
{
    std::vector<KeyLine> keys;
    StringList seen;
    for (KeyLine& line : allKeysOf(doc, section)) {
        if (seen.indexOf(line.key) >= 0)
            continue;
        seen.add(line.key);
        keys.push_back(std::move(line));
    }
    return keys;
}

// Searches the list without repeats, so readString and writeString settle on the same line when a
// key occurs twice.
std::optional<KeyLine> findKey(const Document& doc, const QString& section, const QString& key)
{
    for (const KeyLine& line : keysOf(doc, section)) {
        if (Text::sameText(line.key, key))
            return line;
    }
    return std::nullopt;
}

// Takes off one matching pair of single or double quotes, which is how a value can keep blanks at
// its ends. A lone quote or an unmatched pair stays as it is.
QString unquoted(const QString& value)
{
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
    return quoted ? value.mid(1, value.size() - 2) : value;
}

bool hasLineBreak(const QString& s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

// Refuses what would not read back as the same entry: a line break would split it, "]" would cut
// the section name short, "=" would cut the key, and a key starting with ";" or "[" would not be
// seen as a key.
bool isWritable(const QString& section, const QString& key, const QString& value)
{
    const QString trimmedKey = Text::trim(key);
    return !hasLineBreak(section) && !hasLineBreak(key) && !hasLineBreak(value) && !section.contains(u']')
        && !trimmedKey.isEmpty() && !trimmedKey.contains(u'=') && !trimmedKey.startsWith(u';') && !trimmedKey.startsWith(u'[');
}

// A new key goes right after the section's last key, so that what follows it (the blank line
// before the next section, a trailing comment, a broken header) stays where it was.
int insertionPoint(const Document& doc, const Span& span)
{
    // A section without keys gets its first one directly below the header.
    int at = span.header + 1;
    for (int i = at; i < span.end; ++i) {
        if (keyLine(doc, i))
            at = i + 1;
    }
    return at;
}

} // namespace

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const std::optional<KeyLine> found = findKey(load(fileName_), section, key);
    return found ? unquoted(found->value) : defaultValue;
}

// Accepts C-style hexadecimal by rewriting the prefix to the "$" that strToIntDef understands:
// "0x1F" becomes "$1F", which is 31. Missing keys and text that is no number give the default.
int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    QString text = readString(section, key, QString());
    if (text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'x' || text.at(1) == u'X'))
        text = u'$' + text.mid(2);
    return strToIntDef(text, defaultValue);
}

// Any number other than 0 is true. Words such as "yes" are no numbers, so they give the default.
bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

StringList IniFile::readSection(const QString& section) const
{
    StringList names;
    for (const KeyLine& line : keysOf(load(fileName_), section))
        names.add(line.key);
    return names;
}

// Lists sections without keys too, which sectionExists reports as absent. A repeated name is
// listed once.
StringList IniFile::readSections() const
{
    StringList names;
    // Binding the member in the loop keeps the whole temporary document alive until the loop ends.
    for (const QString& line : load(fileName_).lines) {
        const std::optional<QString> header = sectionHeader(line);
        if (header && names.indexOf(*header) < 0)
            names.add(*header);
    }
    return names;
}

// Returns "key=value" lines with the blanks around "=" and the value's outer quotes gone, so they
// may differ from the file's own text.
StringList IniFile::readSectionValues(const QString& section) const
{
    StringList lines;
    for (const KeyLine& line : keysOf(load(fileName_), section))
        lines.add(line.key + u'=' + unquoted(line.value));
    return lines;
}

// True only if the section holds at least one key; a bare header does not count.
bool IniFile::sectionExists(const QString& section) const
{
    return readSection(section).count() > 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    return readSection(section).indexOf(key) >= 0;
}

// Tries three places in turn: the key's existing line, the first span of the section, then a new
// section at the end of the file. The arguments are checked before the file is read, so a refused
// entry changes nothing.
void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (!isWritable(section, key, value))
        raiseWriteError();
    Document doc = load(fileName_);
    if (const std::optional<KeyLine> found = findKey(doc, section, key)) {
        // Keeps the file's own spelling of the key, not the caller's.
        doc.lines[found->line] = found->key + u'=' + value;
    } else if (const std::vector<Span> spans = spansOf(doc, section); !spans.empty()) {
        doc.lines.insert(insertionPoint(doc, spans.front()), Text::trim(key) + u'=' + value);
    } else {
        // Sets the new section off with a blank line, unless the file is empty or already ends in
        // one.
        if (!doc.lines.isEmpty() && !Text::trim(doc.lines.back()).isEmpty())
            doc.lines += QString();
        doc.lines += u'[' + section + u']';
        doc.lines += Text::trim(key) + u'=' + value;
    }
    if (!save(doc, fileName_))
        raiseWriteError();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, intToStr(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Removes every span of that name with its header, and with it the comments and blank lines up to
// the next header. If there is none, the file is not rewritten.
void IniFile::eraseSection(const QString& section)
{
    Document doc = load(fileName_);
    const std::vector<Span> spans = spansOf(doc, section);
    if (spans.empty())
        return;
    // From the last span to the first, because a removal shifts the lines below it and would spoil
    // the later indexes.
    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
        doc.lines.remove(span->header, span->end - span->header);
    if (!save(doc, fileName_))
        raiseWriteError();
}

// Removes repeated lines of the key too; taking only the first would bring the next one into view
// with its old value.
void IniFile::deleteKey(const QString& section, const QString& key)
{
    Document doc = load(fileName_);
    const std::vector<KeyLine> keys = allKeysOf(doc, section);
    bool removed = false;
    // Backwards for the same reason as in eraseSection: the remaining indexes lie above the
    // removed line.
    for (auto line = keys.rbegin(); line != keys.rend(); ++line) {
        if (Text::sameText(line->key, key)) {
            doc.lines.removeAt(line->line);
            removed = true;
        }
    }
    // A key that was not found leaves the file unwritten, so deleting it again is no error.
    if (removed && !save(doc, fileName_))
        raiseWriteError();
}

// Serves refused arguments and failed saves alike; the message names only the file.
void IniFile::raiseWriteError() const
{
    throw EIniFileException(QStringLiteral("No se puede escribir en %1").arg(fileName_));
}
