#include "lookup/TConsultasGuardadas.h"
#include "lookup/TVQBE.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Component.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/SpeedButton.h"
#include "tests/lookup/Hijo.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

const QString kForma = QStringLiteral("TFrmPrueba");

// The saved queries of one host form in a suite root of the test's own.
class SavedQueriesTest : public ::testing::Test {
protected:
    SavedQueriesTest()
    {
        Component::setClassName(&owner, kForma);
        runner.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }

    QString folder() const { return TConsultasGuardadas::Carpeta(kForma); }
    QString path(const QString& name) const { return folder() + u'/' + name; }
    QByteArray contents(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(folder());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // One opening of the dialog on the four columns, closed by the action's end with Cancel.
    void open(const std::function<void(TVQBE&)>& action)
    {
        runner.on(QStringLiteral("TVQBE"), [action](Form& form) {
            action(static_cast<TVQBE&>(form));
            hijo<SpeedButton>(form, "SpdBttnCancelar")->click();
        });
        TVQBE dialog(&owner);
        bool contr = false;
        bool emple = false;
        TFiltrosQBE filtros;
        QString indicador;
        QString condicion;
        QList<TArCampos> campos{{"NOM_EMPL", "Nombres", "S", ""},
                                {"NRO_CONT", "Número de Contrato", "I", ""},
                                {"A.COD_EMPL", "Código", "I", ""},
                                {"FEC_INGR", "Fecha de Ingreso", "D", ""}};
        dialog.FboGn_LlamarQBE(false, false, false, QStringLiteral("NM_ZLVNT"), contr, emple, filtros, indicador, campos,
                               qint16(campos.size()), 0, condicion, false, false, QStringLiteral("dd/mm/yyyy"));
    }

    static QTableWidget* grid(TVQBE& form) { return hijo<QTableWidget>(form, "StringGrid1"); }
    static QListWidget* history(TVQBE& form) { return hijo<QListWidget>(form, "LstVwConsulta"); }
    static QListWidget* ordering(TVQBE& form) { return hijo<QListWidget>(form, "ListBoxO"); }
    static QString criterion(TVQBE& form, int row) { return grid(form)->item(row, 1)->text(); }
    static void type(TVQBE& form, int row, const QString& text) { grid(form)->item(row, 1)->setText(text); }
    static void click(TVQBE& form, const char* name) { hijo<SpeedButton>(form, name)->click(); }
    static QStringList captions(TVQBE& form)
    {
        QStringList texts;
        for (int i = 0; i < history(form)->count(); ++i)
            texts.append(history(form)->item(i)->text());
        return texts;
    }
    static void choose(TVQBE& form, int row)
    {
        QListWidget* list = history(form);
        list->setCurrentRow(row);
        Q_EMIT list->itemClicked(list->item(row));
    }

    TempDir root;
    ScopedEnvironment suiteRoot{"VORLIX_ROOT", root.path().toUtf8()};
    ScriptedModalRunner runner;
    QWidget owner;
};

// What "Nueva Consulta" writes: the non-empty criteria under their column references (the date
// placeholder among them, line breaks made one blank) and the ordering by position; loading gives
// the criteria back and clears those the query does not hold.
TEST_F(SavedQueriesTest, ANewQueryIsWrittenAndLoadsBack)
{
    open([](TVQBE& form) {
        EXPECT_EQ(history(form)->count(), 0) << "a missing folder gives an empty history";
        type(form, 0, QStringLiteral("  ANA\r\n\r\nMARIA "));
        type(form, 2, QStringLiteral("1008"));
        grid(form)->setCurrentCell(0, 1);
        click(form, "SpdBtnCriterio");
        click(form, "SpdBttnNueva");
        type(form, 0, QString());
        type(form, 1, QStringLiteral("5"));
        click(form, "SpdBttnNueva");
        EXPECT_EQ(captions(form), QStringList({"SQL001", "SQL002"}));
        EXPECT_EQ(form.Consultas(), 2);

        choose(form, 0);
        EXPECT_EQ(criterion(form, 0), "ANA MARIA");
        EXPECT_EQ(criterion(form, 1), "") << "a criterion the query does not hold is cleared";
        EXPECT_EQ(criterion(form, 2), "1008");
        EXPECT_EQ(criterion(form, 3), "dd/mm/yyyy");
        ASSERT_EQ(ordering(form)->count(), 1);
        EXPECT_EQ(ordering(form)->item(0)->text(), "NOM_EMPL - ASC");
        EXPECT_NE(history(form)->item(0)->icon().cacheKey(), history(form)->item(1)->icon().cacheKey())
            << "the loaded entry has its own image";
    });
    EXPECT_EQ(contents(QStringLiteral("SQL001.vqb")).toStdString(),
              "[SQL]\r\nNOM_EMPL=ANA MARIA\r\nA.COD_EMPL=1008\r\nFEC_INGR=dd/mm/yyyy\r\n\r\n[ORDER]\r\n0=NOM_EMPL - ASC\r\n");
    EXPECT_TRUE(contents(QStringLiteral("SQL002.vqb")).contains("NRO_CONT=5"));
}

// A date saved with the placeholder of another format, and a criterion holding line breaks, are
// written back to the file as they are loaded; a file of another letter case is listed too.
TEST_F(SavedQueriesTest, LoadingMendsTheFileAndUpperCaseExtensionsAreListed)
{
    write(QStringLiteral("VIEJA.VQB"), "[SQL]\r\nFEC_INGR=yyyy/mm/dd\r\nNOM_EMPL=ANA\r\n\r\n");
    write(QStringLiteral("nota.txt"), "[SQL]\r\n");
    open([](TVQBE& form) {
        EXPECT_EQ(captions(form), QStringList({"VIEJA"}));
        EXPECT_EQ(form.Consultas(), 1);
        choose(form, 0);
        EXPECT_EQ(criterion(form, 3), "dd/mm/yyyy");
        EXPECT_EQ(criterion(form, 0), "ANA");
    });
    EXPECT_TRUE(contents(QStringLiteral("VIEJA.VQB")).contains("FEC_INGR=dd/mm/yyyy"));
}

// With SQL001 and SQL002 listed, deleting SQL001 makes the count name SQL002 again: the new query
// takes the first free number instead of overwriting it. Previous and next stop at the ends.
TEST_F(SavedQueriesTest, NumberingAfterADeleteAndTheStopsOfPreviousAndNext)
{
    write(QStringLiteral("SQL001.vqb"), "[SQL]\r\nNOM_EMPL=UNO\r\n");
    write(QStringLiteral("SQL002.vqb"), "[SQL]\r\nNOM_EMPL=DOS\r\n");
    open([](TVQBE& form) {
        click(form, "SpdBttnAnterior");
        EXPECT_EQ(history(form)->currentRow(), 0) << "without a focused entry the first is taken";
        EXPECT_EQ(criterion(form, 0), "UNO");
        click(form, "SpdBttnAnterior");
        EXPECT_EQ(history(form)->currentRow(), 0);
        click(form, "SpdBttnSiguiente");
        click(form, "SpdBttnSiguiente");
        EXPECT_EQ(history(form)->currentRow(), 1);
        EXPECT_EQ(criterion(form, 0), "DOS");

        choose(form, 0);
        click(form, "SpdBttnBorraConsulta");
        EXPECT_EQ(captions(form), QStringList({"SQL002"}));
        EXPECT_EQ(form.Consultas(), 1);
        type(form, 0, QStringLiteral("TRES"));
        click(form, "SpdBttnNueva");
        EXPECT_EQ(captions(form), QStringList({"SQL002", "SQL003"}));
    });
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("SQL001.vqb"))));
    EXPECT_TRUE(contents(QStringLiteral("SQL002.vqb")).contains("NOM_EMPL=DOS")) << "never overwritten";
    EXPECT_TRUE(contents(QStringLiteral("SQL003.vqb")).contains("NOM_EMPL=TRES"));
}

