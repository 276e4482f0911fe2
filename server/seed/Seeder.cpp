/*
 * Inserts the built-in seed rows through the engine, and supplies the user codes and password that
 * go with them. Both seed and demoUsers parse the seed files afresh, so the user list comes from
 * the same rows that are inserted.
 */
#include "server/seed/Seeder.h"

#include "platform/core/Exceptions.h"
#include "server/engine/Engine.h"
#include "server/seed/SeedFile.h"

void Seeder::seed()
{
    // Parsed before the transaction opens, so a fault in a file is raised with no row inserted.
    const std::vector<SeedTable> tables = SeedFile::builtIn(engine_.schema());
    engine_.transaction([&] {
        for (const SeedTable& seed : tables) {
            // One mark per column: three columns give "?, ?, ?", filled by the row's values in the
            // same order.
            const QString marks = QStringList(seed.columns.size(), QStringLiteral("?")).join(QStringLiteral(", "));
            const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(seed.table->name(), seed.columns.join(QStringLiteral(", ")), marks);
            for (const std::vector<Variant>& row : seed.rows)
                engine_.execute(insert, row);
        }
    });
}

QStringList Seeder::demoUsers()
{
    QStringList users;
    for (const SeedTable& seed : SeedFile::builtIn(ServerSchema::builtIn())) {
        const qsizetype column = seed.columns.indexOf(QStringLiteral("COD_USUA"));
        if (seed.table->name() != QStringLiteral("GN_USUAR") || column < 0)
            continue;
        for (const std::vector<Variant>& row : seed.rows)
            users << row[size_t(column)].toString().toUpper();
    }
    return users;
}

QString Seeder::demoPassword(const QString& argument)
{
    const QString password = argument.isEmpty() ? qEnvironmentVariable("VX_DEMO_PASSWORD") : argument;
    if (password.isEmpty())
        throw Exception(QStringLiteral("Falta la contraseña de los usuarios de demostración: defina VX_DEMO_PASSWORD"));
    return password;
}
