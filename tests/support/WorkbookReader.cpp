/*
 * Reads back an .xlsx workbook so that tests can check its contents. The external unzip program
 * extracts each XML part, and read collects the sheet names, then the shared strings, then the
 * cells of sheet1.xml. The shared strings must come before the cells, because a cell may hold only
 * an index into them.
 */
#include "tests/support/WorkbookReader.h"

#include <QProcess>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QByteArray part(const QString& fileName, const QString& name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), fileName, name});
    // An empty result covers unzip not starting, taking over a minute or not finding the part. A
    // workbook without shared strings therefore just yields an empty list.
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// An entry may be split into several text runs, which are joined. Empty entries are kept as well,
// since cells refer to entries by position.
QStringList sharedStrings(const QByteArray& xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"si")
            current.clear();
        else if (reader.isStartElement() && reader.name() == u"t")
            current += reader.readElementText();
        else if (reader.isEndElement() && reader.name() == u"si")
            strings.append(current);
    }
    return strings;
}

// Skips the column letters, so "AB12" gives 12.
int rowOf(const QString& reference)
{
    qsizetype i = 0;
    while (i < reference.size() && reference[i].isLetter())
        ++i;
    return reference.mid(i).toInt();
}

} // namespace

WorkbookReader WorkbookReader::read(const QString& fileName)
{
    WorkbookReader book;
    const QByteArray workbook = part(fileName, QStringLiteral("xl/workbook.xml"));
    EXPECT_FALSE(workbook.isEmpty()) << "no workbook in " << fileName.toStdString();
    for (QXmlStreamReader reader(workbook); !reader.atEnd();)
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"sheet")
            book.sheetNames.append(reader.attributes().value(QStringLiteral("name")).toString());
    const QStringList shared = sharedStrings(part(fileName, QStringLiteral("xl/sharedStrings.xml")));
    QXmlStreamReader reader(part(fileName, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString reference;
    Cell cell;
    QString type;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"c") {
            reference = reader.attributes().value(QStringLiteral("r")).toString();
            type = reader.attributes().value(QStringLiteral("t")).toString();
            // Starts afresh, so a cell without a value does not inherit the previous cell's text.
            cell = Cell{};
            cell.isText = type == u"inlineStr" || type == u"s" || type == u"str";
        } else if (reader.isStartElement() && reader.name() == u"f") {
            cell.isFormula = true;
        } else if (reader.isStartElement() && reader.name() == u"t") {
            cell.text += reader.readElementText();
        } else if (reader.isStartElement() && reader.name() == u"v") {
            const QString value = reader.readElementText();
            // For type "s" the value is a zero-based index: "3" picks the fourth shared string,
            // and an index out of range gives an empty text.
            cell.text = type == u"s" ? shared.value(value.toInt()) : value;
        } else if (reader.isEndElement() && reader.name() == u"c") {
            // Stored at the closing tag, once the formula, value and inline text have been seen.
            book.cells.insert(reference, cell);
            book.lastRow = std::max(book.lastRow, rowOf(reference));
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return book;
}

QStringList WorkbookReader::row(int number, int columns) const
{
    QStringList texts;
    // Column letters are counted up from A, so c = 2 in row 5 reads "C5". This holds for up to 26
    // columns.
    for (int c = 0; c < columns; ++c)
        texts.append(text(QChar(u'A' + c) + QString::number(number)));
    return texts;
}
