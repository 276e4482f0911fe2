/*
 * Follows what posting or deleting a designation does to the related tables: employee locations,
 * boss rows, role history, staff plan and observations. The tests edit the dataset as a user
 * would, with the memos supplied by a test form, post it, and then read the tables with plain SQL.
 * Helpers bring a designation into possession or end it, and the tests build on the state these
 * leave. Several post twice, since some effects must happen once while others are rewritten.
 */
#include "platform/core/Exceptions.h"
#include "platform/db/ClientDataSet.h"
#include "platform/remote/ForwardingRemoteServer.h"
#include "tests/module/ZelvantFixture.h"

#include <map>

namespace {

using Memo = IFrmZelvant::Memo;

DateTime fecha(int year, int month, int day)
{
    return DateTime::encodeDate(year, month, day);
}

// The data module's server, counting the reads of each provider on the way.
class ReadCounter : public ForwardingRemoteServer {
public:
    // The target is held by reference and looked up at each call, so it must outlive the counter.
    explicit ReadCounter(RemoteServer& target) : ForwardingRemoteServer([&target]() -> RemoteServer& { return target; }) {}
    void streamRecords(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params,
                       RecordReceiver& receiver) override
    {
        // Counted before forwarding, so a read that then fails is included.
        ++reads[provider];
        ForwardingRemoteServer::streamRecords(provider, commandText, params, receiver);
    }
    std::map<QString, int> reads;
};

class EventosTest : public ZelvantTest {
protected:
    // Designation 2 (employee 1007, node 5, previous node 4) taken in possession on the given date;
    // its staff-plan slot is vacated first.
    void posesion(DateTime fechaPosesion, const QStringList& observaciones = {})
    {
        // The slot update goes straight to the database, before the dataset is edited, so it is in
        // place when the post runs.
        exec(QStringLiteral("UPDATE AC_PLANT SET COD_EMPL = NULL WHERE RMT_PLAN = 102"));
        ir(2);
        zelvant().edit();
        // Memos are not dataset fields: the text is handed to the form, and the post reads it from
        // there.
        forma.memos[Memo::MmObs_erva] = observaciones;
        campo("EST_DESI").setAsString(QStringLiteral("P"));
        campo("NRO_PROC").setAsString(QStringLiteral("ACT-020"));
        campo("FEC_PROC").setAsDateTime(fechaPosesion);
        zelvant().post();
    }
    // Designation 3 (employee 1003, contract 2, in possession at node 3) ended in the given state.
    void terminar(const char* estado, const char* numero, const char* columnaFecha, DateTime fin)
    {
        ir(3);
        zelvant().edit();
        campo("EST_DESI").setAsString(QString::fromLatin1(estado));
        // The first letter of the state chooses the number column: "V" fills NRO_REVO, and other
        // states fill NRO_COMU. The date column is chosen by the caller and must suit the state.
        campo(estado[0] == 'V' ? "NRO_REVO" : "NRO_COMU").setAsString(QString::fromLatin1(numero));
        campo(columnaFecha).setAsDateTime(fin);
        zelvant().post();
    }
    int ubicaciones(int empleado)
    {
        return contar(QStringLiteral("SELECT COUNT(*) FROM AC_UBILA WHERE COD_EMPL = %1").arg(empleado));
    }
    void jefe(int empleado, const char* contrato, const char* inicio)
    {
        // The row makes employee 1003 the boss under contract 2. It leaves FEC_FINA unset, so a
        // test can tell whether a later post dated it; inicio says whether the row counts as
        // started.
        exec(QStringLiteral("INSERT INTO NM_HJEFE (COD_EMPR, COD_EMPL, NRO_CONT, REP_EMPR, REP_EMPL, REP_CONT, FEC_INIC, "
                            "IND_INIC, IND_FINA, COD_PROG) VALUES (1, :E, :C, 1, 1003, '2', '2024-01-10', :I, 'N', 'VZelvant')"),
             {double(empleado), QString::fromLatin1(contrato), QString::fromLatin1(inicio)});
    }
};

TEST_F(EventosTest, PossessionMovesTheEmployeeToTheHeadedNodeAndMakesHimBoss)
{
    posesion(fecha(2024, 3, 1), {QStringLiteral("Primera línea"), QStringLiteral("Segunda")});
    const auto fila = filas(QStringLiteral(
        "SELECT COD_ARBO, IDE_ARBO, COD_NIV1, COD_NIV2, COD_NIV3, COD_NIV4, RMT_NIVE, COD_PAIS, COD_DPTO, COD_MPIO, "
        "NRO_RESO, OBS_ERVA, NRO_POSE, COD_CCOS, COD_CENP, ANT_CARB, ANT_IARB, ANT_NIV1, ANT_NIV2, ANT_NIV3, ANT_RMTN, "
        "COD_ESTA, COD_MDEJ, ACT_USUA, RMT_UBIL FROM AC_UBILA WHERE COD_EMPL = 1007"));
    ASSERT_EQ(fila.size(), 1u);
    // The values follow the column order of the query. The new levels 10, 20, 50 belong to node 5
    // and the earlier ones 10, 20, 40 to node 4. The observation joins a fixed prefix with the
    // memo lines, separated by a line feed.
    const std::vector<QString> esperado = {
        "1", "BI", "10", "20", "50", "0", "5", "169", "11", "1", "RES-014",
        "DESIGNACION - POSESION / Primera línea\nSegunda", "ACT-020", "11", "1", "1", "BI", "10", "20", "40", "4",
        "A", "P0008", "ADMIN", "1"};
    // Both sides are compared as trimmed text, so numbers and padded character columns need no
    // special case.
    for (size_t i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(varToStr(fila[0][i]).trimmed(), esperado[i]) << i;
    // The head and the active contract on his node, 1002; 1008's contract is inactive.
    const auto jefes = filas(QStringLiteral("SELECT COD_EMPL, REP_EMPL, IND_INIC, IND_FINA, COD_PROG FROM NM_HJEFE "
                                            "WHERE REP_EMPL = 1007 ORDER BY COD_EMPL"));
    // Two rows: the head himself and the one active contract on his node.
    ASSERT_EQ(jefes.size(), 2u);
    EXPECT_EQ(jefes[0][0].toInt(), 1002);
    EXPECT_EQ(jefes[1][0].toInt(), 1007);
    EXPECT_EQ(varToStr(jefes[1][4]), u"VZelvant");
}

// Nodes 5 and 4 hang from one tree: its levels serve both ends of the move, read once; the next
// post reads them afresh.
TEST_F(EventosTest, APossessionReadsTheTreeLevelsOnceForBothUnits)
{
    // The counter wraps the server the module already uses, so it must be built before it takes
    // that server's place.
    ReadCounter contador(*zelvant().remoteServer());
    dtm().AsignarServidor(&contador);
    posesion(fecha(2024, 3, 1));
    // One read although the row needs levels for both the new and the previous node.
    EXPECT_EQ(contador.reads[QStringLiteral("DtsPGnNivel")], 1);
    const auto niveles = filas(QStringLiteral("SELECT COD_NIV3, ANT_NIV3 FROM AC_UBILA WHERE COD_EMPL = 1007"));
    ASSERT_EQ(niveles.size(), 1u);
    EXPECT_EQ(niveles[0][0].toInt(), 50);
    EXPECT_EQ(niveles[0][1].toInt(), 40);

    // With the location gone the next post has to write it again and so needs the levels again.
    // Otherwise the existing row would stop that work and the count would prove nothing.
    exec(QStringLiteral("DELETE FROM AC_UBILA WHERE COD_EMPL = 1007"));
    zelvant().edit();
    campo("NRO_PROC").setAsString(QStringLiteral("ACT-021"));
    zelvant().post();
    // The second post adds one read, from 1 to 2: levels are shared within a post but not kept for
    // the next.
    EXPECT_EQ(contador.reads[QStringLiteral("DtsPGnNivel")], 2);
}

TEST_F(EventosTest, PostingThePossessionAgainRewritesTheBossesButNotTheLocation)
{
    posesion(fecha(2024, 3, 1));
    zelvant().edit();
    // An unrelated field is changed just to have something to post while the designation stays in
    // possession.
    campo("NRO_COMU").setAsString(QStringLiteral("X"));
    zelvant().post();
    EXPECT_EQ(ubicaciones(1007), 1);
    // Still two, not four: the boss rows of the first post are replaced and not added to.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NM_HJEFE WHERE REP_EMPL = 1007")), 2);
}

TEST_F(EventosTest, FuturePossessionRegistersTheBossesOnly)
{
    posesion(fecha(2099, 1, 1));
    // The possession date is in the future, so the employee has not moved yet, while the boss rows
    // are written at once.
    EXPECT_EQ(ubicaciones(1007), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NM_HJEFE WHERE REP_EMPL = 1007")), 2);
}

TEST_F(EventosTest, SubordinatesComeFromTheNodeAndTheFirstSourceOfEachChild)
{
    // Puts designation 1 in possession and places the contract of 1001 on node 2. The employee can
    // then be reached in more than one way, yet must appear once.
    exec(QStringLiteral("UPDATE NM_ZLVNT SET EST_DESI = 'P' WHERE RMT_REGI = 1"));
    exec(QStringLiteral("UPDATE NM_CONTR SET COD_ARBO = 1, IDE_ARBO = 'BI', RMT_NIVE = 2 WHERE COD_EMPL = 1001"));
    // The updates bypassed the dataset, so it is read again before the search.
    zelvant().refresh();
    ir(4);  // node 2: children 4 (head in possession 1001) and 5 (contract above 5000: 1002)
    dtm().BuscarSubordinados();
    std::vector<std::pair<int, QString>> encontrados;
    for (dtm().CdsEmpCarg->first(); !dtm().CdsEmpCarg->eof(); dtm().CdsEmpCarg->next())
        encontrados.emplace_back(dtm().CdsEmpCarg->fieldByName(QStringLiteral("COD_EMPL")).asInteger(),
                                 dtm().CdsEmpCarg->fieldByName(QStringLiteral("NRO_CONT")).asString().trimmed());
    const std::vector<std::pair<int, QString>> esperado = {{1001, "1"}, {1006, "1"}, {1002, "1"}};
    // Comparing vectors checks the order and the absence of duplicates as well as the employees
    // found.
    EXPECT_EQ(encontrados, esperado);
}

TEST_F(EventosTest, RevocationDatesTheStartedBossRowsAndMovesTheEmployeeBack)
{
    // One boss row has started and the other has not; the revocation must date just the started
    // one.
    jefe(1003, "2", "S");
    jefe(1001, "1", "N");
    terminar("V", "REV-1", "FEC_REVO", fecha(2024, 3, 10));
    const auto fines = filas(QStringLiteral("SELECT COD_EMPL, FEC_FINA FROM NM_HJEFE WHERE REP_EMPL = 1003 ORDER BY COD_EMPL"));
    ASSERT_EQ(fines.size(), 2u);
    // Sorted by employee, the first row is 1001, not started and so without an end date. The
    // second, 1003, ends the day after the revocation: 10 March gives 11 March.
    EXPECT_TRUE(fines[0][1].isEmptyOrNull());
    EXPECT_EQ(fines[1][1].toDateTime().toDouble(), fecha(2024, 3, 11).toDouble());
    const auto fila = filas(QStringLiteral("SELECT RMT_NIVE, COD_NIV3, ANT_RMTN, OBS_ERVA, RMT_UBIL FROM AC_UBILA "
                                           "WHERE COD_EMPL = 1003 ORDER BY RMT_UBIL DESC"));
    // The newest location comes first: a move from node 3 to node 6, added to the one the employee
    // already had. With no memo text the observation ends at the separator.
    ASSERT_EQ(fila.size(), 2u);
    EXPECT_EQ(fila[0][0].toInt(), 6);
    EXPECT_EQ(fila[0][1].toInt(), 60);
    EXPECT_EQ(fila[0][2].toInt(), 3);
    EXPECT_EQ(varToStr(fila[0][3]), u"DESIGNACION - REVOCADO, COMUNICADO / ");

    zelvant().edit();
    campo("NRO_COMU").setAsString(QStringLiteral("otra vez"));
    zelvant().post();
    // A further post in the revoked state adds no third location.
    EXPECT_EQ(ubicaciones(1003), 2);
}

TEST_F(EventosTest, CommunicationClosesHistoryRoleAndHierarchyOnce)
{
    // Two active history rows that differ in IND_CARG: the communication must close the "R" row
    // with the end date and leave the "N" row active.
    exec(QStringLiteral("INSERT INTO NM_HDECO (COD_EMPR, COD_EMPL, NRO_CONT, RMT_HDEC, COD_CARG, IND_CARG, IND_ACTI) "
                        "VALUES (1, 1003, '2', 1, 3, 'R', 'A'), (1, 1003, '2', 2, 3, 'N', 'A')"));
    jefe(1003, "2", "S");
    terminar("C", "COM-1", "FEC_TERM", fecha(2024, 4, 1));
    const auto historia = filas(QStringLiteral("SELECT IND_ACTI, FEC_VENC FROM NM_HDECO ORDER BY RMT_HDEC"));
    EXPECT_EQ(varToStr(historia[0][0]), u"I");
    EXPECT_EQ(historia[0][1].toDateTime().toDouble(), fecha(2024, 4, 1).toDouble());
    EXPECT_EQ(varToStr(historia[1][0]), u"A");
    // The role in the staff plan is overwritten with two blanks, not with null.
    EXPECT_EQ(varToStr(filas(QStringLiteral("SELECT NUM_ROLE FROM AC_PLANT WHERE RMT_PLAN = 103"))[0][0]), u"  ");
    // Boss rows end one day after the termination: 1 April gives 2 April.
    EXPECT_EQ(filas(QStringLiteral("SELECT FEC_FINA FROM NM_HJEFE"))[0][0].toDateTime().toDouble(),
              fecha(2024, 4, 2).toDouble());
    EXPECT_EQ(ubicaciones(1003), 2);

    // The end date is cleared by hand, so if the second post closed the hierarchy again the date
    // would come back. It must stay empty.
    exec(QStringLiteral("UPDATE NM_HJEFE SET FEC_FINA = NULL"));
    zelvant().edit();
    campo("NRO_COMU").setAsString(QStringLiteral("COM-2"));
    zelvant().post();
    EXPECT_TRUE(filas(QStringLiteral("SELECT FEC_FINA FROM NM_HJEFE"))[0][0].isEmptyOrNull());
}

TEST_F(EventosTest, FutureCommunicationWritesTheLocationAtALaterPost)
{
    terminar("C", "COM-1", "FEC_TERM", fecha(2099, 4, 1));
    // The one row is the location the employee had before; a termination in 2099 adds none yet.
    EXPECT_EQ(ubicaciones(1003), 1);
}

TEST_F(EventosTest, ObservationsAreRewrittenInPlaceAndRemovedWhenEmptied)
{
    const QString sentencia = QStringLiteral("SELECT TIP_OBSE, OBS_ERVA FROM NM_PDDJE WHERE RMT_REGI = 4 ORDER BY TIP_OBSE");
    ir(4);
    zelvant().edit();
    forma.memos[Memo::MmObs_erva] = QStringList{QStringLiteral("  Nueva observación ")};
    zelvant().post();
    auto obs = filas(sentencia);
    // Designation 4 keeps two observation rows. Rewriting the first must neither add a row nor
    // disturb the other.
    ASSERT_EQ(obs.size(), 2u);
    EXPECT_EQ(varToStr(obs[0][1]), u"Nueva observación");
    // The form's memo shows the trimmed text too, so it agrees with what was stored.
    EXPECT_EQ(forma.TextoMemo(Memo::MmObs_erva), u"Nueva observación");

    zelvant().edit();
    // Text made of blanks counts as empty, so its row is deleted, and the "R" row remains.
    forma.memos[Memo::MmObs_erva] = QStringList{QStringLiteral("   ")};
    zelvant().post();
    obs = filas(sentencia);
    ASSERT_EQ(obs.size(), 1u);
    EXPECT_EQ(varToStr(obs[0][0]), u"R");
}

// A data module without its form has no memos to read: a post keeps the observations as they were.
TEST_F(EventosTest, WithoutTheFormAPostKeepsTheObservations)
{
    const QString sentencia = QStringLiteral("SELECT TIP_OBSE, OBS_ERVA, ACT_HORA FROM NM_PDDJE ORDER BY RMT_REGI, TIP_OBSE");
    // The time stamp is part of the snapshot, so a row rewritten with the same text would still
    // show as a difference.
    const auto antes = filas(sentencia);
    dtm().setForma(nullptr);
    ir(1);
    zelvant().edit();
    // Nobody stamps the row without the form's user.
    campo("ACT_USUA").setAsString(QStringLiteral("ADMIN"));
    campo("NRO_COMU").setAsString(QStringLiteral("COM-SIN-FORMA"));
    zelvant().post();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE RMT_REGI = 1 AND NRO_COMU = 'COM-SIN-FORMA'")), 1);
    EXPECT_EQ(filas(sentencia), antes);
}

TEST_F(EventosTest, NewDesignationWithEmptyMemosLeavesNoObservations)
{
    zelvant().append();
    campo("COD_EMPL").setAsFloat(1001);
    campo("COD_SECC").setAsString(QStringLiteral("101"));
    campo("COD_JEDE").setAsInteger(2);
    campo("COD_ARBO").setAsInteger(1);
    campo("IDE_ARBO").setAsString(QStringLiteral("BI"));
    campo("RMT_NIVE").setAsInteger(7);
    campo("FEC_SOLI").setAsDateTime(fecha(2024, 5, 2));
    zelvant().post();
    // The demo data ends at 6, so the new designation takes number 7.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NM_PDDJE WHERE RMT_REGI = 7")), 0);
}

TEST_F(EventosTest, DeleteRemovesTheDesignationAndItsObservations)
{
    ir(4);
    zelvant().deleteRecord();
    // The number of the deleted row remains available from the module after the row itself is
    // gone.
    EXPECT_EQ(dtm().RmtRegiBorrado(), 4);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE RMT_REGI = 4")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NM_PDDJE WHERE RMT_REGI = 4")), 0);
    // The one observation left belongs to another designation, so the deletion did not reach
    // beyond its own.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NM_PDDJE")), 1);
}

