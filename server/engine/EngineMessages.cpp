/*
 * Turns the errors of SQLite and PostgreSQL into Spanish messages for the user. Each entry point
 * first settles what the error code alone can tell, then hands the text to rewritten, which tries
 * one pattern list shared by both engines. The patterns match the engines' English wording; a text
 * that none of them knows is still shown, behind a general prefix.
 */
#include "server/engine/EngineMessages.h"

#include <QRegularExpression>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace {

struct Pattern {
    QRegularExpression expression;
    QString spanish;   // %1, %2: the expression's captures
};

// The first matching pattern wins, so the order of the list matters. Captures are put in capitals,
// since PostgreSQL reports unquoted names in lower case: "NOT NULL constraint failed: gn_item.cod"
// becomes "La columna COD de GN_ITEM no admite valores nulos".
QString rewritten(const std::vector<Pattern>& patterns, const QString& text)
{
    for (const Pattern& pattern : patterns) {
        const QRegularExpressionMatch match = pattern.expression.match(text);
        if (!match.hasMatch())
            continue;
        QString spanish = pattern.spanish;
        // Each arg call fills the lowest marker left, so capture 1 goes to %1 and capture 2 to %2
        // wherever they stand in the sentence. A pattern without captures skips the loop.
        for (int i = 1; i <= match.lastCapturedIndex(); ++i)
            spanish = spanish.arg(match.captured(i).toUpper());
        return spanish;
    }
    return QStringLiteral("Error de la base de datos: %1").arg(text);
}

Pattern pattern(const char* expression, const char* spanish)
{
    return {QRegularExpression(QString::fromUtf8(expression), QRegularExpression::CaseInsensitiveOption),
            QString::fromUtf8(spanish)};
}

const std::vector<Pattern>& common()
{
    // Built once, on first use. The permission patterns for tables and schemas must stay ahead of
    // the bare "permission denied", which would otherwise match first and lose the name.
    // PostgreSQL names a primary key after its table, so gn_item_pkey yields GN_ITEM. The "re"
    // delimiter is needed where an expression itself contains a parenthesis followed by a quote.
    static const std::vector<Pattern> patterns = {
        pattern(R"re(^(?:UNIQUE|PRIMARY KEY) constraint failed: (\w+)\.)re", "Ya existe un registro de %1 con la misma clave"),
        pattern(R"re(^duplicate key value violates unique constraint "?(\w+?)_pkey)re", "Ya existe un registro de %1 con la misma clave"),
        pattern(R"re(^NOT NULL constraint failed: (\w+)\.(\w+))re", "La columna %2 de %1 no admite valores nulos"),
        pattern(R"re(null value in column "(\w+)" of relation "(\w+)")re", "La columna %1 de %2 no admite valores nulos"),
        pattern(R"re(^no such table: (?:\w+\.)?(\w+))re", "La tabla %1 no existe o no es accesible desde el cliente"),
        pattern(R"re(relation "(?:\w+\.)?(\w+)" does not exist)re", "La tabla %1 no existe o no es accesible desde el cliente"),
        pattern(R"re(^no such column: ([\w.]+))re", "La columna %1 no existe"),
        pattern(R"re(column "([\w.]+)" does not exist)re", "La columna %1 no existe"),
        pattern(R"re(^no such function: (\w+))re", "La función %1 no existe o no está permitida"),
        pattern(R"re(function (\w+)\(.*\) does not exist)re", "La función %1 no existe o no está permitida"),
        pattern(R"re(near "(.*)": syntax error)re", "Error de sintaxis cerca de \"%1\""),
        pattern(R"re(syntax error at or near "(.*)")re", "Error de sintaxis cerca de \"%1\""),
        pattern(R"re(permission denied for (?:table|relation|view) (\w+))re", "La base de datos no permite al cliente ese acceso a la tabla %1"),
        pattern(R"re(permission denied for schema (\w+))re", "Los objetos del esquema %1 no son accesibles desde el cliente"),
        pattern(R"re(permission denied)re", "La base de datos negó el permiso para esa operación"),
        pattern(R"re(cannot modify (\w+) because it is a view)re", "La tabla %1 no admite ese cambio desde el cliente"),
        pattern(R"re(cannot UPSERT a view)re", "Un INSERT con ON CONFLICT no se admite en esa tabla desde el cliente"),
        pattern(R"re(cannot execute \S+ in a read-only transaction)re", "Una consulta no puede modificar datos: use las sentencias de escritura del servidor"),
        pattern(R"(cannot insert multiple commands into a prepared statement|multiple statements)",
                "Solo se admite una sentencia SQL por llamada"),
    };
    return patterns;
}

} // namespace

QString EngineMessages::fromSqlite(int code, const QString& text)
{
    // SQLite's extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff gives 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_TOOBIG:
        return QStringLiteral("Un valor o una sentencia supera el tamaño máximo que admite el servidor");
    case SQLITE_NOMEM:
        return QStringLiteral("El servidor no tiene memoria para esa sentencia");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("La base de datos está ocupada por otra sesión; intente de nuevo");
    default:
        break;
    }
    return rewritten(common(), text);
}

QString EngineMessages::fromPostgres(const QString& sqlState, const QString& text)
{
    // A refusal under this state already carries its final wording; rewritten would put the
    // general prefix before it.
    if (sqlState == QLatin1String(ServerRefusalState))
        return text;
    if (sqlState == QLatin1String("57014"))
        return QStringLiteral("La sentencia superó el tiempo máximo y fue cancelada");
    if (sqlState == QLatin1String("54000"))
        return QStringLiteral("Un valor o una sentencia supera el tamaño máximo que admite el servidor");
    // Missing table rights share this state, so the text has to tell a row policy's refusal from
    // them; the others go on to the permission patterns.
    if (sqlState == QLatin1String("42501") && text.contains(QLatin1String("row-level security")))
        return QStringLiteral("El registro no pertenece a las empresas de la sesión");
    return rewritten(common(), text);
}
