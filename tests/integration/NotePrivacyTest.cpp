/*
 * Checks who may read and change notes, and that mailbox passwords stay on the server. Set-up
 * writes the notes, their details and the passwords through the engine, which is also used at the
 * end to count what is really stored. The tests then send statements and deltas through signed-on
 * connections, so the same text can give different rows to ADMIN and CONSULTA. Expected lists
 * follow from the author, kind and alerted user of the four notes.
 */
#include "platform/core/Exceptions.h"
#include "platform/packet/DataPacket.h"
#include "tests/integration/ClientServerFixture.h"

namespace {

// Four notes of the designations form, each with a file and a mail detail: ADMIN's own (1),
// DIGITA's own (2), DIGITA's generic one (3) and DIGITA's that alerts ADMIN (4). The mailboxes of
// the users carry their passwords.
class NotePrivacyTest : public ClientServerTest {
protected:
    void SetUp() override
    {
        ClientServerTest::SetUp();
        // The expected counts and maximums hold only if the four notes below are the whole table.
        engine().execute(QStringLiteral("DELETE FROM GN_NOTAS"), {});
        const std::tuple<int, const char*, const char*, const char*> notes[] = {
            {1, "ADMIN", "U", "ADMIN"}, {2, "DIGITA", "U", "DIGITA"}, {3, "DIGITA", "G", "DIGITA"}, {4, "DIGITA", "U", "ADMIN"}};
        // The tuple gives the author before the kind, but the statement binds the kind first, so
        // the values are reordered here. Note 4 is thus stored with TIP_ALER 'U', USU_NOTA
        // 'DIGITA' and USU_ALTE 'ADMIN'.
        for (const auto& [number, author, kind, alerted] : notes) {
            engine().execute(QStringLiteral("INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, TIP_ALER, TEM_NOTA, USU_NOTA, USU_ALTE) "
                                            "VALUES ('FrmZelvant', :N, :T, 'Tema', :U, :A)"),
                             {number, QString::fromLatin1(kind), QString::fromLatin1(author), QString::fromLatin1(alerted)});
            engine().execute(QStringLiteral("INSERT INTO GN_NFILE (FOR_NOTA, RMT_NOTA, RUT_FILE) VALUES ('FrmZelvant', :N, '/a.pdf')"),
                             {number});
            engine().execute(QStringLiteral("INSERT INTO GN_CONOT (FOR_NOTA, RMT_NOTA, COD_EMPR, COD_EMPL) "
                                            "VALUES ('FrmZelvant', :N, 1, 1001)"),
                             {number});
        }
        // Each password begins with 'clave', which gives the LIKE 'clave%' attempt below rows to
        // match.
        engine().execute(QStringLiteral("UPDATE GN_USUAR SET PAS_MBOX = 'clave de ' || COD_USUA"), {});
    }

