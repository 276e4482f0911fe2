#include "tests/services/NotasFixture.h"

#include "framework/data/SClientDataSet.h"
#include "platform/core/Exceptions.h"

namespace {

using TFrmNotasTest = NotasTest;

// Which notes a user sees: his own and the generic ones of the same form and, for a record, of the
// same field and value; a note of the whole form is not shown for a record, nor one of a record
// for the form. Values are compared whole, so a wildcard in a key finds nothing but itself.
TEST_F(TFrmNotasTest, TheFormShowsOwnAndGenericNotesOfTheFormOrTheRecord)
{
    const QString regi = QStringLiteral("RMT_REGI");
    nota(NotaPrueba(1));
    nota(NotaPrueba(2).de(QStringLiteral("DIGITA")));
    nota(NotaPrueba(3).de(QStringLiteral("DIGITA")).generica());
    nota(NotaPrueba(4).registro(regi, QStringLiteral("6")));
    nota(NotaPrueba(5).de(QStringLiteral("DIGITA")).generica().registro(regi, QStringLiteral("6")));
    nota(NotaPrueba(6).registro(regi, QStringLiteral("16")));
    nota(NotaPrueba(7).registro(regi, QStringLiteral("1_")));
    nota(NotaPrueba(1).enForma(QStringLiteral("FrmOtra")));
    struct Caso {
        const char* nombre;
        QString usuario;
        QString campo;
        QString valor;
        QList<int> vistas;
    };
    const Caso casos[] = {
        {"the form, its author", QStringLiteral("ADMIN"), QString(), QString(), {1, 3}},
        {"the form, another user", QStringLiteral("DIGITA"), QString(), QString(), {2, 3}},
        {"a record", QStringLiteral("ADMIN"), QStringLiteral("RMT_REGI"), QStringLiteral("6"), {4, 5}},
        {"a record, user code in lower case", QStringLiteral("admin"), QStringLiteral("rmt_regi"), QStringLiteral("6"), {4, 5}},
        {"a key with a wildcard", QStringLiteral("ADMIN"), QStringLiteral("RMT_REGI"), QStringLiteral("1%"), {}},
        {"a key holding an underscore", QStringLiteral("ADMIN"), QStringLiteral("RMT_REGI"), QStringLiteral("1_"), {7}},
        {"a record without notes", QStringLiteral("CONSULTA"), QStringLiteral("RMT_REGI"), QStringLiteral("6"), {5}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        auto forma = nuevaForma();
        QList<int> vistas;
        generarNotas(*forma, caso.usuario, caso.campo, caso.valor, [&](TFrmNotas& f) { vistas = numeros(f); });
        EXPECT_EQ(vistas, caso.vistas);
        EXPECT_FALSE(forma->QryGnNotas->active());
    }
}

} // namespace
