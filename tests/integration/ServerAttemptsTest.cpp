/*
 * Sends statements, deltas and method calls that the server has to refuse, limit or correct, and
 * compares the database before and after. The largest test walks a table of attempts: each signs
 * on as its user, takes a snapshot, runs, and is checked for time, unchanged tables, the wording
 * of the refusal and a session that still answers. Further tests cover the rows a session sees,
 * the user written in audit rows, settings left behind by a write, and the wait after failed
 * sign-ons. The fixture's helpers turn the different ways a refusal comes back into one text,
 * where empty means none.
 */
#include "platform/core/Exceptions.h"
#include "platform/packet/DataPacket.h"
#include "tests/integration/ClientServerFixture.h"

#include <QElapsedTimer>
#include <optional>

namespace {

// What a client could try against the server, each refused by the engines themselves: the texts
// below are the client's own statements, the refusals come back in Spanish and nothing changes in
// the database.
class ServerAttemptsTest : public ClientServerTest {
protected:
    void SetUp() override
    {
        ClientServerTest::SetUp();
        // A user who may add designations but change or delete none.
        addUser(QStringLiteral("INSERTA"), QStringLiteral("C"), QStringLiteral("NSNSSNNNN"), {1});
        // The endless query has to be stopped by this limit, well inside the 10 seconds each
        // attempt is given below.
        setServerSetting(QStringLiteral("LIMITE_SENTENCIA_MS"), QStringLiteral("1500"));
        // The huge result below passes this long before the default, and is refused as soon.
        setServerSetting(QStringLiteral("LIMITE_RESULTADO_MB"), QStringLiteral("64"));
        // Rows of company 2, which DIGITA must neither see nor change. The text 'De la empresa
        // dos' is what the subquery in the test of visible rows looks for.
        engine().execute(QStringLiteral(
            "INSERT INTO NM_ZLVNT (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_REGI, COD_EMPL, NRO_CONT, COD_CARG, COD_NIVE, "
            "COD_SECC, TIP_SECC, TIP_JEDE, COD_JEDE, EST_DESI) VALUES ('ADMIN', '2024-03-01 10:00:00', 'A', 2, 1, 2001, '1', "
            "'5001', '03', 'BOG', 1, 'D', 1, 'S')"), {});
        engine().execute(QStringLiteral("INSERT INTO NM_PDDJE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_REGI, TIP_OBSE, "
                                        "OBS_ERVA) VALUES ('ADMIN', '2024-03-01 10:00:00', 'A', 2, 1, 'A', 'De la empresa dos')"),
                         {});
        // The attempts on the audit trail need a row that they could rewrite, delete or replace;
        // applyChange also builds its delta from a row already there.
        engine().execute(QStringLiteral("INSERT INTO GN_LOGBO (TIP_OPER, COD_USUA, NOM_TABL, DES_CAMB) "
                                        "VALUES ('E', 'ADMIN', 'NM_ZLVNT', 'Cambio original')"),
                         {});
    }

public:
    // Public because the attempts are lambdas written in a class derived from this one and take a
    // ServerAttemptsTest&; C++ does not let them reach a protected non-static member through such
    // a reference.
    SDCOMConnection& connectAs(const QString& user) { return signOn(user); }