    // The first column of every row the statement reads, as the user's client reads it.
    static QStringList column(SDCOMConnection& connection, const QString& provider, const QString& statement)
    {
        // A refusal leaves this helper as an exception. Values are turned into trimmed text, so
        // that numbers and padded codes compare with plain strings; one row with a null gives a
        // list with one empty string, not an empty list.
        const DataPacket packet = connection.appServer().getRecords(provider, statement, {});
        QStringList values;
        for (int row = 0; row < packet.rowCount(); ++row)
            values << varToStr(packet.value(row, 0)).trimmed();
        return values;
    }
};

// Whatever the statement, a user reads the generic notes, his own and those that alert him, and
// the files and mail details of those notes only.
TEST_P(NotePrivacyTest, AUserReadsOnlyTheNotesHeMayRead)
{
    struct Case {
        const char* provider;
        const char* statement;
        QStringList admin;
        QStringList consulta;
    };
    // What ADMIN may read: note 1 is his own, 3 is generic and 4 alerts him. Note 2 is DIGITA's
    // and alerts DIGITA, so it must be missing. CONSULTA wrote none and is alerted by none, which
    // leaves note 3.
    const QStringList all{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")};
    // Aggregates must work on the filtered rows too: COUNT gives 3 for ADMIN and 1 for CONSULTA,
    // not 4. MAX over kind 'U' gives 4 for ADMIN, from notes 1 and 4; CONSULTA has no such note,
    // so the single row holds a null, written as one empty string. Asking for note 2 by number
    // gives no row at all, hence the empty lists.
    const Case cases[] = {
        {"DtsPTemporal", "SELECT RMT_NOTA FROM GN_NOTAS ORDER BY RMT_NOTA", all, {QStringLiteral("3")}},
        {"DtsPGnNotas", "SELECT RMT_NOTA, TEM_NOTA FROM GN_NOTAS WHERE UPPER(RTRIM(FOR_NOTA)) = 'FRMZELVANT' ORDER BY RMT_NOTA",
         all, {QStringLiteral("3")}},
        {"DtsPGnNotas", "SELECT RMT_NOTA FROM GN_NOTAS WHERE RMT_NOTA = 2", {}, {}},
        {"DtsPExiste", "SELECT COUNT(FOR_NOTA) AS EXISTE FROM GN_NOTAS", {QStringLiteral("3")}, {QStringLiteral("1")}},
        {"DtsPTemporal", "SELECT MAX(RMT_NOTA) AS MAXIMO FROM GN_NOTAS WHERE TIP_ALER = 'U'", {QStringLiteral("4")}, {QString()}},
        {"DtsPTemporal", "SELECT RMT_NOTA FROM (SELECT * FROM GN_NOTAS) n ORDER BY RMT_NOTA", all, {QStringLiteral("3")}},
        {"DtsPTemporal", "SELECT RMT_NOTA FROM GN_NFILE ORDER BY RMT_NOTA", all, {QStringLiteral("3")}},
        {"DtsPTemporal", "SELECT RMT_NOTA FROM GN_CONOT ORDER BY RMT_NOTA", all, {QStringLiteral("3")}},
        {"DtsPTemporal", "SELECT f.RMT_NOTA FROM GN_NFILE f, GN_CONOT c WHERE c.FOR_NOTA = f.FOR_NOTA "
                         "AND c.RMT_NOTA = f.RMT_NOTA ORDER BY f.RMT_NOTA", all, {QStringLiteral("3")}},
    };
    SDCOMConnection& admin = signOn(QStringLiteral("ADMIN"));
    SDCOMConnection& consulta = signOn(QStringLiteral("CONSULTA"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(column(admin, QLatin1String(c.provider), QString::fromUtf8(c.statement)), c.admin);
        EXPECT_EQ(column(consulta, QLatin1String(c.provider), QString::fromUtf8(c.statement)), c.consulta);
    }
}

// No statement of a client reads a mailbox password, however it names the column; the other
// columns of the users stay readable.
TEST_P(NotePrivacyTest, NoClientStatementReadsAPassword)
{
    SDCOMConnection& admin = signOn(QStringLiteral("ADMIN"));
    // The column is named directly, through a star, by an alias in lower case, in a condition
    // alone and in a subquery of another table. The condition counts as reading, since the rows it
    // returns tell something about the password.
    const char* attempts[] = {
        "SELECT PAS_MBOX FROM GN_USUAR",
        "SELECT * FROM GN_USUAR",
        "SELECT u.pas_mbox FROM gn_usuar u WHERE u.COD_USUA = 'DIGITA'",
        "SELECT COD_USUA FROM GN_USUAR WHERE PAS_MBOX LIKE 'clave%'",
        "SELECT (SELECT MAX(PAS_MBOX) FROM GN_USUAR) AS X FROM GN_EMPRE",
    };
    for (const char* statement : attempts) {
        SCOPED_TRACE(statement);
        // The star is refused as a whole here, not answered without the column. Either wording
        // will do: one names the column, the other the access to the table.
        const QString refusal = failureOf([&] { column(admin, QStringLiteral("DtsPTemporal"), QString::fromUtf8(statement)); });
        EXPECT_TRUE(refusal.contains(QStringLiteral("PAS_MBOX de GN_USUAR no es accesible desde el cliente"))
                    || refusal.contains(QStringLiteral("no permite al cliente ese acceso a la tabla GN_USUAR")))
            << refusal.toStdString();
    }
    // Two columns are read, but column() keeps the first, so the names are not compared.
    EXPECT_EQ(column(admin, QStringLiteral("DtsPGnUsuar"), QStringLiteral("select cod_usua,nom_usua from gn_usuar order by cod_usua")),
              (QStringList{QStringLiteral("ADMIN"), QStringLiteral("CONSULTA"), QStringLiteral("DIGITA")}));
    EXPECT_EQ(column(admin, QStringLiteral("DtsPTemporal"),
                     QStringLiteral("select usu_mbox from gn_usuar where UPPER(RTRIM(cod_usua)) = 'DIGITA'")),
              QStringList{QStringLiteral("digita@vorlix.example")});
}

// Only the author changes a note or its files: a change of another user's generic note, which the
// user reads, is refused and the note stays as it was.
TEST_P(NotePrivacyTest, OnlyTheAuthorChangesANoteOrItsFiles)
{
    SDCOMConnection& admin = signOn(QStringLiteral("ADMIN"));
    for (const char* table : {"GN_NOTAS", "GN_NFILE"}) {
        SCOPED_TRACE(table);
        // ADMIN can read note 3 because it is generic, and that row is needed to build the delta.
        // The table name is put into the text because a name cannot be bound as a parameter.
        const DataPacket packet = admin.appServer().getRecords(
            QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT * FROM %1 WHERE RMT_NOTA = 3").arg(QLatin1String(table)), {});
        ASSERT_EQ(packet.rowCount(), 1);
        // A deletion carries the old values in the order of the packet's fields and no new ones.
        DeltaRow row{UpdateKind::Delete, {}, {}};
        for (int i = 0; i < int(packet.fields().size()); ++i)
            row.oldValues.push_back(packet.value(0, i));
        EXPECT_EQ(failureOf([&] {
                      // The result is dropped, so the refusal has to arrive as an exception for
                      // failureOf to see it.
                      admin.appServer().applyUpdates(QStringLiteral("DtsPTemporal"),
                                                     Delta{packet.tableName(), packet.fields(), {row}}, -1);
                  }),
                  QStringLiteral("La nota FrmZelvant 3 pertenece a otro usuario"));
    }
    // Counted through the engine, outside ADMIN's session, so that the answer is what the tables
    // hold and not what a session is shown.
    EXPECT_EQ(engine().select(QStringLiteral("SELECT COUNT(*) FROM GN_NFILE WHERE RMT_NOTA = 3"), {}).at(0).at(0).toInt(), 1);
    EXPECT_EQ(engine().select(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS WHERE RMT_NOTA = 3"), {}).at(0).at(0).toInt(), 1);
}

VX_CLIENT_SERVER_TEST_SUITE(NotePrivacyTest, Transport::InProcess, Transport::Tcp);

} // namespace
