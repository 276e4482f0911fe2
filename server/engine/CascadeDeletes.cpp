#include "server/engine/CascadeDeletes.h"

#include <vector>

namespace {

struct Cascade {
    QString parent;
    QStringList children;
    QStringList key;
};

const std::vector<Cascade>& cascades()
{
    static const std::vector<Cascade> all = {
        {QStringLiteral("GN_NOTAS"), {QStringLiteral("GN_NFILE"), QStringLiteral("GN_CONOT")},
         {QStringLiteral("FOR_NOTA"), QStringLiteral("RMT_NOTA")}},
    };
    return all;
}

QString deletions(const Cascade& cascade)
{
    QStringList matches;
    for (const QString& column : cascade.key)
        matches << QStringLiteral("%1 = OLD.%1").arg(column);
    QStringList statements;
    for (const QString& child : cascade.children)
        statements << QStringLiteral("DELETE FROM %1 WHERE %2;").arg(child, matches.join(QStringLiteral(" AND ")));
    return statements.join(u' ');
}

QStringList sqlite(const Cascade& cascade)
{
    return {QStringLiteral("CREATE TRIGGER IF NOT EXISTS VX_DEL_%1 BEFORE DELETE ON %1 BEGIN %2 END")
                .arg(cascade.parent, deletions(cascade))};
}

QStringList postgres(const Cascade& cascade)
{
    const QString name = QStringLiteral("vx_del_%1").arg(cascade.parent.toLower());
    return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2 "
                           "RETURN OLD; END $$")
                .arg(name, deletions(cascade)),
            QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                .arg(name, cascade.parent)};
}

bool present(const ServerSchema& schema, const Cascade& cascade)
{
    if (!schema.table(cascade.parent))
        return false;
    for (const QString& child : cascade.children)
        if (!schema.table(child))
            return false;
    return true;
}

} // namespace

bool CascadeDeletes::follows(const QString& parent, const QString& child)
{
    for (const Cascade& cascade : cascades())
        if (cascade.parent.compare(parent.trimmed(), Qt::CaseInsensitive) == 0)
            for (const QString& table : cascade.children)
                if (table.compare(child.trimmed(), Qt::CaseInsensitive) == 0)
                    return true;
    return false;
}

QStringList CascadeDeletes::statements(const ServerSchema& schema, SqlEngine engine)
{
    QStringList result;
    for (const Cascade& cascade : cascades())
        if (present(schema, cascade))
            result << (engine == SqlEngine::Sqlite ? sqlite(cascade) : postgres(cascade));
    return result;
}