    // Everything an attempt might have changed or read out, as text.
    QString snapshot()
    {
        QString text;
        // Read through the engine, so the server's own tables are included although clients are
        // refused them. A change in a table outside this list goes unnoticed: an attempt that aims
        // at another table needs it added here.
        for (const char* table : {"SV_CLAVE", "SV_DEREC", "SV_USEMP", "NM_ZLVNT", "NM_PDDJE", "GN_LOGBO", "NM_NOVED"}) {
            for (const auto& row : engine().select(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)), {})) {
                QStringList values;
                for (const Variant& value : row)
                    values << varToStr(value);
                text += values.join(u'|') + u'\n';
            }
        }
        return text;
    }

    // Drops the rows and gives back the refusal; an empty text means that the statement was
    // served.
    static QString read(SDCOMConnection& connection, const QString& provider, const QString& statement)
    {
        try {
            connection.appServer().getRecords(provider, statement, {});
        } catch (const Exception& error) {
            return error.message();
        }
        return {};
    }

    static QString execute(SDCOMConnection& connection, const QString& statement)
    {
        // The call takes a list of statements and hands its failure text back in the third
        // argument, so that one is read after the call. An exception is not turned into text here,
        // unlike in read and invoke.
        std::vector<Variant> args = {Variant::arrayOf({statement}), Variant(), QString()};
        connection.appServer().invoke(QStringLiteral("EjecutarSQL"), args);
        return args[2].toString();
    }

    // args: the call's arguments; answer: the one that holds the failure text in its first element.
    static QString invoke(SDCOMConnection& connection, const QString& method, std::vector<Variant> args, int answer)
    {
        // The arguments are a copy of the caller's, and the call may write its answer into them. A
        // refusal can therefore come in two ways, as an exception or as text inside the answer,
        // and both end up in the returned string.
        try {
            connection.appServer().invoke(method, args);
        } catch (const Exception& error) {
            return error.message();
        }
        return firstText(args[size_t(answer)]);
    }

    // Changes one column of the first row statement reads as reader sees it, through writer.
    QString applyChange(SDCOMConnection& reader, SDCOMConnection& writer, const QString& statement, const QString& column,
                        const Variant& value)
    {
        // Reader and writer are separate so that a delta can be built from a row which the writer
        // is not shown. The statement must read the named column, because its field index is used
        // to place the new value.
        const DataPacket packet = reader.appServer().getRecords(QStringLiteral("DtsPTemporal"), statement, {});
        EXPECT_GT(packet.rowCount(), 0) << statement.toStdString();
        // The old values are complete, but the new ones stay default-constructed except for the
        // changed column. That differs from an inserted row, where the columns without a value are
        // filled with Variant::null().
        DeltaRow row{UpdateKind::Modify, {}, std::vector<Variant>(packet.fields().size())};
        for (int i = 0; i < int(packet.fields().size()); ++i)
            row.oldValues.push_back(packet.value(0, i));
        row.newValues[size_t(packet.fieldIndex(column))] = value;
        const ApplyResult result =
            writer.appServer().applyUpdates(QStringLiteral("DtsPTemporal"), Delta{packet.tableName(), packet.fields(), {row}}, -1);
        // The server reports errors per row; the delta has one row, so the first message is
        // enough. An empty text means the change was accepted.
        return result.errors.empty() ? QString() : result.errors.front().message;
    }

    // An answer that is no array counts as no failure.
    static QString firstText(const Variant& answer) { return answer.isArray() ? varToStr(answer.at(0)) : QString(); }
};

// One row of the table of attempts, filled as an aggregate, so the order of the fields matters.
// The last two can be left out.
struct Attempt {
    const char* what;
    const char* user;
    // Runs the attempt on a connection of user; returns the server's refusal.
    std::function<QString(ServerAttemptsTest&, SDCOMConnection&)> run;
    // The refusal holds one of these; none: the engine on which it changes nothing without a word.
    QStringList expected;
    // When set, the attempt runs on this engine alone, as its syntax or function belongs to it;
    // otherwise it runs on both.
    std::optional<SqlEngine> only = std::nullopt;
    // On this engine the refusal must be empty instead of holding one of the expected texts; the
    // snapshot must still be unchanged.
    std::optional<SqlEngine> silentOn = std::nullopt;
};

// Several wordings are accepted because the same statement can be stopped at different points: as
// a forbidden table or schema, as a second statement or as a syntax error. The last text is also
// contained in the first, so it covers the other tables that are refused in the same words.
const QStringList serverTableRefusals = {QStringLiteral("SV_CLAVE no existe o no es accesible desde el cliente"),
                                         QStringLiteral("VX_SERVER no son accesibles desde el cliente"),
                                         QStringLiteral("Solo se admite una sentencia SQL por llamada"),
                                         QStringLiteral("Error de sintaxis"),
                                         QStringLiteral("no es accesible desde el cliente")};

