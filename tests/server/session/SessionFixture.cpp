/*
 * Fills the sign-on tables before each test and gives the tests short ways to sign on, call
 * methods, build deltas and count rows. SetUp inserts companies, assignments, rights and
 * configuration with plain SQL, then stores the passwords through Credentials, so the hashes come
 * from the server's own code. Signing on depends on those rows and on the shared secret.
 */
#include "tests/server/session/SessionFixture.h"

#include "server/session/Credentials.h"
#include "tests/server/support/TestSignOn.h"

const QString SessionTest::secret = QStringLiteral("clave de prueba");

void SessionTest::SetUp()
{
    EngineTest::SetUp();
    exec(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR) VALUES (1, 'EU', 'Empresa Uno')"));
    // The comma in the name forces quoting in the comma-separated company list that the sign-on
    // answers.
    exec(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, INI_EMPR, NOM_EMPR) VALUES (2, 'ED', 'Empresa, Dos')"));
    const std::vector<std::pair<QString, int>> companies = {
        {QStringLiteral("ANA"), 1}, {QStringLiteral("ANA"), 2}, {QStringLiteral("DIEGO"), 1},
        {QStringLiteral("DIEGO"), 2}, {QStringLiteral("VERA"), 1}, {QStringLiteral("CARLOS"), 1},
        {QStringLiteral("SINPROG"), 1}};
    for (const auto& [user, company] : companies)
        exec(QStringLiteral("INSERT INTO SV_USEMP (COD_USUA, COD_EMPR) VALUES (:U, :E)"), {user, company});
    // Company 0 in ANA's row stands for every company. The program code is stored in two spellings
    // and users of both sign on, so the lookup has to ignore case. SINPROG has no row here on
    // purpose.
    const std::vector<std::vector<Variant>> rights = {
        {QStringLiteral("ANA"), QStringLiteral("VZELVANT"), 0, QStringLiteral("C"), QStringLiteral("SSSSSSSSS")},
        {QStringLiteral("DIEGO"), QStringLiteral("VZelvant"), 1, QStringLiteral("D"), QStringLiteral("NNNNNNNSN")},
        {QStringLiteral("VERA"), QStringLiteral("VZELVANT"), 1, QStringLiteral("A"), QStringLiteral("SSSSSSSSS")},
        {QStringLiteral("CARLOS"), QStringLiteral("VZELVANT"), 1, QStringLiteral("C"), QStringLiteral("SNNSSNNNN")}};
    for (const auto& row : rights)
        exec(QStringLiteral("INSERT INTO SV_DEREC (COD_USUA, COD_PROG, COD_EMPR, TIP_USUA, IND_DERE) "
                            "VALUES (:U, :P, :E, :T, :D)"),
             row);
    exec(QStringLiteral("INSERT INTO SV_CONFI (NOM_PARA, VAL_PARA) VALUES ('FORMATO_FECHA', 'mm/dd/yyyy')"));
    exec(QStringLiteral("INSERT INTO SV_CONFI (NOM_PARA, VAL_PARA) VALUES ('MENSAJE_LANZAMIENTO', 'Inicie desde el administrador')"));
    Credentials credentials(engine());
    // 1000 is the iteration count; KeepsOnlySaltedHashes expects the same number in NUM_ITER.
    for (const char* user : {"ANA", "DIEGO", "VERA", "CARLOS", "SINPROG"})
        credentials.setPassword(QString::fromLatin1(user), secret, 1000);
}

Variant SessionTest::loginValues(const QString& user, const QString& key, int company)
{
    return TestSignOn::loginValues(user, key, company);
}

std::unique_ptr<Session> SessionTest::signedOn(const QString& user, int company)
{
    auto session = std::make_unique<Session>(engine());
    // EXPECT_EQ does not end the function, so after a refusal the caller still gets a session, one
    // that is not signed on.
    EXPECT_EQ(TestSignOn::signOn(*session, user, secret, company), QString());
    return session;
}

// The arguments are a copy, so whatever the server writes into them is lost. Tests that read out
// parameters call invoke with their own vector.
Variant SessionTest::call(Session& session, const QString& method, std::vector<Variant> args)
{
    return session.invoke(method, args);
}

Delta SessionTest::insertion(Session& session, const QString& table, const std::vector<std::pair<QString, Variant>>& values)
{
    // WHERE 1 = 0 brings the column descriptions without any row. The session must be signed on
    // for this.
    const DataPacket packet = session.getRecords(QStringLiteral("DtsPTemporal"),
                                                 QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table), {});
    Delta delta{table, packet.fields(), {}};
    DeltaRow row;
    row.kind = UpdateKind::Insert;
    // An inserted row has no earlier state, so its old values are unset Variants, while the new
    // ones start as explicit nulls.
    row.oldValues.assign(packet.fields().size(), Variant());
    row.newValues.assign(packet.fields().size(), Variant::null());
    // Each name must be a column of the table, because the index found is used directly as a
    // position.
    for (const auto& [name, value] : values)
        row.newValues[size_t(packet.fieldIndex(name))] = value;
    delta.rows.push_back(row);
    return delta;
}

int SessionTest::count(const QString& statement, const std::vector<Variant>& params)
{
    // Needs a statement that yields at least one row; SELECT COUNT(*) gives one even for an empty
    // table.
    return rows(statement, params).front()[0].toInt();
}
