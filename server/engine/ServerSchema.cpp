/*
 * Reads table declarations from text into a schema that finds tables by name. SchemaParser goes
 * line by line, keeping one open table at a time and throwing at the first error, so a failed
 * parse yields no schema. builtIn reads the embedded schema files in name order on first use and
 * merges them into one shared, constant schema.
 */
#include "server/engine/ServerSchema.h"

#include "platform/core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString schemaFolder = QStringLiteral(":/server/schema");

// Serves for a single text, since parse moves its tables out. A table runs from "table NAME"
// through its columns and one key line to "end". These keywords are lower case and names must be
// capitals, so no column can be mistaken for one.
class SchemaParser {
public:
    explicit SchemaParser(QString sourceName)
        : sourceName_(std::move(sourceName)), serverOwn_(sourceName_ == QStringLiteral("server.vxs"))
    {
    }

    std::vector<SchemaTable> parse(const QString& text)
    {
        const QStringList lines = text.split(u'\n');
        // The counter is a member so that fail can report it from any depth.
        for (lineNumber_ = 1; lineNumber_ <= lines.size(); ++lineNumber_) {
            // Trimming also drops the carriage return of files with Windows line ends.
            const QString line = lines[lineNumber_ - 1].trimmed();
            if (!line.isEmpty() && !line.startsWith(u'#'))
                parseLine(line);
        }
        // The loop has ended by now, so the line reported is one past the last.
        if (open_)
            fail(QStringLiteral("falta \"end\" de la tabla %1").arg(current_.name()));
        return std::move(tables_);
    }

private:
    void parseLine(const QString& line)
    {
        if (!open_) {
            if (!line.startsWith(QStringLiteral("table ")))
                fail(QStringLiteral("se esperaba \"table NOMBRE\""));
            startTable(line.mid(6));
        } else if (line == QStringLiteral("end")) {
            endTable();
        } else if (line.startsWith(QStringLiteral("key "))) {
            parseKey(line.mid(4));
        } else {
            // The key must follow the columns because parseKey looks each of its names up among
            // those already read.
            if (!current_.key().isEmpty())
                fail(QStringLiteral("la clave va después de las columnas"));
            current_.addColumn(parseColumn(line));
        }
    }

    void startTable(const QString& name)
    {
        checkName(name);
        for (const SchemaTable& table : tables_)
            if (table.name().compare(name, Qt::CaseInsensitive) == 0)
                fail(QStringLiteral("la tabla %1 ya está declarada").arg(name));
        // Server ownership belongs to the whole source: the tables of server.vxs have it, those of
        // other sources do not.
        current_ = SchemaTable(name, serverOwn_);
        open_ = true;
    }

    void endTable()
    {
        if (current_.columns().empty())
            fail(QStringLiteral("la tabla %1 no tiene columnas").arg(current_.name()));
        if (current_.key().isEmpty())
            fail(QStringLiteral("la tabla %1 no tiene clave").arg(current_.name()));
        tables_.push_back(std::move(current_));
        current_ = SchemaTable();
        open_ = false;
    }

    void parseKey(const QString& text)
    {
        if (!current_.key().isEmpty())
            fail(QStringLiteral("la tabla %1 tiene dos claves").arg(current_.name()));
        QStringList key;
        for (const QString& part : text.split(u',')) {
            const QString name = part.trimmed();
            const SchemaColumn* column = current_.column(name);
            if (!column)
                fail(QStringLiteral("la clave nombra la columna inexistente %1").arg(name));
            if (!column->notNull)
                fail(QStringLiteral("la columna de clave %1 no es \"not null\"").arg(name));
            if (key.contains(name, Qt::CaseInsensitive))
                fail(QStringLiteral("la clave repite la columna %1").arg(name));
            // Takes the declared spelling of the column, whatever case the key line used.
            key << column->name;
        }
        current_.setKey(key);
    }

    SchemaColumn parseColumn(const QString& line)
    {
        // The parts are separated by single spaces and come in fixed order. "VAL_VARI
        // numeric(15,2) default 0 not null" captures VAL_VARI, numeric(15,2), 0 and the not null
        // mark. A quote inside a text default is doubled, as in SQL.
        static const QRegularExpression form(QStringLiteral(
            R"(^(\w+) (\w+(?:\(\d+(?:,\d+)?\))?)(?: default ('(?:[^']|'')*'|-?\d+(?:\.\d+)?))?( not null)?$)"));
        const QRegularExpressionMatch match = form.match(line);
        if (!match.hasMatch())
            fail(QStringLiteral("columna mal formada"));
        SchemaColumn column;
        column.name = match.captured(1);
        checkName(column.name);
        if (current_.column(column.name))
            fail(QStringLiteral("la columna %1 ya está declarada").arg(column.name));
        parseType(match.captured(2), column);
        column.defaultLiteral = match.captured(3);
        column.notNull = !match.captured(4).isEmpty();
        return column;
    }

