/*
 * Checks how the tree module turns a node into the names and the packed code of its levels, on
 * every engine the test setup offers. The fixture adds nodes to a demo server and builds an
 * in-memory dataset whose calculated fields are filled through a callback into the module. A test
 * appends a row with a node and its level codes, and the module follows the node's parents in the
 * database, then fills the row. One test removes the callback and calls the module directly to see
 * when it leaves a row alone.
 */
#include "framework/data/TDtmGnArbol.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "framework/data/SClientDataSet.h"
#include "tests/server/support/DemoServer.h"
#include "tests/server/support/QStringPrinter.h"

#include <gtest/gtest.h>
#include <array>
#include <memory>
#include <optional>

namespace {

constexpr int Niveles = 7;

// Nodes added to the demo tree of company 1 for the chains the demo data has none of: the codes
// 1, 4, 12 down to level 3, a node whose parent is missing, one with no parent at all (and code
// 0), and one on a level past the last.
struct NodoExtra {
    int aniv;
    // Empty is stored as NULL, which differs from 0, the parent given to the level-1 node.
    std::optional<int> ante;
    int nivel;
    int codigo;
    const char* nombre;
};
// Nodes 103, 102 and 101 form a chain with codes 12, 4 and 1. The blanks around "Secretaría" are
// there to be trimmed, and parent 999 is not added.
const NodoExtra Extras[] = {{101, 0, 1, 1, "Junta Directiva"},  {102, 101, 2, 4, "Comité de Auditoría"},
                            {103, 102, 3, 12, "  Secretaría  "}, {201, 999, 3, 55, "Nodo huérfano"},
                            {401, std::nullopt, 2, 0, "Sin padre"},  {301, 0, 8, 80, "Fuera de rango"}};

// An export dataset whose rows carry a node and its level codes; its calculated level columns are
// filled by the tree data module, as the master form's export fills them.
class TDtmGnArbolTest : public ::testing::TestWithParam<SqlEngine> {
protected:
    // Checked in the constructor, ahead of SetUp(), which starts a server for the engine.
    TDtmGnArbolTest() { TestDatabase::skipUnlessAvailable(GetParam()); }
    void SetUp() override
    {
        servidor = std::make_unique<DemoServer>(GetParam());
        for (const NodoExtra& nodo : Extras) {
            servidor->exec(QStringLiteral("INSERT INTO GN_ANIVE (COD_EMPR, COD_ARBO, IDE_ARBO, RMT_ANIV, RMT_ANTE, NUM_NIVE, "
                                          "COD_NIVE, IDE_NIVE) VALUES (1, 1, 'BI', :A, :P, :N, :C, 'BI')"),
                           {nodo.aniv, nodo.ante ? Variant(*nodo.ante) : Variant::null(), nodo.nivel, nodo.codigo});
            // Names are stored by level and code, not by node, so a node reaches its name through
            // the pair written in both tables.
            servidor->exec(QStringLiteral("INSERT INTO GN_NIVEL (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE, IDE_NIVE, "
                                          "NOM_NIVE) VALUES (1, 1, 'BI', :N, :C, 'BI', :M)"),
                           {nodo.nivel, nodo.codigo, QString::fromUtf8(nodo.nombre)});
        }
        // Points to an object the server hands out by reference; the fixture does not own it.
        conexion = &servidor->signOn();
        filas.addField(QStringLiteral("RMT_NIVE"), FieldType::Integer);
        for (int k = 1; k <= Niveles; ++k)
            filas.addField(QStringLiteral("COD_NIV%1").arg(k), FieldType::Integer);
        for (int k = 1; k <= Niveles; ++k)
            filas.addField(QStringLiteral("DtfNmbNiv%1").arg(k), FieldType::String, 90, FieldKind::Calculated);
        filas.addField(QStringLiteral("DtfCodNiveles"), FieldType::String, 15, FieldKind::Calculated);
        // The module is read through this at each call, so a test that replaces it has the next
        // row filled by the new one.
        filas.setOnCalcFields([this](DataSet& d) {
            modulo->LlenarCamposNivel(conexion, d, d.fieldByName(QStringLiteral("RMT_NIVE")).asInteger(), 1);
        });
        filas.createDataSet();
    }

