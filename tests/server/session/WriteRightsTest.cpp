/*
 * Checks which rows a signed-on user may write, on each tested engine. The rule is reached by
 * three routes: checkWrite and writeRefusals on the session, a free statement run by the engine
 * under that session, and a delta sent through applyUpdates. A refusal shows itself in two ways,
 * as a thrown EOleError or as an entry in ApplyResult::errors, and each test expects the one its
 * route gives. Tests that need other rights insert them into GN_PERMI before they sign on a user.
 * Where a delta is refused, the tests also count rows, so that a refusal that still wrote
 * something would be noticed.
 */
#include "tests/server/session/SessionFixture.h"

#include "platform/core/Exceptions.h"

#include <map>

namespace {

// One line of the rights table: what checkWrite must answer when this user attempts this operation
// on this table.
struct WriteCase {
    const char* user;
    const char* table;
    UpdateKind operation;
    bool allowed;
};

// Shared by note() and noteFile(), so that a file row with number 1 refers to note 1 of the same
// form.
QString noteForm() { return QStringLiteral("FRMZELVANT"); }

} // namespace

class WriteRightsTest : public SessionTest {
protected:
    // Signs a user on at first use and hands out the same session afterwards. The map owns the
    // sessions through pointers, so a reference stays valid while further users are added.
    Session& as(const QString& user)
    {
        auto& session = sessions_[user];
        if (!session)
            session = signedOn(user);
        return *session;
    }
    std::vector<std::pair<QString, Variant>> note(int number, const QString& author) const
    {
        return {{QStringLiteral("FOR_NOTA"), noteForm()}, {QStringLiteral("RMT_NOTA"), number},
                {QStringLiteral("TEM_NOTA"), QStringLiteral("Tema")}, {QStringLiteral("USU_NOTA"), author},
                {QStringLiteral("TIP_ALER"), QStringLiteral("U")}};
    }
    std::vector<std::pair<QString, Variant>> noteFile(int number, const QString& path) const
    {
        return {{QStringLiteral("FOR_NOTA"), noteForm()}, {QStringLiteral("RMT_NOTA"), number},
                {QStringLiteral("RUT_FILE"), path}};
    }
    // Catches nothing: a caller sees row errors in the result and must expect an EOleError itself
    // where the whole call is refused.
    ApplyResult apply(Session& session, const QString& provider, const Delta& delta)
    {
        return session.applyUpdates(provider, delta, 0);
    }
    // A modification of the one row the statement reads: column := value.
    Delta modification(Session& session, const QString& statement, const QString& column, const Variant& value)
    {
        // The session given here only reads the row; the delta may then be applied by another one.
        // It must be able to see the row, because row 0 is taken without a check.
        const DataPacket packet = session.getRecords(QStringLiteral("DtsPTemporal"), statement, {});
        Delta delta{packet.tableName(), packet.fields(), {}};
        DeltaRow row;
        row.kind = UpdateKind::Modify;
        // The original values cover the whole row, not just the column that changes.
        for (size_t c = 0; c < packet.fields().size(); ++c)
            row.oldValues.push_back(packet.value(0, int(c)));
        // An empty Variant marks a column as untouched, so just the one entry set below counts as
        // a change. The column must be among those the statement returns, as its index is used
        // directly.
        row.newValues.assign(packet.fields().size(), Variant());
        row.newValues[size_t(packet.fieldIndex(column))] = value;
        delta.rows.push_back(row);
        return delta;
    }

private:
    std::map<QString, std::unique_ptr<Session>> sessions_;
};
VX_ENGINE_TEST_SUITE(WriteRightsTest);

