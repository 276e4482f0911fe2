/*
 * Drives the field chooser that precedes an export to Excel or Access. ChooserTest fills a dataset
 * with one column for each rule on what may be offered, and ScriptedModalRunner plays the user
 * while the form is modal. One test reads the offered list, one moves entries between the two
 * lists, and the last accepts a choice and reads the cell writes that RecordingSpreadsheet noted.
 * Each list holds visible texts and a parallel list of codes, which must change in step.
 */
#include "platform/db/Field.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "services/TFrmExcelex.h"
#include "services/TVxListCodigo.h"
#include "services/TscExcelExport.h"
#include "tests/services/ExportFixture.h"
#include "tests/services/RecordingSpreadsheet.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

QStringList textos(const TVxListCodigo& lista)
{
    QStringList todos;
    for (int i = 0; i < lista.count(); ++i)
        todos.append(lista.item(i)->text());
    return todos;
}

// The second click of a double click on an entry already selected, as the user's clicks leave it.
void dobleClic(TVxListCodigo& lista, int entrada)
{
    // The item's rectangle is in viewport coordinates, so the event goes to the viewport and the
    // global position is mapped from there.
    const QPointF punto = lista.visualItemRect(lista.item(entrada)).center();
    QMouseEvent evento(QEvent::MouseButtonDblClick, punto, lista.viewport()->mapToGlobal(punto), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    // Delivery is synchronous: the entries have moved by the time this returns.
    QCoreApplication::sendEvent(lista.viewport(), &evento);
}

// The chooser on a dataset with the audit columns, a hidden contract column, a blob, a hidden
// field and a calculated one.
class ChooserTest : public ExportTest {
protected:
    ChooserTest()
    {
        runner.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        // act_hora is in lower case so that the audit columns are matched whatever their case.
        // NOM_EMPL alone has a label; the others are offered under their field names. The row
        // gives nine values for ten fields, as the calculated one stores none.
        crear({{"NOM_EMPL", FieldType::String, 20, "Nombre"},
               {"ACT_USUA", FieldType::String, 10},
               {"act_hora", FieldType::DateTime},
               {"ACT_ESTA", FieldType::String, 1},
               {"CAS_CONT", FieldType::Integer},
               {"COD_RESP", FieldType::Integer},
               {"FOT_EMPL", FieldType::Blob},
               {"OBS_EMPL", FieldType::Memo},
               {"SUE_OCUL", FieldType::Float},
               {"Calculado", FieldType::String, 10, nullptr, FieldKind::Calculated}},
              {{QStringLiteral("Ana"), QStringLiteral("ADMIN"), DateTime::encodeDate(2024, 1, 1), QStringLiteral("A"), 1, 2,
                Variant::null(), QStringLiteral("nota"), 3.0}});
        // Hidden through the field's own flag, the property the chooser reads; a test below turns
        // it back on for this column.
        datos.fieldByName(QStringLiteral("CAS_CONT")).setVisible(false);
        datos.fieldByName(QStringLiteral("SUE_OCUL")).setVisible(false);
    }

    // What the form offers on opening; the user then closes it.
    QStringList ofrecidos(const QString& tipo, bool access)
    {
        QStringList vistos;
        // The script runs inside the export call below, so capturing the local variables by
        // reference is sound.
        runner.on(QStringLiteral("TFrmExcelex"), [&](Form& f) {
            auto& forma = static_cast<TFrmExcelex&>(f);
            vistos = textos(*forma.LstCdgDatos);
            // A count that differs would pair texts with the wrong codes.
            EXPECT_EQ(forma.LstCdgDatos->Codigos().count(), forma.LstCdgDatos->count());
            EXPECT_EQ(forma.windowTitle(), access ? QStringLiteral("VorliX HCM - Exportar MS Access")
                                                  : QStringLiteral("VorliX HCM - Exportar Excel"));
            forma.BitBtn2->click();
        });
        TFrmExcelex forma(nullptr);
        if (access)
            forma.AccessExport(&datos, tipo);
        else
            forma.PStGn_CamposExp(&datos, tipo);
        return vistos;
    }

    ScriptedModalRunner runner;
};

TEST_F(ChooserTest, OffersTheVisibleFieldsTheUserTypeMaySee)
{
    // Types "C" and "D" lose the three ACT_ columns, "A" and the empty type keep them. Access also
    // drops the calculated field, so "D" with Access is left with three names. The blob and the
    // two hidden fields appear in no case.
    const struct {
        const char* tipo;
        bool access;
        QStringList ofrecidos;
    } casos[] = {
        {"C", false, {"Nombre", "COD_RESP", "OBS_EMPL", "Calculado"}},
        {"D", true, {"Nombre", "COD_RESP", "OBS_EMPL"}},
        {"A", false, {"Nombre", "ACT_USUA", "act_hora", "ACT_ESTA", "COD_RESP", "OBS_EMPL", "Calculado"}},
        {"", true, {"Nombre", "ACT_USUA", "act_hora", "ACT_ESTA", "COD_RESP", "OBS_EMPL"}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ofrecidos(QLatin1String(caso.tipo), caso.access), caso.ofrecidos) << caso.tipo << caso.access;

    // The contract column was missing above because of its hidden flag, not its name: once
    // visible, even type "C" gets it.
    datos.fieldByName(QStringLiteral("CAS_CONT")).setVisible(true);
    EXPECT_TRUE(ofrecidos(QStringLiteral("A"), false).contains(QStringLiteral("CAS_CONT")));
    EXPECT_TRUE(ofrecidos(QStringLiteral("C"), false).contains(QStringLiteral("CAS_CONT")))
        << "a visible contract column is offered";
}

TEST_F(ChooserTest, TheMoveButtonsAndDoubleClicksMoveTextsAndCodesTogether)
{
    TFrmExcelex forma(nullptr);
    // The text and its code are added by separate calls, so both must be made for each entry to
    // keep the indexes equal.
    for (const char* nombre : {"uno", "dos", "tres", "cuatro", "cinco"}) {
        forma.LstCdgDatos->addItem(QStringLiteral("Campo ") + QLatin1String(nombre));
        forma.LstCdgDatos->Codigos().add(QLatin1String(nombre).toString().toUpper());
    }
    // Showing the form lays out the lists, from which dobleClic takes its click position.
    forma.show();
    forma.LstCdgDatos->item(0)->setSelected(true);
    forma.LstCdgDatos->item(2)->setSelected(true);
    forma.SpdBttnAsociaUno->click();
    EXPECT_EQ(textos(*forma.LstCdgSeleccion), QStringList({"Campo uno", "Campo tres"}));
    EXPECT_EQ(forma.LstCdgSeleccion->Codigos().strings(), QStringList({"UNO", "TRES"}));
    EXPECT_EQ(forma.LstCdgDatos->Codigos().strings(), QStringList({"DOS", "CUATRO", "CINCO"}));

    // A double click moves every selected entry, not only the one clicked.
    forma.LstCdgDatos->clearSelection();
    // The list now holds DOS, CUATRO and CINCO, so entries 0 and 2 are DOS and CINCO; they are
    // appended after UNO and TRES.
    forma.LstCdgDatos->item(0)->setSelected(true);
    forma.LstCdgDatos->item(2)->setSelected(true);
    dobleClic(*forma.LstCdgDatos, 2);
    EXPECT_EQ(forma.LstCdgSeleccion->Codigos().strings(), QStringList({"UNO", "TRES", "DOS", "CINCO"}));

    forma.LstCdgSeleccion->item(0)->setSelected(true);
    dobleClic(*forma.LstCdgSeleccion, 0);
    EXPECT_EQ(forma.LstCdgDatos->Codigos().strings(), QStringList({"CUATRO", "UNO"})) << "moved back to the end";

    // The rest is appended behind what was already chosen, so CUATRO and UNO come last.
    forma.SpdBttnAsociaTodo->click();
    EXPECT_EQ(forma.LstCdgSeleccion->Codigos().strings(), QStringList({"TRES", "DOS", "CINCO", "CUATRO", "UNO"}));
    EXPECT_EQ(forma.LstCdgDatos->count(), 0);
    // Giving everything back keeps the chosen order; the list's first order is not restored.
    forma.SpdBttnDisponerTodo->click();
    EXPECT_EQ(textos(*forma.LstCdgDatos),
              QStringList({"Campo tres", "Campo dos", "Campo cinco", "Campo cuatro", "Campo uno"}));
    EXPECT_EQ(forma.LstCdgSeleccion->Codigos().count(), 0);
}

// The chosen list's order is the column order; Cerrar exports nothing.
TEST_F(ChooserTest, AcceptingExportsTheChosenFieldsInTheirOrder)
{
    // Stands in for the spreadsheet and records each call as text while this object lives.
    RecordingSpreadsheet::Installed excel;
    runner.on(QStringLiteral("FrmExcelex"), [](Form& f) {
        auto& forma = static_cast<TFrmExcelex&>(f);
        EXPECT_TRUE(forma.scExcelExport1->ShowExcelAfterExport());
        // Type "C" is offered Nombre, COD_RESP, OBS_EMPL and Calculado, so entry 2 is OBS_EMPL.
        // Picking it before Nombre makes the column order differ from the dataset's.
        forma.LstCdgDatos->item(2)->setSelected(true);
        forma.SpdBttnAsociaUno->click();
        forma.LstCdgDatos->clearSelection();
        // Nombre is still entry 0, since the move took out an entry behind it.
        forma.LstCdgDatos->item(0)->setSelected(true);
        forma.SpdBttnAsociaUno->click();
        forma.BitBtn1->click();
    });
    TFrmExcelex forma(nullptr);
    forma.PStGn_CamposExp(&datos, QStringLiteral("C"));
    // Row 1 holds the headings: the field name where there is no label, the label for Nombre.
    EXPECT_EQ(excel->callsStartingWith(QStringLiteral("Range(A1:A1)")), QStringList{"Range(A1:A1).Value2 = OBS_EMPL"});
    EXPECT_EQ(excel->callsStartingWith(QStringLiteral("Range(B1:B1)")), QStringList{"Range(B1:B1).Value2 = Nombre"});

    // Cleared once, so that the last check covers both the refused export and the cancelled one.
    excel->calls.clear();
    // Accepts at once with nothing moved to the chosen list.
    runner.answer(QStringLiteral("FrmExcelex"), mrOk);
    TFrmExcelex vacia(nullptr);
    // Caught by hand rather than with EXPECT_THROW because the message matters too.
    try {
        vacia.PStGn_CamposExp(&datos, QStringLiteral("C"));
        ADD_FAILURE() << "an empty choice was exported";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Los campos a Exportar no han sido asignados."));
    }
    runner.answer(QStringLiteral("FrmExcelex"), mrCancel);
    TFrmExcelex cerrada(nullptr);
    cerrada.PStGn_CamposExp(&datos, QStringLiteral("C"));
    EXPECT_TRUE(excel->calls.isEmpty());
}

} // namespace
