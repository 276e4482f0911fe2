/*
 * Feeds strings of rights to the master form and checks which navigator buttons, menus, report
 * controls and dataset edits are left. The tests go through apply(), which hands the string to the
 * form by way of modulo, and then read the outcome from the form's controls, the main dataset and
 * the permission letters in modulo.
 */
#include "framework/controls/TVNavegador.h"
#include "framework/data/SDataSource.h"
#include "tests/master/MasterFormFixture.h"

namespace {

// The rights applied to the form as the start-up applies them after the sign-on.
class MasterRightsTest : public MasterFormTest {
protected:
    void apply(const QString& derechos, int posicion)
    {
        // LeerPermisos() takes no arguments, so both globals must be set first. The position
        // counts from 1 and points at the kind letter: 3 finds the C of "12CSSSSSSSSS", 2 the A of
        // "5ASSSSSSSSS".
        modulo.gStDerechos = derechos;
        modulo.gInPosTipo = qint16(posicion);
        form->LeerPermisos();
    }
    NavButtonSet visible() const { return form->VNvgdrFrm->visibleButtons(); }
};

TEST_F(MasterRightsTest, EveryRightHidesNothing)
{
    const NavButtonSet before = visible();
    apply(QStringLiteral("12CSSSSSSSSS"), 3);
    EXPECT_EQ(visible(), before);
    EXPECT_TRUE(form->BorradoenGrupo1->menuAction()->isVisible());
    EXPECT_TRUE(form->ActualizacionenGrupo1->menuAction()->isVisible());
    EXPECT_EQ(modulo.gStPermBorrar, QStringLiteral("S"));
    EXPECT_FALSE(designations.readOnly());
}

TEST_F(MasterRightsTest, AViewOnlyUserBrowsesAndPrintsOnly)
{
    apply(QStringLiteral("5ASSSSSSSSS"), 2);
    EXPECT_TRUE(modulo.gBoSoloConsulta);
    // Compared with the whole mask, because a plain truth test would pass with just one of the
    // four buttons left.
    EXPECT_EQ(visible() & (nbFirst | nbPrior | nbNext | nbLast), nbFirst | nbPrior | nbNext | nbLast);
    EXPECT_FALSE(visible() & (nbEdit | nbInsert | nbDelete | nbPost | nbCancel));
    EXPECT_TRUE(designations.readOnly());
    EXPECT_FALSE(form->BorradoenGrupo1->menuAction()->isVisible());
    EXPECT_FALSE(form->ActualizacionenGrupo1->menuAction()->isVisible());
    EXPECT_TRUE(form->spbReporte->isEnabled());
}

TEST_F(MasterRightsTest, ADUserGetsTheGroupMenusItsFlagsName)
{
    apply(QStringLiteral("7DNNNNNNNSN"), 2);
    EXPECT_TRUE(form->BorradoenGrupo1->menuAction()->isVisible());
    EXPECT_TRUE(form->LogRegistro1->isVisible());
    EXPECT_FALSE(form->LogGeneral1->isVisible());
    EXPECT_FALSE(form->ActualizacionenGrupo1->menuAction()->isVisible());
    // Editing stays granted although the string holds N flags: for kind D they do not take it
    // away.
    EXPECT_EQ(modulo.gStPermEditar, QStringLiteral("S"));
}

TEST_F(MasterRightsTest, NoBrowsingTakesEditingAndPrintingAwayToo)
{
    // The only N is the fourth flag after the C, browsing. It overrules the S of editing and
    // printing, which end as N.
    apply(QStringLiteral("1CSSSNSSSSS"), 2);
    EXPECT_FALSE(visible() & (nbFirst | nbPrior | nbNext | nbLast | nbEdit));
    EXPECT_FALSE(form->dtsFrm->autoEdit());
    EXPECT_FALSE(form->DBQbe1->isEnabled());
    EXPECT_FALSE(form->spbReporte->isEnabled());
    EXPECT_FALSE(form->Imprimir1->isEnabled());
    EXPECT_EQ(modulo.gStPermEditar, QStringLiteral("N"));
    EXPECT_EQ(modulo.gStPermImprimir, QStringLiteral("N"));
}

TEST_F(MasterRightsTest, AnUnusableStringGrantsNothingAndSaysSo)
{
    responder->expect(QStringLiteral("Cadena de derechos inválida: no se concede ningún permiso"), mrOk);
    // One flag short: eight follow the C, where the accepted "12CSSSSSSSSS" has nine.
    apply(QStringLiteral("12CSSSSSSSS"), 3);
    EXPECT_FALSE(visible() & (nbFirst | nbEdit | nbInsert | nbDelete | nbPost | nbCancel));
    EXPECT_TRUE(designations.readOnly());
    EXPECT_EQ(modulo.gStPermConsultar, QStringLiteral("N"));
}

TEST_F(MasterRightsTest, NavigatorsOfTheRecordPanelLoseTheSameButtons)
{
    SDataSource detailSource;
    SClientDataSet detail;
    detailSource.setDataSet(&detail);
    // The extra widget puts the navigator one level below the panel, so looking only at the
    // panel's direct children would miss it.
    auto* inner = new QWidget(form->ScBFrmContenido);
    auto* navigator = new TVNavegador(inner);
    navigator->setDataSource(&detailSource);
    apply(QStringLiteral("1CNNNSSSSSS"), 2);
    EXPECT_FALSE(navigator->visibleButtons() & (nbEdit | nbInsert | nbDelete | nbPost | nbCancel));
    EXPECT_TRUE(navigator->visibleButtons() & nbFirst);
    EXPECT_FALSE(detailSource.autoEdit());
    EXPECT_TRUE(detail.readOnly());
}

} // namespace