TEST_F(EventosTest, TwoSessionsPostingAtOnceGetDifferentNumbers)
{
    // The second module has its own form and dataset but works on the same database, like another
    // user's session.
    FormaZelvantPrueba otraForma;
    TDtmZelvant& otro = nuevoModulo(&otraForma);
    const auto llenar = [](TDtmZelvant& modulo) {
        DataSet& z = *modulo.QryZelvant;
        z.append();
        const std::pair<const char*, Variant> valores[] = {
            {"COD_EMPL", 1001.0}, {"COD_SECC", QStringLiteral("101")}, {"COD_JEDE", 2}, {"COD_ARBO", 1},
            {"IDE_ARBO", QStringLiteral("BI")}, {"RMT_NIVE", 7}, {"FEC_SOLI", fecha(2024, 5, 2)}};
        for (const auto& [nombre, valor] : valores)
            z.fieldByName(QString::fromLatin1(nombre)).setValue(valor);
    };
    llenar(dtm());
    llenar(otro);
    // The first session posts between the second one's numbering and its apply.
    bool adelantado = false;
    otro.QryZelvant->setBeforeApplyUpdates([this, &adelantado](ClientDataSet&) {
        // The exchange returns the old flag, so the first session posts on the first call alone.
        // When the second session applies again after the clash, the callback does nothing.
        if (!std::exchange(adelantado, true))
            zelvant().post();
    });
    otro.QryZelvant->post();
    // The first session takes 7 while the second is between numbering and applying, so the second
    // must end with 8.
    EXPECT_EQ(campo("RMT_REGI").asInteger(), 7);
    EXPECT_EQ(otro.QryZelvant->fieldByName(QStringLiteral("RMT_REGI")).asInteger(), 8);
    // No pending change may remain in the second session after its retry.
    EXPECT_EQ(otro.QryZelvant->changeCount(), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE RMT_REGI IN (7, 8)")), 2);
}

TEST_F(EventosTest, PostRefusedByTheServerLeavesNoSideEffects)
{
    // Vacating the slot first leaves the conflict below as the reason for the refusal, not an
    // occupied post.
    exec(QStringLiteral("UPDATE AC_PLANT SET COD_EMPL = NULL WHERE RMT_PLAN = 102"));
    ir(2);
    zelvant().edit();
    // Another user's change, made after this session read the row. Both change NRO_APRO, so the
    // value this session holds as the original no longer matches the database.
    exec(QStringLiteral("UPDATE NM_ZLVNT SET NRO_APRO = 'RES-999' WHERE RMT_REGI = 2"));
    campo("NRO_APRO").setAsString(QStringLiteral("RES-015"));
    campo("EST_DESI").setAsString(QStringLiteral("P"));
    campo("NRO_PROC").setAsString(QStringLiteral("ACT-020"));
    campo("FEC_PROC").setAsDateTime(fecha(2024, 3, 1));
    forma.memos[Memo::MmObs_erva] = QStringList{QStringLiteral("No debe guardarse")};
    const QString rechazo = errorDe([&] { zelvant().post(); });
    EXPECT_EQ(rechazo, u"El registro fue modificado o eliminado por otro usuario");
    // The location, the bosses and the observations depend on the designation being accepted, so
    // after the refusal the tables hold none of them and the state is still "A".
    EXPECT_EQ(ubicaciones(1007), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NM_HJEFE")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NM_PDDJE WHERE RMT_REGI = 2")), 0);
    EXPECT_EQ(varToStr(filas(QStringLiteral("SELECT EST_DESI FROM NM_ZLVNT WHERE RMT_REGI = 2"))[0][0]), u"A");
}

} // namespace