    void parseType(const QString& text, SchemaColumn& column)
    {
        static const QRegularExpression sized(QStringLiteral(R"(^(char|varchar|numeric)\((\d+)(?:,(\d+))?\)$)"));
        static const QList<QPair<QString, ColumnType>> plain = {
            {QStringLiteral("smallint"), ColumnType::Smallint}, {QStringLiteral("integer"), ColumnType::Integer},
            {QStringLiteral("bigint"), ColumnType::Bigint},     {QStringLiteral("float"), ColumnType::Float},
            {QStringLiteral("date"), ColumnType::Date},         {QStringLiteral("datetime"), ColumnType::DateTime},
            {QStringLiteral("memo"), ColumnType::Memo},         {QStringLiteral("blob"), ColumnType::Blob},
        };
        for (const auto& [spelling, type] : plain)
            if (text == spelling) {
                column.type = type;
                return;
            }
        const QRegularExpressionMatch match = sized.match(text);
        const QString kind = match.captured(1);
        const bool hasScale = !match.captured(3).isEmpty();
        // A scale is required for numeric and refused for the texts: numeric(15,2) passes, while
        // numeric(15) and char(5,2) fail.
        if (!match.hasMatch() || hasScale != (kind == QStringLiteral("numeric")))
            fail(QStringLiteral("tipo desconocido %1").arg(text));
        column.type = kind == QStringLiteral("char") ? ColumnType::Char
                      : kind == QStringLiteral("varchar") ? ColumnType::Varchar
                                                          : ColumnType::Numeric;
        column.size = match.captured(2).toInt();
        column.scale = match.captured(3).toInt();
        // toInt gives 0 for a size too large for an int, so that is refused here as well. A scale
        // equal to the size is allowed: numeric(2,2) passes, numeric(2,3) does not.
        if (column.size <= 0 || column.scale > column.size)
            fail(QStringLiteral("tamaño inválido en %1").arg(text));
    }

    void checkName(const QString& name)
    {
        // Names later go into the SQL unquoted, so they are held to capitals, digits and
        // underscores, starting with a letter.
        static const QRegularExpression form(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
        if (!form.match(name).hasMatch())
            fail(QStringLiteral("nombre inválido \"%1\"").arg(name));
    }

    [[noreturn]] void fail(const QString& what) const
    {
        throw EDatabaseError(QStringLiteral("%1, línea %2: %3").arg(sourceName_).arg(lineNumber_).arg(what));
    }

    // Must stay declared before serverOwn_: members are initialized in this order, and serverOwn_
    // is computed from sourceName_.
    QString sourceName_;
    bool serverOwn_;
    int lineNumber_ = 0;
    bool open_ = false;
    SchemaTable current_;
    std::vector<SchemaTable> tables_;
};

ServerSchema loadBuiltIn()
{
    ServerSchema schema;
    const QDir folder(schemaFolder);
    for (const QString& name : folder.entryList({QStringLiteral("*.vxs")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw EDatabaseError(QStringLiteral("No se puede leer el esquema %1").arg(name));
        schema.merge(ServerSchema::parse(QString::fromUtf8(file.readAll()), name));
    }
    // An empty folder would otherwise pass as a valid schema with no tables.
    if (schema.tables().empty())
        throw EDatabaseError(QStringLiteral("El servidor no trae ningún archivo de esquema"));
    return schema;
}

} // namespace

ServerSchema ServerSchema::parse(const QString& text, const QString& sourceName)
{
    ServerSchema schema;
    for (SchemaTable& table : SchemaParser(sourceName).parse(text))
        schema.add(std::move(table));
    return schema;
}

const ServerSchema& ServerSchema::builtIn()
{
    // If loading throws, nothing is kept and the next call tries again. Once loaded, pointers to
    // its tables stay valid for the rest of the run.
    static const ServerSchema schema = loadBuiltIn();
    return schema;
}

const SchemaTable* ServerSchema::table(const QString& name) const
{
    const auto found = byName_.constFind(name.toUpper());
    return found == byName_.cend() ? nullptr : &tables_[*found];
}

void ServerSchema::add(SchemaTable table)
{
    // The index entry has to come first: it needs the name before the table is moved away, and the
    // current size is the position the table is about to take.
    byName_.insert(table.name().toUpper(), tables_.size());
    tables_.push_back(std::move(table));
}

void ServerSchema::merge(const ServerSchema& other)
{
    for (const SchemaTable& table : other.tables_) {
        // add would let the later table take over the name, so a repeated one is refused first.
        // Tables merged before the clash stay in this schema.
        if (this->table(table.name()))
            throw EDatabaseError(QStringLiteral("La tabla %1 está declarada en dos archivos de esquema").arg(table.name()));
        add(table);
    }
}
