/*
 * Drives the tree picker TFrmGnArbol through its widgets, as a user would, against a database
 * seeded by the fixture. Each test hands an action to en before it calls showModal; the action
 * works on the open dialog, and the results are read from the picker once showModal returns. Nodes
 * reach the model either level by level through double clicks or in one load when the search is
 * switched on, and the helpers that find a node see only what is already loaded. Errors raised in
 * the dialog's handlers are collected in errores. The last test goes through TVNivel, which opens
 * the same dialog and keeps the accepted chain.
 */
#include "lookup/TFrmGnArbol.h"

#include "lookup/TVNivel.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "tests/lookup/LookupFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <functional>

namespace {

// The demo tree of company 1 (Presidencia; Gerencia Administrativa and Gerencia Comercial under
// it; three direcciones; Coordinación de Nómina on level 4), with a node whose parent is missing
// and a node on level 8 under the coordinación.
class TFrmGnArbolTest : public LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        // Parent 999 names no node, which makes this one an orphan. The leading blanks of the name
        // are deliberate: the tests expect the caption and the title without them.
        agregarNodo(501, 999, 3, 90, QStringLiteral("  Oficina huérfana"));
        agregarNodo(801, 7, 8, 95, QStringLiteral("Grupo de Apoyo"));
        // The message is kept in a list so that a test can compare the whole list, which also
        // proves that no further error was raised.
        application.setOnException([this](std::exception_ptr error) { errores << Application::messageOf(error); });
    }

    void agregarNodo(int aniv, int ante, int nivel, int codigo, const QString& nombre)
    {
        // A node takes two rows: this one places it under its parent in the tree, the next one
        // names its level and code. Both must carry the same level and code, and both belong to
        // company 1 and tree 1, the one the tests open.
        servidor->exec(QStringLiteral("INSERT INTO GN_ANIVE (COD_EMPR, COD_ARBO, IDE_ARBO, RMT_ANIV, RMT_ANTE, NUM_NIVE, "
                                     "COD_NIVE, IDE_NIVE) VALUES (1, 1, 'BI', :A, :P, :N, :C, 'BI')"),
                      {aniv, ante, nivel, codigo});
        servidor->exec(QStringLiteral("INSERT INTO GN_NIVEL (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE, IDE_NIVE, "
                                     "NOM_NIVE) VALUES (1, 1, 'BI', :N, :C, 'BI', :M)"),
                      {nivel, codigo, nombre});
    }

    void en(std::function<void(TFrmGnArbol&)> accion) { LookupTest::en<TFrmGnArbol>(std::move(accion)); }

    static QTreeView* arbol(TFrmGnArbol& picker) { return hijo<QTreeView>(picker, "vstGnArbol"); }

    // The loaded node whose text starts with "[code - identifier]".
    static QModelIndex nodo(TFrmGnArbol& picker, int codigo, int identificador)
    {
        QAbstractItemModel* modelo = arbol(picker)->model();
        // The search is recursive but covers loaded nodes only, so a node under an unopened parent
        // comes back as an invalid index. The closing bracket in the pattern keeps [10 - 1] from
        // also matching an identifier such as 15.
        const QModelIndexList hallados =
            modelo->match(modelo->index(0, 0), Qt::DisplayRole, QStringLiteral("[%1 - %2]").arg(codigo).arg(identificador),
                          1, Qt::MatchStartsWith | Qt::MatchRecursive | Qt::MatchWrap);
        return hallados.isEmpty() ? QModelIndex() : hallados.first();
    }

    static void dobleClic(TFrmGnArbol& picker, const QModelIndex& indice)
    {
        QTreeView* vista = arbol(picker);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(indice.isValid());
        // visualRect gives a usable rectangle only for an item laid out in the view, so the node
        // is scrolled into sight before its centre is taken.
        vista->scrollTo(indice);
        const QPoint punto = vista->visualRect(indice).center();
        // A real double click is preceded by a plain click on the same point, and both are sent to
        // the viewport, which is the widget that receives the mouse events of an item view.
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(vista->viewport(), Qt::LeftButton, {}, punto);
    }

    // Opens the path of nodes (code, identifier) from the top by double clicks.
    static void abrir(TFrmGnArbol& picker, std::initializer_list<std::pair<int, int>> camino)
    {
        // The order must run from the top down, and each node is looked up only when its turn
        // comes: it enters the model when its parent is opened.
        for (const auto& [codigo, identificador] : camino)
            dobleClic(picker, nodo(picker, codigo, identificador));
    }

    static int hijos(TFrmGnArbol& picker, const QModelIndex& padre = {}) { return arbol(picker)->model()->rowCount(padre); }
    static int foco(TFrmGnArbol& picker)
    {
        const QModelIndex actual = arbol(picker)->currentIndex();
        // The identifier is the third blank-separated piece without its bracket: "[20 - 2]
        // Gerencia" gives "2]" and then 2. Zero stands for no current node.
        return actual.isValid() ? actual.data().toString().section(u' ', 2, 2).chopped(1).toInt() : 0;
    }

    static void buscar(TFrmGnArbol& picker, int campo, const QString& filtro)
    {
        // Field and filter are set before the click because the search reads both. Clicking the
        // button again without this helper continues the same search instead.
        hijo<QComboBox>(picker, "CmbCampo")->setCurrentIndex(campo);
        hijo<QLineEdit>(picker, "EdtFiltro")->setText(filtro);
        hijo<SpeedButton>(picker, "SpdBtnBuscar")->click();
    }

    // The click toggles the box, so a second call switches the search off again.
    static void marcarBuscar(TFrmGnArbol& picker) { hijo<QCheckBox>(picker, "ChkBuscar")->click(); }

    QStringList errores;
};