TEST_P(WriteRightsTest, EachTableFollowsItsRule)
{
    // CARLOS may add and modify documents but not delete them. VERA gets no row, which the
    // attachment cases below rely on.
    exec(QStringLiteral("INSERT INTO GN_PERMI (COD_USUA, COD_PROG, PER_ADIC, PER_MODI, PER_BORR) "
                        "VALUES ('CARLOS', 'VBIEDFOR', 'S', 'S', 'N')"));
    // One case spells the table in lower case: the rule must find it all the same.
    const std::vector<WriteCase> cases = {
        // the main table: edit, insert and delete rights one by one
        {"ANA", "NM_ZLVNT", UpdateKind::Delete, true},
        {"DIEGO", "NM_ZLVNT", UpdateKind::Insert, true},
        {"CARLOS", "nm_zlvnt", UpdateKind::Modify, true},
        {"CARLOS", "NM_ZLVNT", UpdateKind::Insert, false},
        {"CARLOS", "NM_ZLVNT", UpdateKind::Delete, false},
        {"VERA", "NM_ZLVNT", UpdateKind::Modify, false},
        // what saving a designation writes besides: any write right
        {"CARLOS", "NM_PDDJE", UpdateKind::Delete, true},
        {"CARLOS", "AC_UBILA", UpdateKind::Insert, true},
        {"DIEGO", "NM_HJEFE", UpdateKind::Modify, true},
        {"VERA", "NM_PDDJE", UpdateKind::Insert, false},
        {"VERA", "AC_PLANT", UpdateKind::Modify, false},
        {"VERA", "WF_NTARX", UpdateKind::Delete, false},
        // the audit trail: appended by everyone, changed by no one
        {"VERA", "GN_LOGBO", UpdateKind::Insert, true},
        {"ANA", "GN_LOGBO", UpdateKind::Modify, false},
        {"ANA", "GN_LOGBO", UpdateKind::Delete, false},
        // attachments: the rights of "VBIEDFOR"; no row refuses nothing
        {"CARLOS", "GN_ARCHI", UpdateKind::Insert, true},
        {"CARLOS", "GN_ARCHI", UpdateKind::Delete, false},
        {"VERA", "GN_ARCHI", UpdateKind::Delete, true},
        // notes only through checked rows; catalogues never
        {"ANA", "GN_NOTAS", UpdateKind::Insert, false},
        {"ANA", "BI_CARGO", UpdateKind::Modify, false},
        {"ANA", "NM_JEPLA", UpdateKind::Insert, false},
        {"ANA", "GN_EMPRE", UpdateKind::Modify, false},
    };
    for (const WriteCase& c : cases) {
        Session& session = as(QString::fromLatin1(c.user));
        // checkWrite returns nothing, so permission is the absence of an exception. Just EOleError
        // counts as a refusal; any other exception ends the test as a failure.
        bool allowed = true;
        try {
            session.checkWrite(QString::fromLatin1(c.table), c.operation);
        } catch (const EOleError&) {
            allowed = false;
        }
        // An expectation rather than an assertion, so one wrong case does not hide those after it;
        // the output names user, table and operation.
        EXPECT_EQ(allowed, c.allowed) << c.user << " " << c.table << " " << int(c.operation);
    }
}

