#include "platform/core/Exceptions.h"
#include "tests/server/support/EngineFixture.h"

namespace {

// Two notes of one form, each with a file and a mail detail; a second form's note holds the same
// number.
class CascadeDeletesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        for (const auto& [form, number] : {std::pair{"FrmZelvant", 1}, {"FrmZelvant", 2}, {"FrmOtra", 1}}) {
            exec(QStringLiteral("INSERT INTO GN_NOTAS (FOR_NOTA, RMT_NOTA, TEM_NOTA, USU_NOTA) VALUES (:F, :N, 'Tema', 'ADMIN')"),
                 {QString::fromLatin1(form), number});
            exec(QStringLiteral("INSERT INTO GN_NFILE (FOR_NOTA, RMT_NOTA, RUT_FILE) VALUES (:F, :N, '/datos/acta.pdf')"),
                 {QString::fromLatin1(form), number});
            exec(QStringLiteral("INSERT INTO GN_CONOT (FOR_NOTA, RMT_NOTA, COD_EMPL) VALUES (:F, :N, 1001)"),
                 {QString::fromLatin1(form), number});
        }
    }

    // The deletion of the notes of FrmZelvant with these numbers, as a client dataset sends it; the
    // note staleAt (when given) was changed by someone else since it was read, so its delete fails.
    Delta deletion(std::initializer_list<int> numbers, int staleAt = 0)
    {
        const DataPacket notes = open(QStringLiteral("DtsPGnNotas"),
                                      QStringLiteral("SELECT * FROM GN_NOTAS WHERE FOR_NOTA = 'FrmZelvant' ORDER BY RMT_NOTA"));
        Delta changes{notes.tableName(), notes.fields(), {}};
        const int subject = notes.fieldIndex(QStringLiteral("TEM_NOTA"));
        for (int row = 0; row < notes.rowCount(); ++row) {
            std::vector<Variant> original;
            for (int column = 0; column < int(notes.fields().size()); ++column)
                original.push_back(notes.value(row, column));
            const int number = original[size_t(notes.fieldIndex(QStringLiteral("RMT_NOTA")))].toInt();
            if (number == staleAt)
                original[size_t(subject)] = QStringLiteral("Otro tema");
            if (std::find(numbers.begin(), numbers.end(), number) != numbers.end())
                changes.rows.push_back({UpdateKind::Delete, original, {}});
        }
        return changes;
    }

    // The notes, files and mail details left, each as "form/number".
    QStringList left(const char* table)
    {
        QStringList found;
        for (const auto& row : rows(QStringLiteral("SELECT FOR_NOTA, RMT_NOTA FROM %1 ORDER BY FOR_NOTA, RMT_NOTA")
                                        .arg(QLatin1String(table))))
            found << row[0].toString() + u'/' + row[1].toString();
        return found;
    }

    void expectLeft(const QStringList& notes)
    {
        for (const char* table : {"GN_NOTAS", "GN_NFILE", "GN_CONOT"})
            EXPECT_EQ(left(table), notes) << table;
    }
};

TEST_P(CascadeDeletesTest, ANotesFilesAndMailDetailsGoWithItWhateverDeletesIt)
{
    EXPECT_TRUE(engine().applyUpdates(session, QStringLiteral("DtsPGnNotas"), deletion({2}), 0).errors.empty());
    expectLeft({QStringLiteral("FrmOtra/1"), QStringLiteral("FrmZelvant/1")});

    engine().executeSql(session, QStringLiteral("DELETE FROM GN_NOTAS WHERE FOR_NOTA = 'FrmOtra'"), {});
    expectLeft({QStringLiteral("FrmZelvant/1")});
}

// A delete rolled back with the rest of its apply leaves the details too, and so does one the
// server refuses.
TEST_P(CascadeDeletesTest, ARefusedDeleteLeavesEverything)
{
    const QStringList all{QStringLiteral("FrmOtra/1"), QStringLiteral("FrmZelvant/1"), QStringLiteral("FrmZelvant/2")};
    const ApplyResult result = engine().applyUpdates(session, QStringLiteral("DtsPGnNotas"), deletion({1, 2}, 2), 0);
    EXPECT_TRUE(result.rolledBack);
    expectLeft(all);

    session.readOnlyTables.insert(QStringLiteral("GN_NOTAS"));
    EXPECT_THROW(engine().executeSql(session, QStringLiteral("DELETE FROM GN_NOTAS WHERE RMT_NOTA = 1"), {}), EOleError);
    expectLeft(all);
}

VX_ENGINE_TEST_SUITE(CascadeDeletesTest);

} // namespace