// A rename in place takes the trimmed caption; a name that is not a plain name of the folder, or
// that another query holds, is refused and changes nothing.
TEST_F(SavedQueriesTest, RenamesTrimAndRefuseWhatIsNotAPlainFreeName)
{
    write(QStringLiteral("SQL001.vqb"), "[SQL]\r\nNOM_EMPL=UNO\r\n");
    write(QStringLiteral("OTRA.vqb"), "[SQL]\r\nNOM_EMPL=OTRA\r\n");
    open([](TVQBE& form) {
        QListWidgetItem* entry = history(form)->item(1);
        ASSERT_EQ(entry->text(), "SQL001");
        history(form)->setCurrentItem(entry);
        entry->setText(QStringLiteral("  Activos  "));
        EXPECT_EQ(entry->text(), "Activos");
    });
    EXPECT_TRUE(contents(QStringLiteral("Activos.vqb")).contains("NOM_EMPL=UNO"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("SQL001.vqb"))));

    const TConsultasGuardadas consultas(kForma);
    const char* const refused[] = {"", "a/b", "a\\b", "..", "x..y", "tab\there", "OTRA", "otra"};
    for (const char* name : refused) {
        EXPECT_THROW(consultas.Renombrar(QStringLiteral("Activos"), QString::fromUtf8(name)), Exception) << name;
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("Activos.vqb")))) << name;
    }
    EXPECT_TRUE(contents(QStringLiteral("OTRA.vqb")).contains("NOM_EMPL=OTRA"));
    EXPECT_EQ(consultas.Nombres(), QStringList({"Activos", "OTRA"}));
}

} // namespace
