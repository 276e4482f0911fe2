/*
 * Covers the helpers that client forms inherit: text cutting, variant access, enabling of
 * controls, the export list, the option dialog and remote function calls. Most need only a bare
 * form or the class itself. The dialog tests queue their answers on a modal runner, and the remote
 * calls use the master form fixture with its in-process server.
 */
#include "framework/data/SDCOMConnection.h"
#include "master/TFrmCliAncestro.h"
#include "master/TVDatasetToExportList.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "tests/master/MasterFormFixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

TEST(TFrmCliAncestroTest, CopyFromToBetweenMarkers)
{
    TFrmCliAncestro form;
    struct Case {
        const char *a, *b;
        bool include;
        const char* expected;
    };
    // [BOF] and [EOF] stand for the ends of the text and are not part of the result. Between b and
    // e the answer is "cd", or "bcde" with the markers included; a start marker that is not found
    // gives an empty string.
    const Case cases[] = {
        {"[BOF]", "[EOF]", true, "abcdef"}, {"b", "e", false, "cd"}, {"b", "e", true, "bcde"},
        {"[BOF]", "d", false, "abc"},       {"c", "[EOF]", false, "def"}, {"x", "e", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(form.CopyFromTo(QStringLiteral("abcdef"), QString::fromLatin1(c.a), QString::fromLatin1(c.b), c.include),
                  QString::fromLatin1(c.expected))
            << c.a << " " << c.b;
}

TEST(TFrmCliAncestroTest, ValOfVarArrayFallsBackOnNullEmptyAndMissingElements)
{
    // A null element, an unset one and an index past the end all give the default, which is null
    // when none is passed. A value that is no array does the same, but a negative index raises.
    const Variant values = Variant::arrayOf({Variant(7), Variant::null(), Variant()});
    EXPECT_EQ(TFrmCliAncestro::ValOfVarArray(values, 0).toInt(), 7);
    EXPECT_EQ(TFrmCliAncestro::ValOfVarArray(values, 1, 9).toInt(), 9);
    EXPECT_EQ(TFrmCliAncestro::ValOfVarArray(values, 2, 9).toInt(), 9);
    EXPECT_EQ(TFrmCliAncestro::ValOfVarArray(values, 5, 9).toInt(), 9);
    EXPECT_TRUE(TFrmCliAncestro::ValOfVarArray(values, 1).isNull());
    EXPECT_TRUE(TFrmCliAncestro::ValOfVarArray(Variant(3), 0, Variant()).isNull());
    EXPECT_THROW(TFrmCliAncestro::ValOfVarArray(values, -1), EVariantBadIndexError);
}

TEST(TFrmCliAncestroTest, PropagateEnableReachesNestedControlsAndNoColourLeavesColours)
{
    QWidget panel;
    auto* inner = new QWidget(&panel);
    // Placed two levels down, so its colour changes only if the call goes through nested controls.
    // Its enabled state alone would not show that, since Qt disables the children of a disabled
    // widget.
    auto* edit = new QLineEdit(inner);
    Color::setControlColor(*edit, clWhite);
    TFrmCliAncestro::PropagateEnable(&panel, false, clNone, clNone);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(Color::controlColor(*edit), clWhite);
    TFrmCliAncestro::PropagateEnable(&panel, true, clYellow, clGray);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(Color::controlColor(*edit), clYellow);
}

TEST(TFrmCliAncestroTest, DatasetsToExportAreListedOnceWithTheirTitles)
{
    TFrmCliAncestro form;
    ClientDataSet detail;
    detail.setCommandText(QStringLiteral("  SELECT * FROM NM_PDDJE  "));
    // Removing a dataset that was never added is allowed and leaves the list usable.
    form.ExportarConDetalle_Eliminar(&detail);
    form.ExportarConDetalle_Agregar(&detail, QStringLiteral("  Observaciones "), {});
    // The same dataset again adds no second entry, and the first title stays.
    form.ExportarConDetalle_Agregar(&detail, QStringLiteral("Otra vez"), {});
    const TVDatasetToExportList& list = *TFrmCliAncestro::DatasetsToExport();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).FSQLInicial(), QStringLiteral("SELECT * FROM NM_PDDJE"));
    // The caller's titles come first, then those of the listed datasets. All are trimmed, and the
    // blank one is dropped.
    EXPECT_EQ(list.Titulos({QStringLiteral(" Designaciones "), QStringLiteral("  ")}),
              QStringList({QStringLiteral("Designaciones"), QStringLiteral("Observaciones")}));
    // The list is reached through the class and not the form, so it outlives this test; an entry
    // left behind would refer to a local dataset that is gone.
    form.ExportarConDetalle_Eliminar(&detail);
    EXPECT_EQ(list.Count(), 0);
}