    struct Resultado {
        QStringList nombres;
        // A Variant, so that null, for an unknown node, stays distinct from a code made of zeros.
        Variant codigo;
    };

    // A new row of the node with the given level codes (null where none), as the module fills it.
    Resultado fila(qint32 nodo, const std::array<std::optional<int>, Niveles>& codigos)
    {
        filas.append();
        filas.fieldByName(QStringLiteral("RMT_NIVE")).setAsInteger(nodo);
        for (int k = 0; k < Niveles; ++k)
            filas.fieldByName(QStringLiteral("COD_NIV%1").arg(k + 1))
                .setValue(codigos[size_t(k)] ? Variant(*codigos[size_t(k)]) : Variant::null());
        filas.post();
        Resultado resultado;
        for (int k = 1; k <= Niveles; ++k)
            resultado.nombres << filas.fieldByName(QStringLiteral("DtfNmbNiv%1").arg(k)).asString();
        resultado.codigo = filas.fieldByName(QStringLiteral("DtfCodNiveles")).value();
        return resultado;
    }

    std::unique_ptr<DemoServer> servidor;
    Connection* conexion = nullptr;
    std::unique_ptr<TDtmGnArbol> modulo = std::make_unique<TDtmGnArbol>();
    // Declared last and so destroyed first, while the module and connection its callback uses
    // still exist.
    ClientDataSet filas;
};

TEST(TDtmGnArbolAjustarCadena, FitsTheTextToTheWidth)
{
    // When text is too long, corte 'D' drops characters on the right and 'I' on the left. When it
    // is too short, ladoRelleno 'D' gives "007" and 'I' gives "700". Another letter yields an
    // empty string, but only if that letter is needed: "123" at width 3 passes with 'X' twice.
    const struct {
        int ancho;
        const char* texto;
        char corte;
        char ladoRelleno;
        const char* esperado;
    } casos[] = {
        {3, "1234", 'D', 'D', "123"}, {3, "1234", 'I', 'D', "234"}, {3, "7", 'D', 'I', "700"},
        {3, "7", 'D', 'D', "007"},    {3, "123", 'X', 'X', "123"},  {2, "7", 'D', 'X', ""},
        {2, "123", 'X', 'D', ""},     {0, "", 'D', 'D', ""},        {2, "", 'D', 'D', "00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TDtmGnArbol::AjustarCadena(c.ancho, QString::fromLatin1(c.texto), QLatin1Char(c.corte), u'0',
                                             QLatin1Char(c.ladoRelleno)),
                  QString::fromLatin1(c.esperado))
            << c.ancho << ' ' << c.texto << ' ' << c.corte << ' ' << c.ladoRelleno;
}

TEST_P(TDtmGnArbolTest, NamesEachLevelWhoseCodeIsTheChainsAndPacksTheCodes)
{
    const std::optional<int> n;
    const struct {
        const char* caso;
        qint32 nodo;
        std::array<std::optional<int>, Niveles> codigos;
        // A level is named only if the row's code equals the chain's. With 99 in place of 20,
        // level 2 stays blank while levels 3 and 4 keep their names. A null code does not match
        // code 0.
        QStringList nombres;
        // Packed from the chain, not from the row, so the 99 does not show. Level 1 is left out,
        // level 2 takes two digits and level 3 three: 20, 40 and 70 give 20, 040 and 70, then
        // zeros up to 15 characters. Codes 4 and 12 give 04 and 012.
        Variant codigo;
    } casos[] = {
        {"level-4 node of the demo tree", 7, {10, 20, 40, 70, n, n, n},
         {"Presidencia", "Gerencia Administrativa", "Dirección de Talento Humano", "Coordinación de Nómina", "", "", ""},
         QStringLiteral("200407000000000")},
        {"the row's level-2 code is another", 7, {10, 99, 40, 70, n, n, n},
         {"Presidencia", "", "Dirección de Talento Humano", "Coordinación de Nómina", "", "", ""},
         QStringLiteral("200407000000000")},
        {"codes 1, 4, 12", 103, {1, 4, 12, n, n, n, n},
         {"Junta Directiva", "Comité de Auditoría", "Secretaría", "", "", "", ""}, QStringLiteral("040120000000000")},
        {"a parent that is not there ends the chain", 201, {n, n, 55, n, n, n, n},
         {"", "", "Nodo huérfano", "", "", "", ""}, QStringLiteral("000550000000000")},
        {"a null code is no code, not 0", 401, {n, n, n, n, n, n, n}, {"", "", "", "", "", "", ""},
         QStringLiteral("000000000000000")},
        {"code 0 of the row", 401, {n, 0, n, n, n, n, n}, {"", "Sin padre", "", "", "", "", ""},
         QStringLiteral("000000000000000")},
        {"a level past the last has no chain", 301, {80, 80, 80, 80, 80, 80, 80}, {"", "", "", "", "", "", ""},
         QStringLiteral("000000000000000")},
        {"a node of no tree", 9999, {10, 20, n, n, n, n, n}, {"", "", "", "", "", "", ""}, Variant::null()},
    };
    for (const auto& c : casos) {
        const Resultado resultado = fila(c.nodo, c.codigos);
        EXPECT_EQ(resultado.nombres, c.nombres) << c.caso;
        EXPECT_EQ(resultado.codigo, c.codigo) << c.caso;
    }
}

TEST_P(TDtmGnArbolTest, AChainIsReadOnceForTheModulesLife)
{
    // The four levels not listed are value-initialised and so hold no code.
    const std::array<std::optional<int>, Niveles> codigos{10, 30, 60};
    const QStringList ventas{"Presidencia", "Gerencia Comercial", "Dirección de Ventas", "", "", "", ""};
    EXPECT_EQ(fila(6, codigos).nombres, ventas);
    // With the names gone from the database, the next row can get them only from what the module
    // has kept.
    servidor->exec(QStringLiteral("DELETE FROM GN_NIVEL WHERE COD_EMPR = 1"));
    EXPECT_EQ(fila(6, codigos).nombres, ventas) << "the second row of the node reads the cache";
    modulo = std::make_unique<TDtmGnArbol>();
    EXPECT_EQ(fila(6, codigos).nombres, QStringList(Niveles, QString())) << "a new module reads the database";
}

TEST_P(TDtmGnArbolTest, ARowIsFilledOnlyWhileItsFirstLevelNameIsEmpty)
{
    // Without the callback nothing fills the row behind the test's back, and the module is called
    // by hand.
    filas.setOnCalcFields({});
    filas.append();
    filas.fieldByName(QStringLiteral("RMT_NIVE")).setAsInteger(7);
    filas.fieldByName(QStringLiteral("COD_NIV1")).setAsInteger(10);
    filas.fieldByName(QStringLiteral("COD_NIV2")).setAsInteger(20);
    Field& primero = filas.fieldByName(QStringLiteral("DtfNmbNiv1"));
    Field& segundo = filas.fieldByName(QStringLiteral("DtfNmbNiv2"));
    primero.setAsString(QStringLiteral("ya escrito"));
    // The first level's name serves as the mark of a filled row, so level 2 stays null even though
    // its code 20 would match.
    modulo->LlenarCamposNivel(conexion, filas, 7, 1);
    EXPECT_EQ(primero.asString(), QStringLiteral("ya escrito"));
    EXPECT_TRUE(segundo.isNull());
    // Emptying the mark makes the same call fill both levels.
    primero.clear();
    modulo->LlenarCamposNivel(conexion, filas, 7, 1);
    EXPECT_EQ(primero.asString(), QStringLiteral("Presidencia"));
    EXPECT_EQ(segundo.asString(), QStringLiteral("Gerencia Administrativa"));
    filas.cancel();
}

TEST_P(TDtmGnArbolTest, TheModuleHoldsNoTreeViewToFindANodeIn)
{
    EXPECT_FALSE(modulo->BuscarNodoArbol(7).isValid());
    // Loading the node's levels does not make it findable either; the result stays invalid.
    modulo->CargarNivelesNodo(conexion, 1, 7);
    EXPECT_FALSE(modulo->BuscarNodoArbol(7).isValid());
}

// Each engine becomes a suite run of its own, named after the engine.
INSTANTIATE_TEST_SUITE_P(Engines, TDtmGnArbolTest, ::testing::ValuesIn(TestDatabase::testedEngines()),
                         [](const auto& info) { return TestDatabase::engineName(info.param).toStdString(); });

} // namespace