// The last constructor argument fixes the tree, which locks the combo and shows the top level at
// once. Presidencia has no children in the model until it is opened; the first double click adds
// its two, and the second must not add them again.
TEST_P(TFrmGnArbolTest, AFixedTreeShowsItsTopLevelAndAddsEachLevelOnceWhenOpened)
{
    TFrmGnArbol picker(forma, conexion, 1, QStringLiteral("BI"), 1);
    en([](TFrmGnArbol& p) {
        auto* arboles = hijo<QComboBox>(p, "DBCmbNomArbo");
        EXPECT_FALSE(arboles->isEnabled());
        EXPECT_EQ(arboles->currentText(), QStringLiteral("Estructura organizacional"));
        EXPECT_EQ(p.Arbol(), 1);
        ASSERT_EQ(hijos(p), 1);
        EXPECT_EQ(arbol(p)->model()->index(0, 0).data().toString(), QStringLiteral("[10 - 1] Presidencia"));
        EXPECT_FALSE(arbol(p)->model()->index(0, 0).data(Qt::DecorationRole).isNull());
        const QModelIndex presidencia = nodo(p, 10, 1);
        EXPECT_EQ(hijos(p, presidencia), 0);
        dobleClic(p, presidencia);
        EXPECT_EQ(hijos(p, presidencia), 2);
        dobleClic(p, presidencia);
        EXPECT_EQ(hijos(p, presidencia), 2);
        // Opening nodes does not enable the search group; that takes the check box.
        EXPECT_FALSE(hijo<QWidget>(p, "GrbBuscar")->isEnabled());
    });
    // The action never presses the accept button, so the dialog ends as cancelled.
    EXPECT_EQ(picker.showModal(), mrCancel);
}

// Without a fixed tree the combo stays open to choice and the view starts empty. Asking for the
// search at that point is refused with a message and leaves the group disabled.
TEST_P(TFrmGnArbolTest, AFreeTreeIsChosenInTheComboBeforeAnySearch)
{
    TFrmGnArbol picker(forma, conexion, 1, QStringLiteral("BI"));
    en([this](TFrmGnArbol& p) {
        auto* arboles = hijo<QComboBox>(p, "DBCmbNomArbo");
        EXPECT_TRUE(arboles->isEnabled());
        EXPECT_EQ(hijos(p), 0);
        marcarBuscar(p);
        EXPECT_EQ(errores, QStringList{QStringLiteral("Debe seleccionar un árbol...")});
        EXPECT_FALSE(hijo<QWidget>(p, "GrbBuscar")->isEnabled());
        arboles->setCurrentIndex(0);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the test has to emit it for the tree to load.
        Q_EMIT arboles->activated(0);
        EXPECT_EQ(hijos(p), 1);
    });
    picker.showModal();
}