class InputOptionSelectTest : public ::testing::Test {
protected:
    static QList<QRadioButton*> options(Form& dialog)
    {
        return dialog.findChild<QGroupBox*>(QStringLiteral("rdgTipSele"))->findChildren<QRadioButton*>();
    }
    TFrmCliAncestro form;
    ScriptedModalRunner runner;
};

// The answer is the index of the checked option, so Access gives 1. An empty title falls back to a
// standard one, and titles and options are trimmed. A starting index of 2 with two options checks
// none, and then even OK gives -1.
TEST_F(InputOptionSelectTest, OkAnswersTheChosenOptionAndCancelMinusOne)
{
    const QStringList choices = {QStringLiteral(" Excel "), QStringLiteral("Access")};
    runner.on(QStringLiteral("dlgInputSelect"), [](Form& dialog) {
        EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("rdgTipSele"))->title(), QStringLiteral("Seleccione una opción"));
        EXPECT_EQ(options(dialog)[0]->text(), QStringLiteral("Excel"));
        EXPECT_TRUE(options(dialog)[0]->isChecked());
        options(dialog)[1]->setChecked(true);
        dialog.setModalResult(mrOk);
    });
    EXPECT_EQ(form.InputOptionSelect(QStringLiteral("Exportar"), choices, 0, QString()), 1);

    runner.on(QStringLiteral("dlgInputSelect"), [](Form& dialog) {
        EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("rdgTipSele"))->title(), QStringLiteral("Destino"));
        EXPECT_TRUE(options(dialog)[1]->isChecked());
        dialog.setModalResult(mrCancel);
    });
    EXPECT_EQ(form.InputOptionSelect(QStringLiteral("Exportar"), choices, 1, QStringLiteral(" Destino ")), -1);

    runner.on(QStringLiteral("dlgInputSelect"), [](Form& dialog) {
        for (QRadioButton* option : options(dialog))
            EXPECT_FALSE(option->isChecked());
        dialog.setModalResult(mrOk);
    });
    EXPECT_EQ(form.InputOptionSelect(QStringLiteral("Exportar"), choices, 2, QString()), -1);
}

// Remote functions through the real server, which allows none.
TEST_F(MasterFormTest, ExecRemoteFunctionReportsTheServersAnswerAndNeverRaises)
{
    // The form's start-up runs at the first show, so this comes before its connection is used.
    show();
    Variant out;
    QString error;
    // A refusal is a result of 1 with the server's own text, and the output becomes an empty array
    // instead of staying unset.
    EXPECT_EQ(TFrmCliAncestro::ExecRemoteFunctionTS(*form->DCOMCnction, QStringLiteral("Calcular"), Variant::null(), out, error), 1);
    EXPECT_EQ(error, QStringLiteral("La función remota 'Calcular' no está permitida en este servidor"));
    ASSERT_TRUE(out.isArray());
    EXPECT_EQ(out.count(), 0);

    // Nothing is registered under this name, so the call itself fails. The failure still comes
    // back as 1, with the function's name put before the error text, and not as an exception.
    SDCOMConnection nowhere;
    nowhere.setServerName(QStringLiteral("Nadie.Registrado"));
    EXPECT_EQ(form->ExecRemoteFunction(nowhere, QStringLiteral("Calcular"), Variant::arrayOf({1}), out, error), 1);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error al llamar la función remota 'Calcular'\r\nError: "))) << error.toStdString();
}

} // namespace
