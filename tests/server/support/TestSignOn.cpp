/*
 * Calls ProgramLogin and turns its answer into a text, where a result of 0 means signed on.
 */
#include "tests/server/support/TestSignOn.h"

Variant TestSignOn::loginValues(const QString& user, const QString& key, int company)
{
    return Variant::arrayOf({QStringLiteral("inicio"), user, key, QStringLiteral("C"), company, QStringLiteral("VZelvant"),
                             QStringLiteral("127.0.0.1"), QStringLiteral("NET")});
}

QString TestSignOn::signOn(RemoteServer& server, const QString& user, const QString& key, int company)
{
    std::vector<Variant> args = {loginValues(user, key, company), Variant(), QString()};
    if (server.invoke(QStringLiteral("ProgramLogin"), args).toInt() == 0)
        return {};
    // The call leaves its message in the third argument. An empty one is replaced, since callers
    // take an empty result as success.
    const QString message = args[2].toString();
    return message.isEmpty() ? QStringLiteral("(sign-on refused without a message)") : message;
}