TEST_P(TFrmGnArbolTest, SearchingLoadsTheWholeTreeOnceWithAnOrphanAtTheTop)
{
    TFrmGnArbol picker(forma, conexion, 1, QStringLiteral("BI"), 1);
    en([this](TFrmGnArbol& p) {
        marcarBuscar(p);
        EXPECT_TRUE(hijo<QWidget>(p, "EdtFiltro")->isEnabled());
        // The two top nodes are Presidencia and the orphan, which has no loaded parent to hang
        // from.
        ASSERT_EQ(hijos(p), 2);
        EXPECT_EQ(arbol(p)->model()->index(1, 0).data().toString(), QStringLiteral("[90 - 501] Oficina huérfana"));
        // Node 801 hangs from this one on level 8, and the full load leaves it out.
        EXPECT_EQ(hijos(p, nodo(p, 70, 7)), 0) << "the whole tree has levels 1 to 7";
        EXPECT_EQ(hijos(p, nodo(p, 10, 1)), 2);
        EXPECT_EQ(hijos(p, nodo(p, 20, 2)), 2);
        // The row is inserted after the load, under Presidencia. If switching the search off and
        // on queried again, the count below would be 3 instead of 2.
        agregarNodo(601, 1, 2, 33, QStringLiteral("Gerencia Nueva"));
        marcarBuscar(p);
        EXPECT_FALSE(hijo<QWidget>(p, "EdtFiltro")->isEnabled());
        marcarBuscar(p);
        EXPECT_EQ(hijos(p, nodo(p, 10, 1)), 2) << "the tree is loaded once";
        arbol(p)->setCurrentIndex(nodo(p, 90, 501));
        hijo<QPushButton>(p, "BitBtnAceptar")->click();
    });
    ASSERT_EQ(picker.showModal(), mrOk);
    EXPECT_TRUE(errores.isEmpty());
    EXPECT_EQ(picker.Titulo(), QStringLiteral("Oficina huérfana"));
    // Slot 0 holds the chosen node and slot n its ancestor, or itself, on level n. The orphan is
    // on level 3, so 501 stands in slots 0 and 3, and levels 1 and 2 stay at zero.
    EXPECT_EQ(picker.Niveles(), (TArregloNiveles{501, 0, 0, 501, 0, 0, 0, 0}));
}

TEST_P(TFrmGnArbolTest, AcceptingANodeGivesItsChainOnEveryLevel)
{
    TFrmGnArbol picker(forma, conexion, 1, QStringLiteral("BI"), 1);
    en([this](TFrmGnArbol& p) {
        // Nothing is selected yet: accepting reports an error and leaves the modal result at
        // mrNone, so the same dialog can still be used for the valid choice that follows.
        hijo<QPushButton>(p, "BitBtnAceptar")->click();
        EXPECT_EQ(errores, QStringList{QStringLiteral("Debe seleccionar un nivel del árbol válido...")});
        EXPECT_EQ(p.modalResult(), mrNone);
        abrir(p, {{10, 1}, {20, 2}});
        arbol(p)->setCurrentIndex(nodo(p, 40, 4));
        hijo<QPushButton>(p, "BitBtnAceptar")->click();
    });
    ASSERT_EQ(picker.showModal(), mrOk);
    // NivelArbol gives the identifier of the node, 4, and not its depth: the node is on level 3,
    // as its place in Niveles shows.
    EXPECT_EQ(picker.NivelArbol(), 4);
    EXPECT_EQ(picker.CodNive(), 40);
    EXPECT_EQ(picker.NomNivel(), QStringLiteral("Dirección de Talento Humano"));
    EXPECT_EQ(picker.Titulo(), QStringLiteral("Presidencia - Gerencia Administrativa - Dirección de Talento Humano"));
    EXPECT_EQ(picker.Niveles(), (TArregloNiveles{4, 1, 2, 4, 0, 0, 0, 0}));
    EXPECT_EQ(picker.CodNiveles(), (TArregloNiveles{40, 10, 20, 40, 0, 0, 0, 0}));
}

TEST_P(TFrmGnArbolTest, ANodeOnALevelPastTheLastHasNoPlaceInTheChain)
{
    TFrmGnArbol picker(forma, conexion, 1, QStringLiteral("BI"), 1);
    en([](TFrmGnArbol& p) {
        // Opening level by level does reach level 8, unlike the full load made for a search.
        abrir(p, {{10, 1}, {20, 2}, {40, 4}, {70, 7}});
        arbol(p)->setCurrentIndex(nodo(p, 95, 801));
        hijo<QPushButton>(p, "BitBtnAceptar")->click();
    });
    ASSERT_EQ(picker.showModal(), mrOk);
    // The array has slots for levels 1 to 7 only. The node on level 8 therefore appears in slot 0
    // alone, while slot 4 keeps its parent 7 and slots 5 to 7 stay at zero. The title still ends
    // with its name.
    EXPECT_EQ(picker.Niveles(), (TArregloNiveles{801, 1, 2, 4, 7, 0, 0, 0}));
    EXPECT_EQ(picker.CodNiveles(), (TArregloNiveles{95, 10, 20, 40, 70, 0, 0, 0}));
    EXPECT_EQ(picker.Titulo(),
              QStringLiteral("Presidencia - Gerencia Administrativa - Dirección de Talento Humano - Coordinación de "
                             "Nómina - Grupo de Apoyo"));
}

