#include "platform/core/FormatSettings.h"
#include "tests/master/MasterFormFixture.h"

namespace {

// A second module loaded beside the test's: each form reads and writes the state of the module that
// created it, and the formats in force are those of the latest module still loaded.
TEST_F(MasterFormTest, EachFormKeepsTheStateOfTheModuleThatCreatedIt)
{
    {
        TEstadoModulo otro;
        otro.gStDerechos = QStringLiteral("5ASSSSSSSSS");
        otro.gInPosTipo = 2;
        TfrmFormaMaestro otraForma;
        otraForma.LeerPermisos();
        modulo.gStDerechos = QStringLiteral("12CSSSSSSSSS");
        modulo.gInPosTipo = 3;
        form->LeerPermisos();

        EXPECT_TRUE(otro.gBoSoloConsulta);
        EXPECT_EQ(otro.gStPermBorrar, QStringLiteral("N"));
        EXPECT_FALSE(modulo.gBoSoloConsulta);
        EXPECT_EQ(modulo.gStPermBorrar, QStringLiteral("S"));

        FormatSettings::instance().shortDateFormat = QStringLiteral("yyyy-mm-dd");
        EXPECT_EQ(otro.Formatos.shortDateFormat, QStringLiteral("yyyy-mm-dd"));
    }
    EXPECT_EQ(&FormatSettings::instance(), &modulo.Formatos);
    EXPECT_EQ(FormatSettings::instance().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
}

} // namespace
