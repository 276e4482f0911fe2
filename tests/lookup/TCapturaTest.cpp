/*
 * Drives the lookup window as a user would, from the host button's settings to the values that
 * land in the host record. Each test first registers what happens inside the modal window, then
 * calls EjecutarLupa, which runs that action before it returns. The result is true when the row
 * was accepted and false when the window was cancelled. Checks made inside the action see the live
 * list; those after the call see the record and the button's collected values.
 */
#include "lookup/TCaptura.h"

#include "framework/controls/TVorlixDBgrid.h"
#include "framework/controls/TVxCmbCodigo.h"
#include "framework/data/SClientDataSet.h"
#include "lookup/TVQBE.h"
#include "lookup/TVXDBQbe.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Field.h"
#include "tests/lookup/LookupFixture.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

namespace {

// The lookup window of the library, run by the host's click on a button.
class TCapturaTest : public LookupTest {
protected:
    // The window is created in the constructor, so it exists before SetUp starts the server and
    // builds the host form. A test may run it several times.
    TCapturaTest() { application.createForm(Captura); }
    ~TCapturaTest() override { FormatSettings::instance().reset(); }

    // Hides the base template so that tests can pass a plain lambda without naming the form class
    // each time.
    void en(std::function<void(TCaptura&)> accion) { LookupTest::en<TCaptura>(std::move(accion)); }

    // Reads a column by walking the window's own cursor, then puts the cursor back, so a later
    // check or acceptance still refers to the row that was current.
    static QStringList columna(TCaptura& captura, const char* nombre)
    {
        QStringList valores;
        SClientDataSet& filas = *captura.CdsTmp;
        const int actual = filas.recNo();
        for (filas.first(); !filas.eof(); filas.next())
            valores << filas.fieldByName(QString::fromLatin1(nombre)).asString();
        filas.setRecNo(actual);
        return valores;
    }

    // A failed ASSERT leaves only this helper; the calling action goes on with whatever row is
    // current.
    static void ir(TCaptura& captura, double empleado)
    {
        ASSERT_TRUE(captura.CdsTmp->locate(QStringLiteral("COD_EMPL"), empleado)) << empleado;
    }

    static void aceptar(TCaptura& captura) { hijo<QPushButton>(captura, "BitBtnAceptar")->click(); }

    static double empleado(TCaptura& captura) { return captura.CdsTmp->fieldByName(QStringLiteral("COD_EMPL")).asFloat(); }