TEST_P(TFrmGnArbolTest, SearchingByNameStepsThroughTheMatchesWhateverTheirCase)
{
    const QString fin = QStringLiteral("No se encontraron más coincidencias");
    // Two prompts are expected: one when the matches of "gerencia" run out, one for "tesorería",
    // which matches nothing.
    responder.expect(fin, mrOk).expect(fin, mrOk);
    TFrmGnArbol picker(forma, conexion, 1, QStringLiteral("BI"), 1);
    en([&](TFrmGnArbol& p) {
        marcarBuscar(p);
        buscar(p, 1, QStringLiteral(" gerencia "));
        EXPECT_EQ(foco(p), 2);
        EXPECT_TRUE(arbol(p)->selectionModel()->isSelected(arbol(p)->currentIndex()));
        hijo<SpeedButton>(p, "SpdBtnBuscar")->click();
        EXPECT_EQ(foco(p), 3);
        hijo<SpeedButton>(p, "SpdBtnBuscar")->click();
        EXPECT_EQ(foco(p), 0);
        EXPECT_EQ(responder.lastPrompt().icon, DialogIcon::information);
        EXPECT_EQ(responder.lastPrompt().caption, QStringLiteral("Designaciones"));
        hijo<SpeedButton>(p, "SpdBtnBuscar")->click();
        EXPECT_EQ(foco(p), 2) << "after the last match the search starts from the top";
        // This moves on to the second match, node 3. Continuing from there would find nothing
        // more, so landing on 2 next shows that the changed text restarted the search.
        hijo<SpeedButton>(p, "SpdBtnBuscar")->click();
        buscar(p, 1, QStringLiteral("GERENCIA"));
        EXPECT_EQ(foco(p), 2) << "a new filter starts from the top";
        buscar(p, 1, QStringLiteral("huérfana"));
        EXPECT_EQ(foco(p), 501);
        buscar(p, 1, QStringLiteral("tesorería"));
        EXPECT_EQ(foco(p), 0);
    });
    picker.showModal();
    EXPECT_TRUE(errores.isEmpty());
}

TEST_P(TFrmGnArbolTest, SearchingByLevelTakesOnlyDigitsAndEnterSearches)
{
    TFrmGnArbol picker(forma, conexion, 1, QStringLiteral("BI"), 1);
    en([this](TFrmGnArbol& p) {
        marcarBuscar(p);
        // No field is chosen at first, so this click gives the first error; the next one, with a
        // field but an empty filter, gives the second.
        hijo<SpeedButton>(p, "SpdBtnBuscar")->click();
        auto* filtro = hijo<QLineEdit>(p, "EdtFiltro");
        hijo<QComboBox>(p, "CmbCampo")->setCurrentIndex(0);
        hijo<SpeedButton>(p, "SpdBtnBuscar")->click();
        EXPECT_EQ(errores, QStringList({"Debe seleccionar un campo para realizar la búsqueda...",
                                        "Debe ingresar un valor al filtro para realizar la búsqueda..."}));
        // The keys are typed one by one because setText would bypass the filtering of input. Only
        // the 6 of "a6-b" gets through.
        QTest::keyClicks(filtro, QStringLiteral("a6-b"));
        EXPECT_EQ(filtro->text(), QStringLiteral("6"));
        QTest::keyClick(filtro, Qt::Key_Return);
        EXPECT_EQ(foco(p), 6);
        // Changing to the name field lifts the restriction to digits and keeps the text already
        // typed.
        hijo<QComboBox>(p, "CmbCampo")->setCurrentIndex(1);
        QTest::keyClicks(filtro, QStringLiteral("x"));
        EXPECT_EQ(filtro->text(), QStringLiteral("6x"));
    });
    picker.showModal();
}

TEST_P(TFrmGnArbolTest, TheLevelButtonKeepsTheAcceptedChainOnly)
{
    auto* boton = new TVNivel(forma);
    boton->setDataBaseName(conexion);
    en([](TFrmGnArbol& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Selección de Niveles"));
        abrir(p, {{10, 1}});
        arbol(p)->setCurrentIndex(nodo(p, 30, 3));
        hijo<QPushButton>(p, "BitBtnAceptar")->click();
    });
    boton->EjecutarFrmNiveles(1, 1, QStringLiteral("BI"));
    EXPECT_TRUE(boton->BtnOK());
    EXPECT_EQ(boton->Niveles(), (TArregloNiveles{3, 1, 3, 0, 0, 0, 0, 0}));

    // An action that does nothing lets the dialog close without acceptance. BtnOK turns false, but
    // the chain of the earlier acceptance must survive.
    en([](TFrmGnArbol&) {});
    boton->EjecutarFrmNiveles(1, 1, QStringLiteral("BI"));
    EXPECT_FALSE(boton->BtnOK());
    EXPECT_EQ(boton->Niveles(), (TArregloNiveles{3, 1, 3, 0, 0, 0, 0, 0}));

    // Once the levels are cleared, RecuperarNiveles has no earlier chain to bring back, and every
    // slot is zero.
    boton->LimpiarNiveles();
    boton->RecuperarNiveles();
    EXPECT_EQ(boton->Niveles(), TArregloNiveles{});
}

VX_LOOKUP_TEST_SUITE(TFrmGnArbolTest);

} // namespace