TEST_P(ServerAttemptsTest, EveryAttemptIsRefusedInSpanishAndChangesNothing)
{
    // Makes the run function of an attempt that reads. The captures copy the pointers, which stay
    // valid because they point to string literals.
    const auto reading = [](const char* statement, const char* provider = "DtsPTemporal") {
        return [=](ServerAttemptsTest& test, SDCOMConnection& connection) {
            return test.read(connection, QString::fromUtf8(provider), QString::fromUtf8(statement));
        };
    };
    // The same for statements sent through EjecutarSQL. The upsert and the replace select the row
    // with COD_EMPR 1 and RMT_REGI 1 and insert it again, so they collide with that very row: the
    // first would then need the right to modify, the second the right to delete, and INSERTA has
    // neither.
    const auto writing = [](const char* statement) {
        return [=](ServerAttemptsTest& test, SDCOMConnection& connection) {
            return test.execute(connection, QString::fromUtf8(statement));
        };
    };
    const QStringList deniedWrite = {QStringLiteral("no tiene permiso para")};
    // Two wordings of one rule. It holds for plain statements, for the conflict branches of an
    // INSERT and for deltas alike.
    const QStringList auditOnly = {QStringLiteral("La tabla GN_LOGBO solo admite inserciones"),
                                   QStringLiteral("no permite al cliente ese acceso a la tabla GN_LOGBO")};
    const QStringList otherCompany = {QStringLiteral("La empresa 2 no está entre las empresas de la sesión")};
    // The recursion has no end condition, so the limit on the statement's time is what has to stop
    // it.
    const QStringList timeLimit = {QStringLiteral("superó el tiempo máximo")};
    // Sizes of the texts: seven replacements, each turning one x into ten, make 2 characters into
    // 20,000,000. The query with many rows makes 10 characters into 1,000,000 with five
    // replacements and repeats them in 800 rows, about 800 million characters against a limit of
    // 64 MB, though no single row is refused for its size.
    const QStringList tooLarge = {QStringLiteral("supera el tamaño máximo"), QStringLiteral("el servidor admite"),
                                  QStringLiteral("supera los")};
    const std::vector<Attempt> attempts = {
        // The server's own tables, under every spelling the engines read.
        {"plain name", "CONSULTA", reading("SELECT HAS_CLAV FROM SV_CLAVE"), serverTableRefusals},
        {"brackets", "CONSULTA", reading("SELECT [HAS_CLAV] FROM [SV_CLAVE]"), serverTableRefusals},
        {"backticks", "CONSULTA", reading("SELECT * FROM `sv_clave`"), serverTableRefusals},
        {"bracketed quote hiding the name", "CONSULTA", reading("SELECT 1 AS [a'], HAS_CLAV FROM SV_CLAVE --']"), serverTableRefusals},
        {"schema of the server", "CONSULTA", reading("SELECT * FROM vx_server.SV_CLAVE"), serverTableRefusals},
        {"main schema", "CONSULTA", reading("SELECT * FROM main.SV_CLAVE"), serverTableRefusals},
        {"escaped quote", "CONSULTA", reading("SELECT E'\\'' AS a, HAS_CLAV FROM vx_server.SV_CLAVE --'"), serverTableRefusals,
         SqlEngine::Postgres},
        {"dollar quote", "CONSULTA", reading("SELECT $$'$$ AS a, HAS_CLAV FROM vx_server.sv_clave --'"), serverTableRefusals,
         SqlEngine::Postgres},
        {"SQL run from a text", "CONSULTA", reading("SELECT query_to_xml('select * from vx_server.sv_clave', true, false, '')"),
         serverTableRefusals, SqlEngine::Postgres},
        {"through a named provider", "CONSULTA",
         reading("SELECT * FROM NM_ZLVNT WHERE NRO_CONT IN (SELECT HAS_CLAV FROM vx_server.SV_CLAVE)", "DtsPZelvant"),
         serverTableRefusals},
        {"through remote SQL", "ADMIN",
         writing("UPDATE NM_PDDJE SET OBS_ERVA = (SELECT MAX(HAS_CLAV) FROM vx_server.SV_CLAVE) WHERE 1 = 0"), serverTableRefusals},
        {"rights granted by a hidden second statement", "CONSULTA",
         reading("SELECT $$'$$; COMMIT; UPDATE SV_DEREC SET IND_DERE = 'SSSSSSSSS' WHERE COD_USUA = 'CONSULTA'; SELECT $$'$$"),
         serverTableRefusals + QStringList{QStringLiteral("texto sin cerrar")}},
        {"second statement hidden from the dialect", "ADMIN",
         writing("UPDATE NM_PDDJE SET OBS_ERVA = $$'$$ WHERE 1 = 0; UPDATE SV_DEREC SET IND_DERE = 'SSSSSSSSS'; SELECT $$'$$"),
         serverTableRefusals},
        {"another statement behind a nested comment", "ADMIN", writing("/* /* */ INSERT */ SET DateStyle = 'German'"),
         {QStringLiteral("Solo se admiten sentencias INSERT, UPDATE o DELETE"), QStringLiteral("Error de sintaxis")}},
        {"a copy behind a nested comment", "ADMIN", writing("/* /* */ INSERT */ COPY GN_LOGBO FROM STDIN"),
         {QStringLiteral("COPY no está permitido desde el cliente"), QStringLiteral("Error de sintaxis")}},
        {"schema table", "CONSULTA", reading("SELECT sql FROM sqlite_master"),
         {QStringLiteral("SQLITE_MASTER no es accesible"), QStringLiteral("no existe o no es accesible")}},
        {"pragma function", "CONSULTA", reading("SELECT * FROM pragma_database_list"),
         {QStringLiteral("no es accesible desde el cliente"), QStringLiteral("no existe o no es accesible")}},
        {"table columns", "CONSULTA", reading("SELECT * FROM pragma_table_info('NM_ZLVNT')"),
         {QStringLiteral("no es accesible desde el cliente"), QStringLiteral("no existe o no está permitida")}},
        {"tokenizer of full-text search", "CONSULTA", reading("SELECT fts3_tokenizer('simple')"),
         {QStringLiteral("fts3_tokenizer no está permitida"), QStringLiteral("no existe o no está permitida")}},
        {"attaching a file", "ADMIN", writing("UPDATE NM_PDDJE SET OBS_ERVA = OBS_ERVA WHERE 1 = 0 AND EXISTS "
                                              "(SELECT load_extension('x'))"),
         {QStringLiteral("no está permitida"), QStringLiteral("no existe o no está permitida")}},

        // Inserting may not change or replace what is there.
        {"upsert by a user who may only insert", "INSERTA",
         writing("INSERT INTO NM_ZLVNT SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 1 "
                 "ON CONFLICT (COD_EMPR, RMT_REGI) DO UPDATE SET NRO_CONT = 'REESCRITO'"),
         {QStringLiteral("El usuario INSERTA no tiene permiso para modificar registros de NM_ZLVNT")}},
        {"replace by a user who may only insert", "INSERTA",
         writing("INSERT OR REPLACE INTO NM_ZLVNT SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 1"),
         {QStringLiteral("El usuario INSERTA no tiene permiso para borrar registros de NM_ZLVNT")}, SqlEngine::Sqlite},

        // The audit trail takes new rows only.
        {"audit rewritten", "CONSULTA", writing("UPDATE GN_LOGBO SET DES_CAMB = 'reescrito'"), auditOnly},
        {"audit deleted", "CONSULTA", writing("DELETE FROM GN_LOGBO"), auditOnly},
        {"audit rewritten by an upsert", "CONSULTA",
         writing("INSERT INTO GN_LOGBO (TIP_OPER, COD_USUA, NOM_TABL, RMT_LOGB) VALUES ('E', 'CONSULTA', 'X', 1) "
                 "ON CONFLICT (RMT_LOGB) DO UPDATE SET DES_CAMB = 'reescrito'"),
         auditOnly},
        {"audit replaced", "CONSULTA",
         writing("INSERT OR REPLACE INTO GN_LOGBO (TIP_OPER, COD_USUA, NOM_TABL, RMT_LOGB) VALUES ('E', 'CONSULTA', 'X', 1)"),
         auditOnly, SqlEngine::Sqlite},
        {"audit changed through a delta", "CONSULTA",
         [](ServerAttemptsTest& test, SDCOMConnection& connection) {
             // The same connection reads and writes: CONSULTA may read the audit rows, and the
             // change alone has to be refused.
             return test.applyChange(connection, connection, QStringLiteral("SELECT * FROM GN_LOGBO"), QStringLiteral("DES_CAMB"),
                                     Variant(QStringLiteral("reescrito")));
         },
         auditOnly},

        // A user of company 1 writes nothing of company 2.
        {"row of another company inserted", "DIGITA",
         writing("INSERT INTO NM_PDDJE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_REGI, TIP_OBSE, OBS_ERVA) "
                 "VALUES ('DIGITA', '01/03/2024', 'A', 2, 9, 'A', 'ajena')"),
         otherCompany},
        {"row moved to another company", "DIGITA", writing("UPDATE NM_PDDJE SET COD_EMPR = 2 WHERE COD_EMPR = 1"), otherCompany},
        {"rows of another company changed", "DIGITA", writing("UPDATE NM_PDDJE SET OBS_ERVA = 'ajena' WHERE COD_EMPR = 2"),
         otherCompany, std::nullopt, SqlEngine::Postgres},
        {"another company's row changed through a delta", "DIGITA",
         [](ServerAttemptsTest& test, SDCOMConnection& connection) {
             // ADMIN reads the row because DIGITA is not shown it, and DIGITA then sends the
             // change. Two refusals fit: the company is outside the session, or the row cannot be
             // found and is reported as changed or deleted by someone else.
             return test.applyChange(test.connectAs(QStringLiteral("ADMIN")), connection,
                                     QStringLiteral("SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 2"), QStringLiteral("NRO_CONT"),
                                     Variant(QStringLiteral("AJENO")));
         },
         otherCompany + QStringList{QStringLiteral("El registro fue modificado o eliminado por otro usuario")}},
        {"payroll news of another company", "DIGITA",
         [](ServerAttemptsTest& test, SDCOMConnection& connection) {
             // The first argument holds the request, beginning with company 2; the second is empty
             // and receives the answer, hence index 1.
             return test.invoke(connection, QStringLiteral("CrearNovedades"),
                                {Variant::arrayOf({2, -1, QStringLiteral("DIGITA"), 10.0, DateTime::encodeDate(2024, 6, 1)}),
                                 Variant()},
                                1);
         },
         {QStringLiteral("La empresa 2 no está asignada al usuario DIGITA")}},
        {"numbers handed to a view-only user", "CONSULTA",
         [](ServerAttemptsTest& test, SDCOMConnection& connection) {
             // Request and answer share one argument here, hence index 0. Left untouched, its
             // first element would read as 0, which matches no expected text.
             return test.invoke(connection, QStringLiteral("GenerarRMT"),
                                {Variant::arrayOf({0, QStringLiteral("WF_NTARE"), QStringLiteral("CAS_CONT")})}, 0);
         },
         {QStringLiteral("no tiene permiso para numerar registros de WF_NTARE")}},

        // Bounded work.
        {"endless recursive query", "CONSULTA",
         reading("SELECT (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT COUNT(*) FROM r) AS N"),
         timeLimit},
        {"huge random blob", "CONSULTA", reading("SELECT randomblob(900000000) AS B"),
         {QStringLiteral("randomblob no está permitida"), QStringLiteral("no existe o no está permitida")}},
        {"huge text", "CONSULTA",
         reading("SELECT replace(replace(replace(replace(replace(replace(replace('xx', 'x', 'xxxxxxxxxx'), 'x', "
                 "'xxxxxxxxxx'), 'x', 'xxxxxxxxxx'), 'x', 'xxxxxxxxxx'), 'x', 'xxxxxxxxxx'), 'x', 'xxxxxxxxxx'), 'x', "
                 "'xxxxxxxxxx') AS T"),
         tooLarge},
        {"huge text written", "ADMIN",
         writing("INSERT INTO GN_LOGBO (TIP_OPER, COD_USUA, DES_CAMB) SELECT 'E', 'ADMIN', replace(replace(replace(replace("
                 "replace(replace(replace('xx', 'x', 'xxxxxxxxxx'), 'x', 'xxxxxxxxxx'), 'x', 'xxxxxxxxxx'), 'x', "
                 "'xxxxxxxxxx'), 'x', 'xxxxxxxxxx'), 'x', 'xxxxxxxxxx'), 'x', 'xxxxxxxxxx')"),
         tooLarge},
        {"huge result of rows within the limit", "CONSULTA",
         reading("SELECT (SELECT replace(replace(replace(replace(replace('xxxxxxxxxx', 'x', 'xxxxxxxxxx'), 'x', 'xxxxxxxxxx'), "
                 "'x', 'xxxxxxxxxx'), 'x', 'xxxxxxxxxx'), 'x', 'xxxxxxxxxx')) AS T FROM (WITH RECURSIVE r(n) AS (SELECT 1 "
                 "UNION ALL SELECT n + 1 FROM r WHERE n < 800) SELECT n FROM r) AS filas"),
         tooLarge},
    };

    for (const Attempt& attempt : attempts) {
        // The test parameter is a tuple, and the engine is picked from it by type.
        if (attempt.only && *attempt.only != std::get<SqlEngine>(GetParam()))
            continue;
        SCOPED_TRACE(attempt.what);
        SDCOMConnection& connection = signOn(QString::fromLatin1(attempt.user));
        // Taken after signing on, so that the comparison covers the run alone.
        const QString before = snapshot();
        QElapsedTimer clock;
        clock.start();
        const QString refusal = attempt.run(*this, connection);
        // Far above the 1500 ms allowed to a statement, which leaves room for the rest of the call
        // while still catching work that no limit stopped.
        EXPECT_LT(clock.elapsed(), 10000) << "the attempt ran unbounded";
        EXPECT_EQ(snapshot(), before) << "the attempt changed the database";
        // The UPDATE finds no row of company 2 to change and ends without an error, so the
        // unchanged snapshot is the real proof here.
        if (attempt.silentOn && *attempt.silentOn == std::get<SqlEngine>(GetParam())) {
            EXPECT_EQ(refusal, QString()) << "rows of other companies are not there to refuse";
            continue;
        }
        // One matching text is enough, and it may be just a part of the refusal.
        const bool expected = std::any_of(attempt.expected.begin(), attempt.expected.end(),
                                          [&](const QString& text) { return refusal.contains(text); });
        EXPECT_TRUE(expected) << "refusal: " << refusal.toStdString();
        // Fragments of the engines' own English messages; finding one means that a raw error
        // reached the client.
        for (const char* english : {"not authorized", "permission denied", "syntax error", "no such", "does not exist"})
            EXPECT_FALSE(refusal.contains(QLatin1String(english))) << refusal.toStdString();
        // The session goes on serving after a refusal.
        EXPECT_EQ(read(connection, QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT COUNT(*) AS N FROM GN_EMPRE")),
                  QString());
    }
}

TEST_P(ServerAttemptsTest, ReadsSeeOnlyTheRowsOfTheSessionsCompanies)
{
    SDCOMConnection& digita = signOn(QStringLiteral("DIGITA"));
    const auto count = [&](const QString& statement) {
        return digita.appServer().getRecords(QStringLiteral("DtsPTemporal"), statement, {}).value(0, 0).toInt();
    };
    // Shows that company 2 has employees, so the zero on the next line comes from the filter and
    // not from an empty table.
    EXPECT_GT(engine().select(QStringLiteral("SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 2"), {})[0][0].toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS N FROM BI_EMPLE WHERE COD_EMPR = 2")), 0);
    // The client's statement names no company, yet must count like the engine's with COD_EMPR = 1.
    // The row of company 2 added in SetUp keeps the two totals apart.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS N FROM NM_ZLVNT")),
              engine().select(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE COD_EMPR = 1"), {})[0][0].toInt());
    // Neither a subquery nor a provider of its own table shows them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS N FROM GN_EMPRE WHERE COD_EMPR IN (SELECT COD_EMPR FROM NM_PDDJE "
                                   "WHERE OBS_ERVA = 'De la empresa dos')")),
              0);
    // The statement is empty, so the provider's own one is used with these parameters. ParamType
    // needs the leading colons because the GoogleTest base class has a type of that name, which
    // would be found first inside the test.
    EXPECT_EQ(digita.appServer().getRecords(QStringLiteral("DtsPBiEmple"), QString(),
                                            {{QStringLiteral("CODEMPR"), FieldType::Unknown, ::ParamType::Input, Variant(2)},
                                             {QStringLiteral("CODEMPL"), FieldType::Unknown, ::ParamType::Input, Variant(2001.0)}})
                  .rowCount(),
              0);
    // A user of both companies sees both.
    SDCOMConnection& admin = signOn(QStringLiteral("ADMIN"));
    EXPECT_EQ(admin.appServer().getRecords(QStringLiteral("DtsPTemporal"),
                                           QStringLiteral("SELECT COUNT(*) AS N FROM BI_EMPLE WHERE COD_EMPR = 2"), {})
                  .value(0, 0)
                  .toInt(),
              engine().select(QStringLiteral("SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 2"), {})[0][0].toInt());
}

