#include "services/TVNotas.h"

#include "framework/data/SClientDataSet.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Component.h"
#include "platform/ui/Glyphs.h"
#include "tests/services/NotasFixture.h"

namespace {

bool muestra(const TVNotas& boton, const char* recurso)
{
    return boton.glyph().toImage() == Glyphs::cells(Glyphs::bitmap(QString::fromLatin1(recurso)), 2).at(0).toImage();
}

// The designations as a form watches them: three records, the last without a number, and a
// notes button beside the number. Errors the user would see are kept.
class TVNotasTest : public NotasTest {
protected:
    void SetUp() override
    {
        NotasTest::SetUp();
        registros.addField(QStringLiteral("RMT_REGI"), FieldType::Integer).setDisplayLabel(QStringLiteral("Consecutivo"));
        registros.createDataSet();
        for (const Variant& numero : {Variant(6), Variant(7), Variant::null()}) {
            registros.append();
            registros.fieldByName(QStringLiteral("RMT_REGI")).setValue(numero);
            registros.post();
        }
        registros.first();
        application.setOnException([this](std::exception_ptr error) { errores << Application::messageOf(error); });
        boton = new TVNotas(&ventana);
        boton->setServidor(&conexion());
        boton->setUsuario(QStringLiteral("ADMIN"));
        boton->setForma(Forma);
        boton->setTituloForma(QStringLiteral("Seccionales"));
    }

    void mirarRegistros()
    {
        boton->setCampo(QStringLiteral("RMT_REGI"));
        boton->setDataSet(&registros);
    }

    ClientDataSet registros;
    QWidget ventana;
    TVNotas* boton = nullptr;
    QStringList errores;
};

TEST_F(TVNotasTest, StartsWithoutNotesAsAFlatSquareButton)
{
    EXPECT_EQ(Component::className(boton), QStringLiteral("TVNotas"));
    EXPECT_TRUE(muestra(*boton, "NOTAS"));
    EXPECT_EQ(boton->numGlyphs(), 1);
    EXPECT_EQ(boton->size(), QSize(28, 28));
    EXPECT_TRUE(boton->flat());
}

TEST_F(TVNotasTest, TheKeyAsTextFollowsTheFieldsType)
{
    ClientDataSet tipos;
    struct Caso {
        const char* nombre;
        FieldType tipo;
        Variant valor;
        QString texto;
    };
    const Caso casos[] = {
        {"ENTERO", FieldType::Integer, 6, QStringLiteral("6")},
        {"CORTO", FieldType::Smallint, 12, QStringLiteral("12")},
        {"REAL", FieldType::Float, 1234.5, QStringLiteral("1234.5")},
        {"FECHA", FieldType::DateTime, DateTime::encodeDateTime(2024, 2, 1, 9, 30, 0), QStringLiteral("01/02/2024 09:30:00")},
        {"TEXTO", FieldType::String, QStringLiteral("abc"), QStringLiteral("abc")},
        {"FIJO", FieldType::FixedChar, QStringLiteral("AB"), QStringLiteral("AB")},
        {"LOGICO", FieldType::Boolean, true, QString()},
    };
    for (const Caso& caso : casos)
        tipos.addField(QLatin1String(caso.nombre), caso.tipo, caso.tipo == FieldType::String || caso.tipo == FieldType::FixedChar ? 10 : 0);
    tipos.createDataSet();
    tipos.append();
    for (const Caso& caso : casos)
        tipos.fieldByName(QLatin1String(caso.nombre)).setValue(caso.valor);
    for (const Caso& caso : casos)
        EXPECT_EQ(TVNotas::TextoCampo(tipos.fieldByName(QLatin1String(caso.nombre))), caso.texto) << caso.nombre;
}

// Only the notes of the form as a whole count; the notes of its records do not.
TEST_F(TVNotasTest, ExistenNotasAsksAboutTheWholeForm)
{
    nota(NotaPrueba(1).registro(QStringLiteral("RMT_REGI"), QStringLiteral("6")));
    EXPECT_FALSE(boton->ExistenNotas());
    nota(NotaPrueba(2).de(QStringLiteral("DIGITA")).generica());
    EXPECT_TRUE(boton->ExistenNotas());
    boton->ActualizarGlifoNotas();
    EXPECT_TRUE(muestra(*boton, "NOTASB"));
}

TEST_F(TVNotasTest, AFieldWithoutDatasetIsRefused)
{
    boton->setCampo(QStringLiteral("RMT_REGI"));
    boton->click();
    EXPECT_EQ(errores, QStringList{QStringLiteral("La propiedad DataSet no ha sido asiganda.")});
    EXPECT_TRUE(runner.shown().isEmpty());
}

// A click shows the current record's notes under the form title, the field's label and the key;
// the glyph afterwards tells whether the record has notes now. Without a field it is the form's.
TEST_F(TVNotasTest, AClickShowsTheRecordsNotesAndTheGlyphFollows)
{
    mirarRegistros();
    QStringList titulos;
    runner.on(QStringLiteral("FrmNotas"), [&](Form& f) {
        auto& notas = static_cast<TFrmNotas&>(f);
        titulos << f.windowTitle();
        notas.QryGnNotas->insert();
        notas.QryGnNotas->post();
        f.setModalResult(mrOk);
    });
    runner.answer(QStringLiteral("FrmNotas"), mrOk);
    boton->click();
    EXPECT_TRUE(muestra(*boton, "NOTASB"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS WHERE CAM_NOTA = 'RMT_REGI' AND CON_CAMP = '6' "
                                    "AND TEM_NOTA = '6'")),
              1);

    boton->setCampo(QString());
    boton->click();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Seccionales-Consecutivo-6")}));
    EXPECT_EQ(runner.shown().size(), 2);
    EXPECT_TRUE(muestra(*boton, "NOTAS"));
    EXPECT_TRUE(errores.isEmpty()) << errores.join(u'|').toStdString();
}

// The glyph follows the record: a scroll to a record with notes shows them, a post of one without
// notes shows none, a record without key leaves the glyph alone, and the handlers the host had
// bound still run first.
TEST_F(TVNotasTest, TheHooksFollowTheRecordAfterTheHostsHandlers)
{
    nota(NotaPrueba(1).registro(QStringLiteral("RMT_REGI"), QStringLiteral("7")));
    QStringList orden;
    registros.setAfterScroll([&](DataSet&) { orden << QStringLiteral("scroll del anfitrión"); });
    registros.setAfterPost([&](DataSet&) { orden << QStringLiteral("post del anfitrión"); });
    mirarRegistros();
    const auto glifo = [&] {
        orden << (muestra(*boton, "NOTASB") ? QStringLiteral("NOTASB") : QStringLiteral("NOTAS"));
    };

    registros.next();
    glifo();
    registros.next();
    glifo();
    registros.prior();
    registros.edit();
    registros.fieldByName(QStringLiteral("RMT_REGI")).setAsInteger(8);
    registros.post();
    glifo();
    EXPECT_EQ(orden, (QStringList{QStringLiteral("scroll del anfitrión"), QStringLiteral("NOTASB"),
                                  QStringLiteral("scroll del anfitrión"), QStringLiteral("NOTASB"),
                                  QStringLiteral("scroll del anfitrión"), QStringLiteral("post del anfitrión"),
                                  QStringLiteral("NOTAS")}));
}

} // namespace
