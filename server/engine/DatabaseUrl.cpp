/*
 * Turns the text that names the database into its parts, and those parts into connection options
 * and a printable address. parse picks the engine by prefix alone: text that starts with neither
 * PostgreSQL prefix is kept whole as the SQLite path. connectOptions and describe then read what
 * parse filled in.
 */
#include "server/engine/DatabaseUrl.h"

#include "platform/core/Exceptions.h"

#include <QHostAddress>
#include <QUrl>
#include <QUrlQuery>

DatabaseUrl DatabaseUrl::parse(const QString& text)
{
    DatabaseUrl url;
    if (!text.startsWith(QStringLiteral("postgresql://")) && !text.startsWith(QStringLiteral("postgres://"))) {
        url.path = text;
        return url;
    }
    const QUrl parsed(text);
    url.engine = SqlEngine::Postgres;
    url.host = parsed.host();
    url.port = parsed.port(5432);
    url.user = parsed.userName();
    url.database = parsed.path().mid(1);
    const QUrlQuery query(parsed);
    url.clientUser = query.hasQueryItem(QStringLiteral("client_user")) ? query.queryItemValue(QStringLiteral("client_user"))
                                                                       : url.user + QStringLiteral("_cliente");
    // A client role equal to the server's user, in whatever case, is refused too: client
    // statements would otherwise run with that user's own rights.
    if (!parsed.isValid() || url.host.isEmpty() || url.database.isEmpty() || url.clientUser.isEmpty()
        || url.clientUser.compare(url.user, Qt::CaseInsensitive) == 0)
        throw EOleError(QStringLiteral("Dirección de base de datos inválida: %1").arg(parsed.toDisplayString(QUrl::RemovePassword)));
    if (!parsed.password().isEmpty())
        throw EOleError(QStringLiteral("La dirección de la base de datos %1 no debe llevar la contraseña: "
                                       "póngala en la variable PGPASSWORD o en el archivo ~/.pgpass")
                            .arg(url.describe()));
    return url;
}

QString DatabaseUrl::connectOptions() const
{
    const bool loopback = host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
    return loopback ? QString() : QStringLiteral("sslmode=verify-full");
}

QString DatabaseUrl::describe() const
{
    if (engine == SqlEngine::Sqlite)
        return path;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}