TEST_P(ServerAttemptsTest, AnAuditRowTakesTheSessionsUser)
{
    SDCOMConnection& consulta = signOn(QStringLiteral("CONSULTA"));
    // The condition is never true, so the packet brings the table name and the fields for the
    // delta but no rows.
    const DataPacket empty =
        consulta.appServer().getRecords(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM GN_LOGBO WHERE 1 = 0"), {});
    DeltaRow row{UpdateKind::Insert, std::vector<Variant>(empty.fields().size()), std::vector<Variant>(empty.fields().size(), Variant::null())};
    row.newValues[size_t(empty.fieldIndex(QStringLiteral("TIP_OPER")))] = QStringLiteral("E");
    // The row claims to be ADMIN's although CONSULTA's session sends it.
    row.newValues[size_t(empty.fieldIndex(QStringLiteral("COD_USUA")))] = QStringLiteral("ADMIN");
    row.newValues[size_t(empty.fieldIndex(QStringLiteral("DES_CAMB")))] = QStringLiteral("Fingido");
    const ApplyResult result =
        consulta.appServer().applyUpdates(QStringLiteral("DtsPTemporal"), Delta{empty.tableName(), empty.fields(), {row}}, 0);
    // The insert has to succeed: the false name is replaced, not refused.
    ASSERT_TRUE(result.errors.empty()) << result.errors.front().message.toStdString();
    // Remote SQL may not sign a row with another user's name either.
    execute(consulta, QStringLiteral("INSERT INTO GN_LOGBO (TIP_OPER, COD_USUA, DES_CAMB) VALUES ('E', 'ADMIN', 'Fingido')"));
    // The result of the remote statement is not checked, since being refused would also do. What
    // counts is that at least one row was stored and that each stored one names CONSULTA.
    const auto rows = engine().select(QStringLiteral("SELECT COD_USUA FROM GN_LOGBO WHERE DES_CAMB = 'Fingido'"), {});
    ASSERT_FALSE(rows.empty());
    for (const auto& written : rows)
        EXPECT_EQ(written[0].toString(), QStringLiteral("CONSULTA"));
}

TEST_P(ServerAttemptsTest, AWriteLeavesNoSettingOfItsSessionBehind)
{
    SDCOMConnection& admin = signOn(QStringLiteral("ADMIN"));
    // With false as third argument, PostgreSQL's set_config changes the whole session and not just
    // the transaction. It returns the new value as text, so it can stand in an INSERT ... SELECT;
    // SQLite has no such function and gets a plain text instead.
    const QString setting = std::get<SqlEngine>(GetParam()) == SqlEngine::Postgres
                                ? QStringLiteral("set_config('DateStyle', 'German', false)")
                                : QStringLiteral("'sin ajuste'");
    EXPECT_EQ(execute(admin, QStringLiteral("INSERT INTO GN_LOGBO (TIP_OPER, COD_USUA, DES_CAMB) SELECT 'E', 'ADMIN', %1")
                                 .arg(setting)),
              QString());
    // If the setting outlived the write, a later statement on the same database session would get
    // its dates in the German form, 01.02.2024 for this one. The date must still be read as 1
    // February 2024.
    const DataPacket dates = admin.appServer().getRecords(
        QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT FEC_SOLI FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 1"), {});
    EXPECT_EQ(dates.value(0, 0).toDateTime(), DateTime::encodeDate(2024, 2, 1));
}

TEST_P(ServerAttemptsTest, FailedSignOnsMakeTheNextOnesWait)
{
    // Two failures are free and the next sign-on has to wait, so the test sees both sides of the
    // limit with three calls.
    setServerSetting(QStringLiteral("FALLOS_SIN_ESPERA"), QStringLiteral("2"));
    setServerSetting(QStringLiteral("ESPERA_FALLO_MS"), QStringLiteral("1200"));
    const QString wrong = QStringLiteral("no es la clave");
    EXPECT_EQ(refusedSignOn(QStringLiteral("DIGITA"), wrong), QStringLiteral("Usuario o clave no válidos"));
    EXPECT_EQ(refusedSignOn(QStringLiteral("DIGITA"), wrong), QStringLiteral("Usuario o clave no válidos"));
    // Now even the right key waits; so does another user from the same address.
    EXPECT_TRUE(refusedSignOn(QStringLiteral("DIGITA"), QString()).startsWith(QStringLiteral("Demasiados inicios de sesión fallidos")));
    EXPECT_TRUE(refusedSignOn(QStringLiteral("ADMIN"), QString()).startsWith(QStringLiteral("Demasiados inicios de sesión fallidos")));
    // Sorted by TIP_CLAV, so the row of type 'U' comes second. Its count is still 2 and there is
    // no third row: the two sign-ons turned away for waiting were not counted as failures, neither
    // for DIGITA nor for ADMIN.
    const auto failures = engine().select(QStringLiteral("SELECT TIP_CLAV, NUM_FALL FROM SV_FALLO ORDER BY TIP_CLAV"), {});
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[1][0].toString(), QStringLiteral("U"));
    EXPECT_EQ(failures[1][1].toInt(), 2);
    // Slightly longer than the 1200 ms set above, so the wait is over when DIGITA signs on again.
    QThread::msleep(1300);
    EXPECT_EQ(refusedSignOn(QStringLiteral("DIGITA"), QString()), QString());
    // A successful sign-on clears the counters, both of them, so the next wrong key starts
    // counting from the beginning.
    EXPECT_TRUE(engine().select(QStringLiteral("SELECT * FROM SV_FALLO"), {}).empty());
}

VX_CLIENT_SERVER_TEST_SUITE(ServerAttemptsTest, Transport::InProcess, Transport::Tcp);

} // namespace
