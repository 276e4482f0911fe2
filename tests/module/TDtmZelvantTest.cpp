/*
 * Works the designation data set directly: it appends, edits and moves between seeded records,
 * then looks at the fields and at what the data module told the form. Tests change the tables with
 * exec, reach a record with ir, read fields through campo and the form's groups and memos through
 * forma. SQL run by exec goes past the data set, so the order of exec, refresh and ir decides
 * whether a test sees old or new values. Employee 1001 and records 1 to 4 come from the fixture's
 * seed.
 */
#include "platform/core/Exceptions.h"
#include "platform/ui/ScriptedResponder.h"
#include "tests/module/ZelvantFixture.h"

namespace {

using Memo = IFrmZelvant::Memo;

class TDtmZelvantTest : public ZelvantTest {
protected:
    // A designation of employee 1001 as far as the form fills it before the post.
    void nuevaDesignacion()
    {
        // Append comes first because it opens the row the fields go into. Company, state and type
        // are not set, since a new row brings them as defaults, and RMT_REGI is left for the post
        // to number.
        zelvant().append();
        campo("COD_EMPL").setAsFloat(1001);
        campo("COD_SECC").setAsString(QStringLiteral("101"));
        campo("COD_JEDE").setAsInteger(2);
        campo("COD_ARBO").setAsInteger(1);
        campo("IDE_ARBO").setAsString(QStringLiteral("BI"));
        campo("RMT_NIVE").setAsInteger(7);
        campo("FEC_SOLI").setAsDateTime(DateTime::encodeDate(2024, 5, 2));
    }
};

TEST_F(TDtmZelvantTest, NewRowTakesTheDefaultsAndEnablesTheRequestOnly)
{
    zelvant().append();
    EXPECT_EQ(campo("ACT_USUA").asString(), u"ADMIN");
    // The time depends on the clock, so the test only asks that one was stamped.
    EXPECT_GT(campo("ACT_HORA").asDateTime().toDouble(), 0);
    EXPECT_EQ(campo("ACT_ESTA").asString(), u"A");
    EXPECT_EQ(campo("COD_EMPR").asInteger(), 1);
    EXPECT_EQ(campo("EST_DESI").asString(), u"S");
    EXPECT_EQ(campo("TIP_JEDE").asString(), u"D");
    // The request date has no default: the user must give it, and a post in state S without it is
    // refused.
    EXPECT_TRUE(campo("FEC_SOLI").isNull());
    EXPECT_TRUE(campo("RMT_REGI").isNull());
    // A new row is in state S, so only the request group opens. The window color marks an open
    // group and the button-face color a closed one.
    EXPECT_TRUE(forma.grupos[IFrmZelvant::GrupoActo::Solicitud].habilitado);
    EXPECT_EQ(forma.grupos[IFrmZelvant::GrupoActo::Solicitud].color, clWindow);
    EXPECT_FALSE(forma.grupos[IFrmZelvant::GrupoActo::Posesion].habilitado);
    EXPECT_EQ(forma.grupos[IFrmZelvant::GrupoActo::Posesion].color, clBtnFace);
    EXPECT_TRUE(forma.TextoMemo(Memo::MmObs_erva).isEmpty());
}

TEST_F(TDtmZelvantTest, InsertedRowsAreNumberedFromTheCompanysHighestEditedRowsKeepTheirs)
{
    // Leaves a gap below the highest number, 6. Filling the gap would give 5 and a number taken
    // from the row count would also be below 7; highest plus one gives 7.
    exec(QStringLiteral("DELETE FROM NM_ZLVNT WHERE RMT_REGI = 5"));
    nuevaDesignacion();
    zelvant().post();
    EXPECT_EQ(campo("RMT_REGI").asInteger(), 7);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE COD_EMPR = 1 AND RMT_REGI = 7")), 1);

    // An edit goes through post as well, so numbering must depend on the row being inserted;
    // otherwise record 2 would come out as 8.
    ir(2);
    zelvant().edit();
    campo("NRO_APRO").setAsString(QStringLiteral("RES-015"));
    zelvant().post();
    EXPECT_EQ(campo("RMT_REGI").asInteger(), 2);
}

TEST_F(TDtmZelvantTest, TheFirstDesignationOfACompanyIsNumberOne)
{
    exec(QStringLiteral("DELETE FROM NM_ZLVNT"));
    // Drops the rows loaded before the delete, so the append starts from an empty set with no
    // highest number to add to.
    zelvant().refresh();
    nuevaDesignacion();
    zelvant().post();
    EXPECT_EQ(campo("RMT_REGI").asInteger(), 1);
}

TEST_F(TDtmZelvantTest, CalculatedFieldsShowTheNamesOfTheCodes)
{
    ir(1);
    EXPECT_EQ(campo("DtfNmbEmple").asString(), u"Ana María");
    EXPECT_EQ(campo("DtfApeEmple").asString(), u"Gómez Restrepo");
    EXPECT_EQ(campo("DtfCodInte").asString(), u"E-1001");
    EXPECT_EQ(campo("DtfPaiResi").asInteger(), 169);
    EXPECT_EQ(campo("DtfNmbCargo").asString(), u"Profesional universitario");
    EXPECT_EQ(campo("DtfNmbNivel").asString(), u"Profesional");
    EXPECT_EQ(campo("DtfNmbSeccional").asString(), u"Seccional Bogotá");
    EXPECT_EQ(campo("DtfNmbDesig").asString(), u"Jefatura de Talento Humano");
    EXPECT_EQ(campo("DtfNmbCarDesig").asString(), u"Director de área");
    EXPECT_EQ(campo("DtfNmbCarPrima").asString(), u"Jefe de oficina");
    EXPECT_EQ(campo("DtfNmbNivDesg").asString(), u"Directivo");
    EXPECT_EQ(campo("DtfNmbEmpleAuto").asString(), u"Andrés Londoño Vélez");
    EXPECT_EQ(campo("DtfNmbDepen").asString(), u"Dirección de Talento Humano");
    EXPECT_EQ(campo("DtfNmbAntDepe").asString(), u"Dirección de Talento Humano");
    EXPECT_EQ(campo("DtfRmtPlan").asInteger(), 101);
    EXPECT_EQ(campo("DtfNmbRole").asString(), u"Coordinador de grupo");
    EXPECT_EQ(campo("dtfDesMovdej").asString(), u"Designación de jefatura");
}

TEST_F(TDtmZelvantTest, MissingCodesGiveEmptyNamesNullResidenceAndSlot)
{
    // Employee 999 has no match, so the name is empty and the residence null; without COD_ARBO
    // neither department nor slot can be looked up.
    exec(QStringLiteral("UPDATE NM_ZLVNT SET COD_EMPL = 999, COD_ARBO = NULL WHERE RMT_REGI = 1"));
    exec(QStringLiteral("UPDATE NM_ZLVNT SET RMT_NIVE = 7 WHERE RMT_REGI = 2"));
    zelvant().refresh();
    ir(1);
    EXPECT_TRUE(campo("DtfNmbEmple").asString().isEmpty());
    EXPECT_TRUE(campo("DtfPaiResi").isNull());
    EXPECT_TRUE(campo("DtfNmbDepen").asString().isEmpty());
    EXPECT_TRUE(campo("DtfRmtPlan").isNull());
    ir(2);
    // A complete location that leads to no slot gives 0, while the missing COD_ARBO of record 1
    // gives null. The post's slot check relies on that 0.
    EXPECT_EQ(campo("DtfRmtPlan").asInteger(), 0);
}

TEST_F(TDtmZelvantTest, NamesKeptByThePassAreAskedAgainForARecordTheUserMovesTo)
{
    ir(1);
    // Changed after record 1 was reached, so the next read still shows the kept name; moving to 2
    // and back has it asked again.
    exec(QStringLiteral("UPDATE GN_NIVEL SET NOM_NIVE = 'Talento Humano' WHERE COD_NIVE = 40"));
    EXPECT_EQ(campo("DtfNmbDepen").asString(), u"Dirección de Talento Humano");
    ir(2);
    ir(1);
    EXPECT_EQ(campo("DtfNmbDepen").asString(), u"Talento Humano");
}

TEST_F(TDtmZelvantTest, DigitFlagOfCountryAndCompanyZeroAnswersForEveryCompany)
{
    QString valor;
    dtm().ObtValDigiFlag(QStringLiteral("V0000017"), 2, valor, 0);
    EXPECT_EQ(valor, u"2");
    // valor still holds "2" from the first call, so "0" also shows that the call overwrites its
    // output.
    dtm().ObtValDigiFlag(QStringLiteral("V9999999"), 1, valor, 169);
    EXPECT_EQ(valor, u"0");
}

TEST_F(TDtmZelvantTest, ObservationsAreLoadedForTheCurrentRecord)
{
    ir(4);
    EXPECT_EQ(forma.TextoMemo(Memo::MmObs_erva), u"Solicitud del área administrativa.");
    EXPECT_EQ(forma.TextoMemo(Memo::MmRec_hazo), u"El cargo del empleado no cumple el nivel requerido.");
    // Stops the test here if the list is empty, because last() on an empty list is undefined.
    ASSERT_FALSE(forma.casos.isEmpty());
    EXPECT_TRUE(forma.casos.last().isNull());
}

} // namespace
