#pragma once

#include <QString>
#include <QStringList>

// Text routines with the original 1-based positions. Statement surgery in several components
// depends on their edge cases, so they are kept exactly: pos() is 0 when not found, copy() clamps.
namespace Text {

// Pos(sub, s): 1-based position of the first occurrence, 0 when absent or when sub is empty.
int pos(const QString& sub, const QString& s);
// PosEx: as pos, searching from the 1-based offset; 0 for an offset outside the text.
int posEx(const QString& sub, const QString& s, int offset);
// Copy(s, index, count): index below 1 counts as 1; a count past the end is cut; never raises.
QString copy(const QString& s, int index, int count);
// Delete(s, index, count): an index outside the text deletes nothing, so a failed pos() passed
// as the index leaves the text alone; a count past the end is cut.
void remove(QString& s, int index, int count);
// Insert(sub, s, index): an index below 1 inserts in front, one past the end or beyond appends.
void insert(const QString& sub, QString& s, int index);

// Trim and friends remove every character at or below the blank, as the original does.
QString trim(const QString& s);
QString trimLeft(const QString& s);
QString trimRight(const QString& s);
// Letter case by Unicode rules: the suite's data is Spanish and the database upper-cases accents too.
QString upperCase(const QString& s);
QString lowerCase(const QString& s);
bool sameText(const QString& a, const QString& b);
// QuotedStr: enclosed in single quotes, inner quotes doubled.
QString quotedStr(const QString& s);
// StringReplace with the replace-all and ignore-case flags.
QString stringReplace(const QString& s, const QString& from, const QString& to, bool all = true, bool ignoreCase = false);

} // namespace Text
