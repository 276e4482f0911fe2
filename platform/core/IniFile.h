#pragma once

#include "platform/core/StringList.h"

#include <QString>

// An INI file with the original private-profile behaviour, which the suite's files and its other
// programs rely on: sections and keys are case-blind, the file keeps its order, its comments, its
// line endings and its encoding, and a write changes one line and nothing else. Every call reads
// the file afresh and every write goes to disk at once, so several objects on one file agree.
// A missing file reads as empty. QSettings rewrites whole files and is not used for these.
class IniFile {
public:
    explicit IniFile(QString fileName);
    const QString& fileName() const { return fileName_; }

    // The value trimmed and without one pair of enclosing double or single quotes.
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Decimal, "$" or "0x" hexadecimal; any other text gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    // The key names of the section in file order, as the file spells them.
    StringList readSection(const QString& section) const;
    StringList readSections() const;
    // "key=value" lines, the values read as readString reads them.
    StringList readSectionValues(const QString& section) const;
    // As in the original, a section exists only when it holds a key.
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;

    // Writes raise EIniFileException naming the file when it cannot be written, also when the text
    // would break the file's lines (a line break in a value, "=" in a key, "]" in a section name).
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // Written as "1" or "0".
    void writeBool(const QString& section, const QString& key, bool value);
    // Every occurrence goes, so that a repeated section or key cannot come to light afterwards.
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

private:
    [[noreturn]] void raiseWriteError() const;

    QString fileName_;
};
