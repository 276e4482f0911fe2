#include "server/engine/DatabaseUrl.h"

#include "platform/core/Exceptions.h"

#include <QUrl>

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
    url.password = parsed.password();
    url.database = parsed.path().mid(1);
    if (!parsed.isValid() || url.host.isEmpty() || url.database.isEmpty())
        throw EOleError(QStringLiteral("Dirección de base de datos inválida: %1").arg(parsed.toDisplayString(QUrl::RemovePassword)));
    return url;
}

QString DatabaseUrl::describe() const
{
    if (engine == SqlEngine::Sqlite)
        return path;
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}
