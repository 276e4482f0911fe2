/*
 * Checks which fields of a dataset the query button offers as criteria and how it writes their
 * column references. A test adjusts the fields or the statement, runs Inicializar where the case
 * needs it, and clicks the button with a cancel already queued. The rows built for that click stay
 * readable in Campos(), and they are compared as a whole, order included.
 */
#include "lookup/TVXDBQbe.h"

#include "platform/db/ClientDataSet.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/ScriptedModalRunner.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The button on a dataset of every kind of field; each click's dialog is cancelled, which leaves
// the criteria rows of that click to be read.
class TVXDBQbeTest : public ::testing::Test {
protected:
    // Besides the ordinary fields there is one for each reason to be left out: a blob, the
    // ADJ_GUID column, a calculated field, a hidden one and the excluded TIP_JEDE. None of these
    // five appears in an expected list.
    TVXDBQbeTest()
    {
        runner.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        dataSet.addField(QStringLiteral("COD_EMPR"), FieldType::Smallint);
        dataSet.addField(QStringLiteral("NOM_EMPL"), FieldType::String, 40).setDisplayLabel(QStringLiteral("Nombres"));
        dataSet.addField(QStringLiteral("COD_EMPL"), FieldType::Integer);
        dataSet.addField(QStringLiteral("FEC_INGR"), FieldType::Date);
        dataSet.addField(QStringLiteral("OBS_ERVA"), FieldType::Memo);
        dataSet.addField(QStringLiteral("FOT_EMPL"), FieldType::Blob);
        dataSet.addField(QStringLiteral("ADJ_GUID"), FieldType::String, 38);
        dataSet.addField(QStringLiteral("ACT_USUA"), FieldType::String, 8);
        dataSet.addField(QStringLiteral("NOM_WIDE"), FieldType::WideString, 40);
        dataSet.addField(QStringLiteral("CAS_CONT"), FieldType::Integer);
        dataSet.addField(QStringLiteral("CAL_CULO"), FieldType::Float, 0, FieldKind::Calculated);
        dataSet.addField(QStringLiteral("OCU_LTOS"), FieldType::String, 5).setVisible(false);
        dataSet.addField(QStringLiteral("TIP_JEDE"), FieldType::String, 1);
        dataSet.setCommandText(QStringLiteral("SELECT * FROM NM_ZLVNT"));
        button.setDataset(&dataSet);
        button.setExcluirCampos({QStringLiteral("TIP_JEDE"), QStringLiteral("CAS_CONT")});
    }

    // The answer is queued first because click() runs the dialog to its end. Name and type letter
    // are joined, "NOM_EMPL S", so that one comparison covers both.
    QStringList rows()
    {
        runner.answer(QStringLiteral("TVQBE"), mrCancel);
        button.click();
        QStringList texts;
        for (const TArCampos& campo : button.Campos())
            texts.append(campo.lStNombCampo + u' ' + campo.lStTipoCampo);
        return texts;
    }

    ScriptedModalRunner runner;
    QWidget form;
    TVXDBQbe button{&form};
    ClientDataSet dataSet;
};

TEST_F(TVXDBQbeTest, OffersTheVisibleDataFieldsWithTheirTypeLetters)
{
    EXPECT_EQ(rows(), QStringList({"NOM_EMPL S", "COD_EMPL I", "FEC_INGR D", "OBS_ERVA M", "NOM_WIDE I", "CAS_CONT I"}))
        << "a visible CAS_CONT is offered although it was excluded";
    // The display label becomes the description shown to the user, while the column name stays the
    // one used for the query.
    EXPECT_EQ(button.Campos().at(0).lStDescCampo, QStringLiteral("Nombres"));
    // The click changes the exclusion list itself: a visible CAS_CONT is taken out of it. The next
    // test hides the field and finds the name in the list.
    EXPECT_FALSE(button.ExcluirCampos().contains(QStringLiteral("CAS_CONT")));
    EXPECT_EQ(dataSet.commandText(), QStringLiteral("SELECT * FROM NM_ZLVNT")) << "a cancelled dialog changes nothing";
    EXPECT_FALSE(dataSet.active());
}

TEST_F(TVXDBQbeTest, CompanyOnlyWhenRefreshingAuditColumnsOnlyAfterInitialisingForThem)
{
    // Hidden before Inicializar and the click, so that CAS_CONT is neither offered nor taken off
    // the exclusion list.
    dataSet.fieldByName(QStringLiteral("CAS_CONT")).setVisible(false);
    button.setRefrescar(true);
    button.Inicializar(true);
    EXPECT_EQ(rows(), QStringList({"COD_EMPR I", "NOM_EMPL S", "COD_EMPL I", "FEC_INGR D", "OBS_ERVA M", "ACT_USUA S",
                                   "NOM_WIDE I"}));
    EXPECT_TRUE(button.ExcluirCampos().contains(QStringLiteral("CAS_CONT")));
}

TEST_F(TVXDBQbeTest, ColumnReferencesFollowTheFromClause)
{
    struct Case {
        const char* statement;
        QStringList expected;
    };
    // An alias in the from clause prefixes each column, and ORDER after a table name is not taken
    // for one. Select list names are matched by position, counting fields that are not offered:
    // COD_EMPR uses up the first, so NOM_EMPL gets the second, NOMBRE. From the fourth field on,
    // the list has run out and the prefix A is used.
    const Case cases[] = {
        {"SELECT * FROM NM_ZLVNT A WHERE A.COD_EMPR = 1",
         {"A.NOM_EMPL S", "A.COD_EMPL I", "A.FEC_INGR D", "A.OBS_ERVA M", "A.NOM_WIDE I", "A.CAS_CONT I"}},
        {"SELECT * FROM NM_ZLVNT ORDER BY RMT_REGI",
         {"NOM_EMPL S", "COD_EMPL I", "FEC_INGR D", "OBS_ERVA M", "NOM_WIDE I", "CAS_CONT I"}},
        // The names of the select list, one per field; the fields past it are read on the first table.
        {"SELECT DISTINCT A.COD_EMPR, A.NOM_EMPL AS NOMBRE, A.COD_EMPL FROM NM_ZLVNT A, BI_EMPLE B",
         {"NOMBRE S", "A.COD_EMPL I", "A.FEC_INGR D", "A.OBS_ERVA M", "A.NOM_WIDE I", "A.CAS_CONT I"}},
        {"SELECT * FROM NM_ZLVNT A, BI_EMPLE B",
         {"A.NOM_EMPL S", "A.COD_EMPL I", "A.FEC_INGR D", "A.OBS_ERVA M", "A.NOM_WIDE I", "A.CAS_CONT I"}},
    };
    for (const Case& c : cases) {
        dataSet.setCommandText(QString::fromUtf8(c.statement));
        // One button serves all the cases, so it is initialised again after each change of
        // statement.
        button.Inicializar(false);
        EXPECT_EQ(rows(), c.expected) << c.statement;
    }
}

} // namespace
