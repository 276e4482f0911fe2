/*
 * Turns the text of seed files into typed rows, one SeedTable per table block. SeedParser walks
 * the lines with current_ as its state: no table means a block must open, a table without columns
 * means the columns line is due, and after that each line is a row until "end". The first fault
 * throws with the source and line number. Each SeedTable points at the schema's table without
 * owning it.
 */
#include "server/seed/SeedFile.h"

#include "platform/core/Exceptions.h"
#include "server/engine/SqlValue.h"

#include <QDir>
#include <QFile>

namespace {

const QString seedFolder = QStringLiteral(":/server/seed");

class SeedParser {
public:
    SeedParser(QString sourceName, const ServerSchema& schema) : sourceName_(std::move(sourceName)), schema_(schema) {}

    std::vector<SeedTable> parse(const QString& text)
    {
        const QStringList lines = text.split(u'\n');
        for (line_ = 1; line_ <= lines.size(); ++line_) {
            const QString line = lines[line_ - 1].trimmed();
            // Blank lines and comments are skipped inside a block too, so a row cannot begin with
            // "#".
            if (!line.isEmpty() && !line.startsWith(u'#'))
                parseLine(line);
        }
        if (current_.table)
            fail(QStringLiteral("falta \"end\""));
        return std::move(tables_);
    }

private:
    void parseLine(const QString& line)
    {
        if (!current_.table) {
            if (!line.startsWith(QStringLiteral("table ")))
                fail(QStringLiteral("se esperaba \"table NOMBRE\""));
            current_.table = schema_.table(line.mid(6).trimmed());
            if (!current_.table)
                fail(QStringLiteral("la tabla %1 no está en el esquema").arg(line.mid(6)));
        } else if (line == QStringLiteral("end")) {
            tables_.push_back(std::move(current_));
            // Moving leaves the raw table pointer in place, so without this reset the next line
            // would still be read as inside the finished block.
            current_ = SeedTable();
        } else if (current_.columns.isEmpty()) {
            parseColumns(line);
        } else {
            current_.rows.push_back(parseRow(line));
        }
    }

    void parseColumns(const QString& line)
    {
        if (!line.startsWith(QStringLiteral("columns ")))
            fail(QStringLiteral("se esperaba \"columns A | B ...\""));
        for (const QString& part : line.mid(8).split(u'|')) {
            const SchemaColumn* column = current_.table->column(part.trimmed());
            if (!column)
                fail(QStringLiteral("la columna %1 no está en la tabla %2").arg(part.trimmed(), current_.table->name()));
            // The schema's own name is kept, not the file's text, so parseRow can look the column
            // up again without a null check.
            current_.columns << column->name;
        }
    }

    std::vector<Variant> parseRow(const QString& line)
    {
        const QStringList parts = line.split(u'|');
        // Empty parts count: "7 | | Ana" holds three values, the middle one null, and needs three
        // columns.
        if (parts.size() != current_.columns.size())
            fail(QStringLiteral("la fila tiene %1 valores y las columnas son %2").arg(parts.size()).arg(current_.columns.size()));
        std::vector<Variant> row;
        for (qsizetype i = 0; i < parts.size(); ++i)
            row.push_back(value(*current_.table->column(current_.columns[i]), parts[i].trimmed()));
        return row;
    }

    Variant value(const SchemaColumn& column, const QString& text)
    {
        if (text.isEmpty())
            return Variant::null();
        // Text columns leave this true. The number conversions clear it unless the whole text
        // fits: "12x" and "12.5" both fail for an Integer column.
        bool ok = true;
        Variant result;
        switch (column.type) {
        case ColumnType::Smallint:
        case ColumnType::Integer:
        case ColumnType::Bigint: result = Variant(qint64(text.toLongLong(&ok))); break;
        case ColumnType::Float:
        case ColumnType::Numeric: result = Variant(text.toDouble(&ok)); break;
        case ColumnType::Date:
        case ColumnType::DateTime:
            // The conversion error is caught here so that fail can report it with the line and
            // column.
            try {
                result = Variant(SqlValue::fromIsoText(text));
            } catch (const EConvertError&) {
                ok = false;
            }
            break;
        // A blob can only be left empty in a seed file, and that case has already returned null
        // above.
        case ColumnType::Blob: ok = false; break;
        default: result = Variant(text);
        }
        if (!ok)
            fail(QStringLiteral("valor inválido \"%1\" para la columna %2").arg(text, column.name));
        return result;
    }

    [[noreturn]] void fail(const QString& what) const
    {
        throw EDatabaseError(QStringLiteral("%1, línea %2: %3").arg(sourceName_).arg(line_).arg(what));
    }

    QString sourceName_;
    const ServerSchema& schema_;
    int line_ = 0;
    SeedTable current_;
    std::vector<SeedTable> tables_;
};

} // namespace

std::vector<SeedTable> SeedFile::parse(const QString& text, const QString& sourceName, const ServerSchema& schema)
{
    return SeedParser(sourceName, schema).parse(text);
}

std::vector<SeedTable> SeedFile::builtIn(const ServerSchema& schema)
{
    std::vector<SeedTable> tables;
    const QDir folder(seedFolder);
    // Name order fixes the order of the tables, and Seeder inserts them in that order.
    for (const QString& name : folder.entryList({QStringLiteral("*.vxd")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw EDatabaseError(QStringLiteral("No se pueden leer los datos de demostración %1").arg(name));
        for (SeedTable& table : parse(QString::fromUtf8(file.readAll()), name, schema))
            tables.push_back(std::move(table));
    }
    return tables;
}