// A call reads the documents right once for all its operations: each still follows its own flag,
// in the session's answer and in what the engine lets a free statement of the call do.
TEST_P(WriteRightsTest, OneCallKeepsEachDocumentsFlagApart)
{
    // The two users hold opposite flags for each operation: N, S, N for CARLOS and S, N, S for
    // DIEGO. An answer taken from the wrong flag therefore shows up for insert against modify or
    // modify against delete. The lower-case program code of DIEGO's row must match too.
    exec(QStringLiteral("INSERT INTO GN_PERMI (COD_USUA, COD_PROG, PER_ADIC, PER_MODI, PER_BORR) "
                        "VALUES ('CARLOS', 'VBIEDFOR', 'N', 'S', 'N'), ('DIEGO', 'vbiedfor', 'S', 'N', 'S')"));
    // The operation must be the one the statement performs, since it selects both the slot of the
    // session's answer and the verb of the expected message.
    struct DocumentCase {
        const char* user;
        const char* statement;
        UpdateKind operation;
        bool allowed;
    };
    // The conditions contain 1 = 0, so no statement touches a row. The outcome depends on the
    // right alone, and a refusal has to come from the kind of statement, not from the rows it
    // finds.
    const std::vector<DocumentCase> cases = {
        {"CARLOS", "INSERT INTO GN_ARCHI (COD_EMPR, RMT_ARCH) SELECT COD_EMPR, RMT_ARCH FROM GN_ARCHI WHERE 1 = 0",
         UpdateKind::Insert, false},
        {"CARLOS", "UPDATE GN_ARCHI SET EXT_ARCH = '.pdf' WHERE COD_EMPR = 1 AND 1 = 0", UpdateKind::Modify, true},
        {"CARLOS", "DELETE FROM GN_ARCHI WHERE COD_EMPR = 1 AND 1 = 0", UpdateKind::Delete, false},
        {"DIEGO", "INSERT INTO GN_ARCHI (COD_EMPR, RMT_ARCH) SELECT COD_EMPR, RMT_ARCH FROM GN_ARCHI WHERE 1 = 0",
         UpdateKind::Insert, true},
        {"DIEGO", "UPDATE GN_ARCHI SET EXT_ARCH = '.pdf' WHERE COD_EMPR = 1 AND 1 = 0", UpdateKind::Modify, false},
        {"DIEGO", "DELETE FROM GN_ARCHI WHERE COD_EMPR = 1 AND 1 = 0", UpdateKind::Delete, true},
    };
    // Indexed by the numeric value of UpdateKind, so the order must stay modify, insert, delete.
    const QStringList verbs = {QStringLiteral("modificar"), QStringLiteral("insertar"), QStringLiteral("borrar")};
    for (const DocumentCase& c : cases) {
        Session& session = as(QString::fromLatin1(c.user));
        const QString refusal = QStringLiteral("El usuario %1 no tiene permiso para %2 registros de GN_ARCHI")
                                    .arg(QString::fromLatin1(c.user), verbs[int(c.operation)]);
        // One optional message per operation. No message means the operation is allowed, which
        // value_or turns into the empty string the comparison expects.
        const WriteRefusals refusals = session.writeRefusals(QStringLiteral("GN_ARCHI"));
        EXPECT_EQ(refusals[size_t(c.operation)].value_or(QString()), c.allowed ? QString() : refusal) << c.statement;
        // Stays empty when the statement runs through. Both routes must give the same text: for
        // CARLOS and a delete, "El usuario CARLOS no tiene permiso para borrar registros de
        // GN_ARCHI".
        QString failure;
        try {
            engine().executeSql(session, QString::fromLatin1(c.statement), {});
        } catch (const EOleError& error) {
            failure = error.message();
        }
        EXPECT_EQ(failure, c.allowed ? QString() : refusal) << c.user << " " << c.statement;
    }
}

TEST_P(WriteRightsTest, AViewOnlyUserWritesNoDesignation)
{
    const Delta delta = insertion(as(QStringLiteral("VERA")), QStringLiteral("NM_PDDJE"),
                                  {{QStringLiteral("ACT_USUA"), QStringLiteral("VERA")}, {QStringLiteral("ACT_HORA"), DateTime::now()},
                                   {QStringLiteral("ACT_ESTA"), QStringLiteral("A")}, {QStringLiteral("COD_EMPR"), 1},
                                   {QStringLiteral("RMT_REGI"), 3}, {QStringLiteral("TIP_OBSE"), QStringLiteral("A")}});
    const ApplyResult result = apply(as(QStringLiteral("VERA")), QStringLiteral("DtsPNmPddje"), delta);
    // Here the refusal arrives as a row error, not as an exception. The assertion stops the test
    // before front() would be called on an empty list.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors.front().message, QStringLiteral("El usuario VERA no tiene permiso para insertar registros de NM_PDDJE"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_PDDJE")), 0);
    // The same row from a user with rights goes through.
    EXPECT_TRUE(apply(as(QStringLiteral("CARLOS")), QStringLiteral("DtsPNmPddje"), delta).errors.empty());
    // CARLOS sent the very same delta, with VERA still in ACT_USUA: the right is that of the
    // session, not of the user named in the row. Exactly one row proves that VERA's attempt left
    // nothing behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NM_PDDJE")), 1);
}