    // The codes the employees statement lists, in order; 1004 is not among them. Positions matter
    // to the double-click test.
    const QStringList activos{"1001", "1002", "1003", "1005", "1006", "1007"};
};

TEST_P(TCapturaTest, AButtonWithTagZeroListsEveryRowAtOnce)
{
    TVPField* boton = botonEmpleados();
    en([&](TCaptura& captura) {
        EXPECT_EQ(captura.windowTitle(), QStringLiteral("Empleados"));
        EXPECT_EQ(columna(captura, "COD_EMPL"), activos);
        EXPECT_TRUE(hijo<QPushButton>(captura, "BitBtnAceptar")->isEnabled());
        const int anio = QDate::currentDate().year();
        // The year appears twice, first as two padded digits: 2031 gives "Versión 31.0 2031".
        EXPECT_EQ(hijo<QLabel>(captura, "LblVersion")->text(),
                  QStringLiteral("Versión %1.0 %2").arg(anio % 100, 2, 10, QLatin1Char('0')).arg(anio));
    });
    // The action sets no result, so the fixture cancels the window and the call returns false.
    EXPECT_FALSE(Captura->EjecutarLupa(boton));
    EXPECT_FALSE(Captura->CdsTmp->active()) << "the list lives only while the window is shown";
}

TEST_P(TCapturaTest, AnyOtherTagAsksForTheCriteriaFirstAndFetchesNoRowBefore)
{
    const struct {
        QString sentencia;
        // The statement that has a WHERE expects 1 here, and the one without expects 0.
        int tagQbe;
    } casos[] = {{Empleados, 1}, {QStringLiteral("SELECT E.COD_EMPL, E.NOM_EMPL FROM BI_EMPLE E"), 0}};
    for (const auto& c : casos) {
        TVPField* boton = botonEmpleados();
        boton->SQL().setText(c.sentencia);
        boton->setTitulos({});
        boton->setTag(1);
        // This dialog opens before the list is filled. The data set is already active, so its
        // columns are known, but the condition 1=0 keeps it empty. Accept stays disabled until the
        // criterion typed in the first row has fetched something.
        runner.on(QStringLiteral("TVQBE"), [&](Form& dialogo) {
            EXPECT_TRUE(Captura->CdsTmp->active());
            EXPECT_TRUE(Captura->CdsTmp->isEmpty());
            EXPECT_TRUE(Captura->CdsTmp->commandText().contains(QStringLiteral("(1=0)")))
                << qPrintable(Captura->CdsTmp->commandText());
            EXPECT_EQ(hijo<TVXDBQbe>(*Captura, "VXDBQbe1")->Tag(), c.tagQbe);
            EXPECT_FALSE(hijo<QPushButton>(*Captura, "BitBtnAceptar")->isEnabled());
            hijo<QTableWidget>(dialogo, "StringGrid1")->item(0, 1)->setText(QStringLiteral("between 1005 and 1007"));
            hijo<SpeedButton>(dialogo, "SpdBttnAceptar")->click();
        });
        en([&](TCaptura& captura) {
            EXPECT_EQ(columna(captura, "COD_EMPL"), QStringList({"1005", "1006", "1007"}));
            EXPECT_TRUE(hijo<QPushButton>(captura, "BitBtnAceptar")->isEnabled());
        });
        EXPECT_FALSE(Captura->EjecutarLupa(boton));
        // The next pass makes a button with the same name on the same form, so this one is removed
        // first.
        delete boton;
    }
}

TEST_P(TCapturaTest, TitlesNameTheColumnsAndTheSearchFieldsOrAreReportedMissing)
{
    TVPField* boton = botonEmpleados();
    en([](TCaptura& captura) {
        EXPECT_EQ(captura.CdsTmp->fieldByName(QStringLiteral("APE_EMPL")).displayLabel(), QStringLiteral("Apellidos"));
        auto* campos = hijo<TVxCmbCodigo>(captura, "CmbCampos");
        EXPECT_EQ(campos->currentText(), QStringLiteral("Código"));
        EXPECT_EQ(campos->itemText(3), QStringLiteral("Contrato"));
        EXPECT_EQ(campos->Codigos().strings(),
                  QStringList({"COD_EMPL", "NOM_EMPL", "APE_EMPL", "NRO_CONT", "SUE_BASI", "FEC_INGR"}));
    });
    Captura->EjecutarLupa(boton);

    // Drops the sixth title, which leaves five for six columns. The data set's columns then all
    // lose their titles, even APE_EMPL, which still has one; the search list keeps the five it has
    // and falls back to the field name for the last.
    boton->Titulos().remove(5);
    const QString falta = QStringLiteral("[Error en TITULOS][Falta definicion de titulos]");
    // The same message is expected twice in a single run of the window.
    responder.expect(falta, mrOk).expect(falta, mrOk);
    en([](TCaptura& captura) {
        EXPECT_EQ(captura.CdsTmp->fieldByName(QStringLiteral("APE_EMPL")).displayName(), QStringLiteral("APE_EMPL"));
        auto* campos = hijo<TVxCmbCodigo>(captura, "CmbCampos");
        EXPECT_EQ(campos->itemText(4), QStringLiteral("Sueldo"));
        EXPECT_EQ(campos->itemText(5), QStringLiteral("FEC_INGR")) << "a column without a title goes by its name";
    });
    Captura->EjecutarLupa(boton);
}

TEST_P(TCapturaTest, TheSearchBoxFindsAsTheUserTypesAndRefusesWhatTheColumnCannotHold)
{
    TVPField* boton = botonEmpleados();
    en([](TCaptura& captura) {
        auto* campos = hijo<TVxCmbCodigo>(captura, "CmbCampos");
        auto* busqueda = hijo<QLineEdit>(captura, "edtBusqueda");
        auto* valor = hijo<QLineEdit>(captura, "edtValor");
        campos->setCurrentIndex(1);
        // Column 1 is the first name, and the lower-case "and" finds Andrés, employee 1006, so the
        // search ignores case and matches a beginning.
        QTest::keyClicks(busqueda, QStringLiteral("and"));
        EXPECT_EQ(empleado(captura), 1006);

        campos->setCurrentIndex(0);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is raised by hand to make the window clear the search box.
        Q_EMIT campos->activated(0);
        EXPECT_TRUE(busqueda->text().isEmpty());
        QTest::keyClicks(busqueda, QStringLiteral("1007"));
        EXPECT_EQ(empleado(captura), 1007);
        valor->setText(QStringLiteral("1002"));
        // The code column is numeric, so the letter is refused and 1007 stays in the box; the
        // keystroke still empties the other box.
        QTest::keyClicks(busqueda, QStringLiteral("x"));
        EXPECT_EQ(busqueda->text(), QStringLiteral("1007"));
        EXPECT_TRUE(valor->text().isEmpty());

        valor->setText(QStringLiteral("1002"));
        hijo<SpeedButton>(captura, "SpeedButton1")->click();
        EXPECT_EQ(empleado(captura), 1002);
        // A word cannot be looked up in a numeric column: both the search text and the current row
        // stay at 1002.
        valor->setText(QStringLiteral("dos"));
        hijo<SpeedButton>(captura, "SpeedButton1")->click();
        EXPECT_EQ(busqueda->text(), QStringLiteral("1002"));
        EXPECT_EQ(empleado(captura), 1002);
    });
    Captura->EjecutarLupa(boton);
}

TEST_P(TCapturaTest, AcceptingWritesTheRowIntoARecordBeingEditedOnly)
{
    TVPField* boton = botonEmpleados();
    en([](TCaptura& captura) {
        ir(captura, 1005);
        aceptar(captura);
    });
    EXPECT_TRUE(Captura->EjecutarLupa(boton));
    EXPECT_EQ(campo("COD_EMPL").value(), Variant(1005.0));
    EXPECT_EQ(campo("NRO_CONT").asString(), QStringLiteral("1"));
    EXPECT_EQ(boton->Valores().strings(), QStringList({"1005", "1"}));
    EXPECT_EQ(boton->LookUpValue(), QStringLiteral("Sofía"));

    // Posting takes the record out of edit state. The second acceptance still returns true and
    // refreshes the button's values, but the record and its name field keep employee 1005.
    zelvant.post();
    en([](TCaptura& captura) {
        ir(captura, 1002);
        aceptar(captura);
    });
    EXPECT_TRUE(Captura->EjecutarLupa(boton));
    EXPECT_EQ(campo("COD_EMPL").value(), Variant(1005.0)) << "a record that is not edited receives nothing";
    EXPECT_EQ(boton->Valores().strings(), QStringList({"1002", "1"}));
    EXPECT_EQ(boton->LookUpValue(), QStringLiteral("Sofía"));
}

TEST_P(TCapturaTest, ValuesAreCopiedAsTheyAreTypedAndACalculatedFieldHoldsItsCopyUntilTheNextPass)
{
    // With a two-digit year, 1970 is written as 70 and would read back as 2070. The date therefore
    // survives only if the typed value is copied and not its text. The long salary set below tests
    // the same for decimals.
    FormatSettings::instance().shortDateFormat = QStringLiteral("dd/mm/yy");
    servidor->exec(QStringLiteral("UPDATE NM_CONTR SET SUE_BASI = 1234567.8901234567 WHERE COD_EMPR = 1 AND COD_EMPL = 1006"));
    TVPField* boton = botonEmpleados();
    boton->SQL().setText(QStringLiteral("SELECT E.COD_EMPL, E.NOM_EMPL, E.FEC_NACI, C.SUE_BASI FROM BI_EMPLE E, NM_CONTR C "
                                        "WHERE E.COD_EMPR = C.COD_EMPR AND E.COD_EMPL = C.COD_EMPL AND E.COD_EMPR = 1"));
    // The six titles of the employees button would not match the four columns of this statement.
    boton->setTitulos({});
    boton->setVariables(StringList(QStringList{"COD_EMPL", "SUE_BASI", "FEC_NACI", "NOM_EMPL"}));
    // FEC_NACI goes into FEC_INGR: source and destination are paired by position, not by name.
    boton->setDestino(StringList(QStringList{"COD_EMPL", "SUE_BASI", "FEC_INGR", "NOM_EMPL"}));
    en([](TCaptura& captura) {
        ir(captura, 1006);
        aceptar(captura);
    });
    ASSERT_TRUE(Captura->EjecutarLupa(boton));
    EXPECT_EQ(campo("SUE_BASI").asFloat(), 1234567.8901234567);
    EXPECT_EQ(campo("FEC_INGR").asDateTime(), DateTime::encodeDate(1970, 2, 28)) << "its text reads as 2070";
    EXPECT_EQ(boton->Valores().at(2), QStringLiteral("28/02/70"));
    EXPECT_EQ(campo("NOM_EMPL").asString(), QStringLiteral("Andrés"));
    // Changing another field recalculates the record, and as no handler computes NOM_EMPL, the
    // copied name is lost.
    campo("NRO_CONT").setAsString(QStringLiteral("1"));
    EXPECT_TRUE(campo("NOM_EMPL").isNull());
}

TEST_P(TCapturaTest, AConfigurationErrorStopsTheCopyAndStillClosesWithOk)
{
    // The values are the ones collected before the stop. A blank second destination is found after
    // both values are read, so 2 are kept. A blank first variable stops at 0 and leaves the
    // employee null. An unknown second variable stops at 1, with 1007 already written. The
    // destination "cod_empl " shows that letter case and outer spaces do not matter.
    const struct {
        QStringList variables;
        QStringList destinos;
        QString mensaje;
        int valores;
        Variant empleado;
    } casos[] = {
        {{"COD_EMPL", "NRO_CONT"}, {"cod_empl ", "  "}, QStringLiteral("[Error en DESTINO][Linea (2) vacia ]"), 2, 1007.0},
        {{" ", "NRO_CONT"}, {"COD_EMPL", "NRO_CONT"}, QStringLiteral("[Error en VARIABLES][Linea (1) vacia ]"), 0, {}},
        {{"COD_EMPL", "nro_contrato"}, {"COD_EMPL", "NRO_CONT"},
         QStringLiteral("[Error en VARIABLES][no existe variable <NRO_CONTRATO> en Query ]"), 1, 1007.0},
    };
    for (const auto& c : casos) {
        // Discards what the previous case wrote and starts a blank record, so a value found in it
        // comes from this case.
        zelvant.cancel();
        zelvant.append();
        TVPField* boton = botonEmpleados();
        boton->setVariables(StringList(c.variables));
        boton->setDestino(StringList(c.destinos));
        en([](TCaptura& captura) {
            ir(captura, 1007);
            aceptar(captura);
        });
        responder.expect(c.mensaje, mrOk);
        EXPECT_TRUE(Captura->EjecutarLupa(boton)) << qPrintable(c.mensaje);
        EXPECT_EQ(boton->Valores().count(), c.valores) << qPrintable(c.mensaje);
        // An empty expected value means that the field was never written, which the record reports
        // as null.
        EXPECT_EQ(campo("COD_EMPL").value(), c.empleado.isEmpty() ? Variant::null() : c.empleado) << qPrintable(c.mensaje);
        delete boton;
    }
}

TEST_P(TCapturaTest, ADoubleClickOnARowAcceptsIt)
{
    TVPField* boton = botonEmpleados();
    en([](TCaptura& captura) {
        auto* grilla = hijo<TVorlixDBgrid>(captura, "DBGrid1");
        // Row index 4 is the fifth code listed, 1006. The clicks go to the viewport, because that
        // is the widget of an item view that receives mouse events.
        const QModelIndex fila = grilla->model()->index(4, 1);
        const QPoint punto = grilla->visualRect(fila).center();
        QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(grilla->viewport(), Qt::LeftButton, {}, punto);
    });
    EXPECT_TRUE(Captura->EjecutarLupa(boton));
    EXPECT_EQ(campo("COD_EMPL").value(), Variant(1006.0));
}

TEST_P(TCapturaTest, TheWindowsWritesRunNoValidationOnlyTheFieldsFormerHandlers)
{
    TVPField* boton = botonEmpleados();
    // The counting handler must be on the field before Conectar_Eventos, so that the button finds
    // it there and keeps it as the former one. The write then runs it once and leaves the button's
    // query count at 0.
    contarValidaciones(*boton);
    boton->Conectar_Eventos();
    en([](TCaptura& captura) {
        ir(captura, 1003);
        aceptar(captura);
    });
    EXPECT_TRUE(Captura->EjecutarLupa(boton));
    EXPECT_EQ(campo("COD_EMPL").value(), Variant(1003.0));
    EXPECT_EQ(validaciones.consultas, 0);
    EXPECT_EQ(validaciones.anteriores, 1);
    EXPECT_EQ(campo("COD_EMPL").tag(), 1) << "the tag comes back after the write";
}

VX_LOOKUP_TEST_SUITE(TCapturaTest);

} // namespace
