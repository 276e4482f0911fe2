/*
 * Checks how assigning a field of a designation fills or refuses others, without posting. The
 * employee brings contract, level, salary and location, and the designation then uses these to
 * derive positions, salaries, differences and the bonus. A refused value raises an error from the
 * assignment itself, and the tests compare its text and what the fields hold afterwards. Some
 * change the reference tables first to reach a particular rule.
 */
#include "platform/core/Exceptions.h"
#include "tests/module/ZelvantFixture.h"

namespace {

// Compared character by character with the raised error, so the carriage returns count too.
const QString EmpleadoNoValido = QStringLiteral(
    "Empleado no válido. Posibles causas: \r\r1. Empleado no existe en la base de datos\r2. Empleado no tiene un "
    "cargo válido en Contratos\r3. El empleado no tiene un Contrato activo\r4. El empleado no se encuentra en "
    "Planta\r5. El empleado en Planta no tiene un Tipo de Cargo de Carrera");

class SueldosTest : public ZelvantTest {
protected:
    // The employee goes first because the designation's rules use the level and salary he brings.
    // The row is left in insert state for the caller to inspect.
    void designar(double empleado, int jefatura)
    {
        zelvant().append();
        campo("COD_EMPL").setAsFloat(empleado);
        campo("COD_JEDE").setAsInteger(jefatura);
    }
};

TEST_F(SueldosTest, EmployeeBringsHisContractPositionSalaryAndLocation)
{
    zelvant().append();
    campo("COD_EMPL").setAsFloat(1001);
    EXPECT_EQ(campo("NRO_CONT").asString(), u"1");
    EXPECT_EQ(campo("COD_CARG").asString(), u"5001");
    EXPECT_EQ(campo("COD_NIVE").asString(), u"03");
    EXPECT_EQ(campo("SUE_EJEF").asFloat(), 3500000);
    EXPECT_EQ(campo("SUE_EPRI").asFloat(), 3500000);
    EXPECT_EQ(campo("ANT_CARB").asInteger(), 1);
    EXPECT_EQ(campo("ANT_IARB").asString(), u"BI");
    EXPECT_EQ(campo("ANT_RMTN").asInteger(), 4);
}

TEST_F(SueldosTest, EmployeeWithoutCareerSlotIsRefusedAndTheFieldKeepsItsValue)
{
    zelvant().append();
    campo("COD_EMPL").setAsFloat(1001);
    // The error leaves the setter before the new value is kept, so the field still holds 1001.
    EXPECT_EQ(errorDe([&] { campo("COD_EMPL").setAsFloat(1003); }), EmpleadoNoValido);
    EXPECT_EQ(campo("COD_EMPL").asFloat(), 1001);
}

TEST_F(SueldosTest, SeccionalGivesItsTypeOrIsRefused)
{
    zelvant().append();
    campo("COD_SECC").setAsString(QStringLiteral("102"));
    EXPECT_EQ(campo("TIP_SECC").asInteger(), 2);
    EXPECT_EQ(errorDe([&] { campo("COD_SECC").setAsString(QStringLiteral("XYZ")); }), u"Seccional no válida");
    // Two different refusals: an unknown code, and a known one whose type is not defined. Both
    // leave 102 in place.
    EXPECT_EQ(errorDe([&] { campo("COD_SECC").setAsString(QStringLiteral("103")); }),
              u"No se ha definido el tipo de Seccional.\rVerifique la tabla GN_INFSC campo TIP_SECC ");
    EXPECT_EQ(campo("COD_SECC").asString(), u"102");
}

TEST_F(SueldosTest, DesignationAboveTheEmployeesLevelIsRefused)
{
    // The employee has level 03. Designation 2 is raised to 05 and must be refused, while
    // designation 4 at 03 shows that an equal level is accepted.
    exec(QStringLiteral("UPDATE NM_JEDES SET CAR_NIVE = '05' WHERE COD_JEDE = 2"));
    exec(QStringLiteral("UPDATE NM_JEDES SET CAR_NIVE = '03' WHERE COD_JEDE = 4"));
    zelvant().append();
    campo("COD_EMPL").setAsFloat(1001);
    EXPECT_EQ(errorDe([&] { campo("COD_JEDE").setAsInteger(2); }),
              u"El Empleado No Puede Usar Esta Designación de Jefatura Por El Nivel de Cargo");
    EXPECT_EQ(errorDe([&] { campo("COD_JEDE").setAsInteger(99); }), u"Designación de Jefatura no válida");
    campo("COD_JEDE").setAsInteger(4);
    EXPECT_EQ(campo("CAR_NIVE").asString(), u"03");
}

TEST_F(SueldosTest, DirectiveDesignationKeepsTheBonusForAPercentageAndTakesRegimeASalaries)
{
    designar(1001, 1);
    EXPECT_EQ(campo("CAR_JEFA").asString(), u"50100");
    EXPECT_EQ(campo("CAR_GRAD").asString(), u"12");
    EXPECT_EQ(campo("CAR_PRIM").asString(), u"50504");
    EXPECT_EQ(campo("SUE_RJEF").asFloat(), 9000000);
    EXPECT_EQ(campo("SUE_RPRI").asFloat(), 8000000);
    // The difference from the employee's own salary: 9,000,000 - 3,500,000 = 5,500,000. The bonus
    // below is 25 percent of 8,000,000, which is 2,000,000.
    EXPECT_EQ(campo("SUE_VJEF").asFloat(), 5500000);
    EXPECT_EQ(campo("SUE_VPRI").asFloat(), 2000000);
}

TEST_F(SueldosTest, RegimeNTakesTheSecondSalaryAndNoPercentageClearsTheBonus)
{
    designar(1007, 1);
    // Without a percentage the bonus position and its salary are null, not zero, while the
    // designation salary is still filled.
    EXPECT_TRUE(campo("CAR_PRIM").isNull());
    EXPECT_TRUE(campo("SUE_RPRI").isNull());
    EXPECT_EQ(campo("SUE_RJEF").asFloat(), 9500000);
    EXPECT_EQ(campo("SUE_VJEF").asFloat(), 6000000);
}

TEST_F(SueldosTest, PercentageThatIsNoNumberCountsAsZero)
{
    exec(QStringLiteral("UPDATE NM_DECON SET VAL_VARI = 'abc'"));
    designar(1001, 1);
    // Text that is not a number raises no error here; it acts as a percentage of zero, which
    // clears the bonus position.
    EXPECT_TRUE(campo("CAR_PRIM").isNull());
}

TEST_F(SueldosTest, OtherRegimeGivesNullSalariesAndKeepsTheDifferences)
{
    designar(1001, 1);
    // The regime changes after the first designation has filled the row, so choosing another
    // designation must find it anew.
    exec(QStringLiteral("UPDATE NM_CONTR SET REG_SALA = 'X' WHERE COD_EMPL = 1001"));
    campo("COD_JEDE").setAsInteger(2);
    EXPECT_TRUE(campo("SUE_RJEF").isNull());
    EXPECT_TRUE(campo("SUE_RPRI").isNull());
    // With no salary to compare, both differences keep the amounts of the first designation.
    EXPECT_EQ(campo("SUE_VJEF").asFloat(), 5500000);
    EXPECT_EQ(campo("SUE_VPRI").asFloat(), 2000000);
}

TEST_F(SueldosTest, LowerDesignationSalaryNeverLowersTheEmployees)
{
    exec(QStringLiteral("UPDATE BI_CARGO SET SUE_BASI = 1000000 WHERE COD_CARG = '50100'"));
    designar(1001, 2);
    EXPECT_EQ(campo("SUE_RJEF").asFloat(), 1000000);
    // 1,000,000 - 3,500,000 would be -2,500,000, so the difference stops at zero.
    EXPECT_EQ(campo("SUE_VJEF").asFloat(), 0);
}

TEST_F(SueldosTest, BonusIsThePercentageOfTheBonusSalaryRoundedHalfToEven)
{
    // At 25 percent, 900 gives exactly 225. The other two are ties: 50 gives 12.5, rounded down to
    // the even 12, and 54 gives 13.5, rounded up to the even 14.
    const std::pair<int, double> casos[] = {{900, 225}, {50, 12}, {54, 14}};
    for (const auto& [sueldo, prima] : casos) {
        exec(QStringLiteral("UPDATE BI_CARGO SET SUE_BASI = :S WHERE COD_CARG = '50504'"), {sueldo});
        designar(1001, 1);
        EXPECT_EQ(campo("SUE_VPRI").asFloat(), prima) << sueldo;
        // Drops the unposted row, so the next case starts from a new one with the changed salary.
        zelvant().cancel();
    }
}

TEST_F(SueldosTest, MissingBonusPercentageRefusesTheDesignation)
{
    exec(QStringLiteral("DELETE FROM NM_VARIG WHERE COD_VARI = 'POR_PDIR'"));
    zelvant().append();
    campo("COD_EMPL").setAsFloat(1001);
    EXPECT_EQ(errorDe([&] { campo("COD_JEDE").setAsInteger(1); }), u"Variable [POR_PDIR] No Existe");
    // The refusal empties the designation again, but the position it had already brought stays in
    // the row: it is filled in before the percentage is looked up.
    EXPECT_TRUE(campo("COD_JEDE").isNull());
    EXPECT_EQ(campo("CAR_JEFA").asString(), u"50100");
}

} // namespace