TEST_P(WriteRightsTest, EveryUserAppendsAuditRows)
{
    Session& vera = as(QStringLiteral("VERA"));
    const Delta delta = insertion(vera, QStringLiteral("GN_LOGBO"),
                                  {{QStringLiteral("TIP_OPER"), QStringLiteral("E")}, {QStringLiteral("COD_USUA"), QStringLiteral("VERA")},
                                   {QStringLiteral("NOM_TABL"), QStringLiteral("NM_ZLVNT")}});
    // VERA has no write right on the designation tables, yet her audit row must be stored.
    EXPECT_TRUE(apply(vera, QStringLiteral("DtsPTemporal"), delta).errors.empty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GN_LOGBO WHERE COD_USUA = 'VERA'")), 1);
}

TEST_P(WriteRightsTest, ANoteBelongsToItsAuthor)
{
    Session& ana = as(QStringLiteral("ANA"));
    Session& diego = as(QStringLiteral("DIEGO"));
    const QString provider = QStringLiteral("DtsPGnNotas");
    // The note and its file must both be stored first: the refusals below are about this note, and
    // the final counts include it.
    EXPECT_TRUE(apply(ana, provider, insertion(ana, QStringLiteral("GN_NOTAS"), note(1, QStringLiteral("ANA")))).errors.empty());
    EXPECT_TRUE(apply(ana, QStringLiteral("DtsPGnNfile"),
                      insertion(ana, QStringLiteral("GN_NFILE"), noteFile(1, QStringLiteral("/tmp/acta.pdf"))))
                    .errors.empty());

    // DIEGO does not read ANA's own note; he sends a change of it as ANA's client would.
    const QString anasNote = QStringLiteral("SELECT * FROM GN_NOTAS WHERE RMT_NOTA = 1");
    // This is why the modifications below are read through ANA's session: through DIEGO's there
    // would be no row 0 to copy.
    EXPECT_TRUE(diego.getRecords(QStringLiteral("DtsPTemporal"), anasNote, {}).rowCount() == 0);
    EXPECT_THROW(apply(diego, provider, modification(ana, anasNote, QStringLiteral("TEM_NOTA"), QStringLiteral("Mío"))), EOleError);
    // Claiming to be the author in the original values changes nothing: the author is read from the table.
    Delta claimed = modification(ana, anasNote, QStringLiteral("TEM_NOTA"), QStringLiteral("Mío"));
    // The temporary packet serves only to look up the column's index among the delta's fields.
    claimed.rows.front().oldValues[size_t(DataPacket(claimed.fields).fieldIndex(QStringLiteral("USU_NOTA")))] = QStringLiteral("DIEGO");
    EXPECT_THROW(apply(diego, provider, claimed), EOleError);
    // A new note may not be entered under another user's name.
    EXPECT_THROW(apply(diego, provider, insertion(diego, QStringLiteral("GN_NOTAS"), note(2, QStringLiteral("ANA")))), EOleError);
    // A file follows the owner of its note: DIEGO may not attach one to ANA's note 1.
    EXPECT_THROW(apply(diego, QStringLiteral("DtsPGnNfile"),
                       insertion(diego, QStringLiteral("GN_NFILE"), noteFile(1, QStringLiteral("/tmp/otro.pdf")))),
                 EOleError);
    // Note 9 does not exist, so even ANA cannot attach a file to it.
    EXPECT_THROW(apply(ana, QStringLiteral("DtsPGnNfile"),
                       insertion(ana, QStringLiteral("GN_NFILE"), noteFile(9, QStringLiteral("/tmp/suelto.pdf")))),
                 EOleError);
    // Note 1 still has its first subject and no note 2 was added, since that one would also carry
    // 'Tema' and make the count 2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS WHERE TEM_NOTA = 'Tema'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GN_NFILE")), 1);

    // The author is compared without regard to case: "diego" is accepted from DIEGO's session.
    // Number 2 is still free because the earlier attempt was refused.
    EXPECT_TRUE(apply(diego, provider, insertion(diego, QStringLiteral("GN_NOTAS"), note(2, QStringLiteral("diego")))).errors.empty());
    EXPECT_TRUE(apply(ana, provider, modification(ana, anasNote, QStringLiteral("TEM_NOTA"), QStringLiteral("Nuevo"))).errors.empty());
    // Only ANA's note changed; DIEGO's note 2 keeps 'Tema'.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS WHERE TEM_NOTA = 'Nuevo'")), 1);
}
