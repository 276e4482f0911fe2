#include "platform/ui/ReconcileErrorForm.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/ReconcileError.h"
#include "platform/db/ReconcileErrorHandler.h"
#include "tests/platform/ui/StrictScripts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

const QString formName = QStringLiteral("ReconcileErrorForm");

// A modification of NOM_EMPL refused because someone changed that name and IND_ACTI meanwhile.
class ReconcileErrorFormTest : public StrictScripts {
protected:
    ReconcileErrorFormTest()
    {
        const std::vector<PacketField> fields{{QStringLiteral("COD_EMPL"), FieldType::Integer, 0, true, InKey | InWhere},
                                              {QStringLiteral("NOM_EMPL"), FieldType::String, 20},
                                              {QStringLiteral("SUE_BASI"), FieldType::Float},
                                              {QStringLiteral("IND_ACTI"), FieldType::String, 1}};
        for (const PacketField& f : fields)
            employees.fieldDefs().add(f.name, f.dataType, f.size);
        employees.createDataSet();
        DeltaRow row;
        row.kind = UpdateKind::Modify;
        row.oldValues = {Variant(1), Variant(QStringLiteral("Ana")), Variant(1000.0), Variant(QStringLiteral("S"))};
        row.newValues = {Variant(), Variant(QStringLiteral("Marta")), Variant(), Variant()};
        error = std::make_unique<ReconcileError>(QStringLiteral("El registro fue cambiado por otro usuario"), fields, row,
                                                 std::vector<Variant>{Variant(1), Variant(QStringLiteral("Anabel")),
                                                                      Variant(1000.0), Variant(QStringLiteral("N"))});
    }

    static QStringList rows(const Form& form)
    {
        const auto* table = form.findChild<QTableWidget*>(QStringLiteral("UpdateData"));
        QStringList texts;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells << table->item(r, c)->text();
            texts << cells.join(u'|');
        }
        return texts;
    }

    static void choose(Form& form, const char* action)
    {
        form.findChild<QRadioButton*>(QLatin1String(action))->click();
        form.findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    }

    ReconcileAction run(UpdateKind kind = UpdateKind::Modify)
    {
        return ReconcileErrorForm::handle(employees, *error, kind);
    }

    ClientDataSet employees;
    std::unique_ptr<ReconcileError> error;
};

TEST_F(ReconcileErrorFormTest, ShowsTheKindTheMessageAndEveryFieldsValues)
{
    runner.on(formName, [](Form& form) {
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("UpdateType"))->text(), QStringLiteral("Modificado"));
        EXPECT_EQ(form.findChild<QPlainTextEdit*>(QStringLiteral("ErrorMessage"))->toPlainText(),
                  QStringLiteral("El registro fue cambiado por otro usuario"));
        EXPECT_EQ(rows(form), (QStringList{QStringLiteral("COD_EMPL||1|1"), QStringLiteral("NOM_EMPL|Marta|Anabel|Ana"),
                                           QStringLiteral("SUE_BASI||1000|1000"), QStringLiteral("IND_ACTI||N|S")}));
        auto* conflicts = form.findChild<QCheckBox*>(QStringLiteral("ConflictsOnly"));
        auto* changed = form.findChild<QCheckBox*>(QStringLiteral("ChangedOnly"));
        conflicts->setChecked(true);
        EXPECT_EQ(rows(form), (QStringList{QStringLiteral("NOM_EMPL|Marta|Anabel|Ana"), QStringLiteral("IND_ACTI||N|S")}));
        changed->setChecked(true);
        EXPECT_EQ(rows(form), QStringList{QStringLiteral("NOM_EMPL|Marta|Anabel|Ana")});
        conflicts->setChecked(false);
        EXPECT_EQ(rows(form), QStringList{QStringLiteral("NOM_EMPL|Marta|Anabel|Ana")});
        form.setModalResult(mrOk);
    });
    EXPECT_EQ(run(), ReconcileAction::Skip);
}

TEST_F(ReconcileErrorFormTest, AnswersTheChosenActionAndCancelAborts)
{
    const std::pair<const char*, ReconcileAction> choices[] = {
        {"ActionSkip", ReconcileAction::Skip},       {"ActionCancel", ReconcileAction::Cancel},
        {"ActionCorrect", ReconcileAction::Correct}, {"ActionRefresh", ReconcileAction::Refresh},
        {"ActionMerge", ReconcileAction::Merge},     {"ActionAbort", ReconcileAction::Abort},
    };
    for (const auto& [name, action] : choices) {
        SCOPED_TRACE(name);
        runner.on(formName, [name = name](Form& form) { choose(form, name); });
        EXPECT_EQ(run(), action);
    }
    runner.on(formName, [](Form& form) {
        form.findChild<QRadioButton*>(QStringLiteral("ActionMerge"))->click();
        form.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    });
    EXPECT_EQ(run(), ReconcileAction::Abort);
}

TEST_F(ReconcileErrorFormTest, CorrectionsTakeTheFieldsTypeAndABadOneKeepsTheDialogOpen)
{
    runner.on(formName, [this](Form& form) {
        auto* table = form.findChild<QTableWidget*>(QStringLiteral("UpdateData"));
        table->item(2, 1)->setText(QStringLiteral("abc"));
        responder.answer(mrOk);
        choose(form, "ActionCorrect");
        EXPECT_EQ(form.modalResult(), mrNone);
        EXPECT_TRUE(responder.lastPrompt().text.contains(QStringLiteral("abc")));
        table->item(2, 1)->setText(QStringLiteral("1500"));
        form.findChild<QCheckBox*>(QStringLiteral("ChangedOnly"))->setChecked(true);
        EXPECT_EQ(rows(form), (QStringList{QStringLiteral("NOM_EMPL|Marta|Anabel|Ana"), QStringLiteral("SUE_BASI|1500|1000|1000")}));
        choose(form, "ActionCorrect");
    });
    EXPECT_EQ(run(), ReconcileAction::Correct);
    EXPECT_EQ(error->newValue(2).type(), Variant(1.0).type());
    EXPECT_EQ(error->newValue(2).toDouble(), 1500.0);
    EXPECT_EQ(error->newValue(1).toString(), QStringLiteral("Marta"));
}

TEST_F(ReconcileErrorFormTest, InstalledItAnswersForDataSetsWithoutAHandler)
{
    ReconcileErrorForm::install();
    runner.on(formName, [](Form& form) {
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("UpdateType"))->text(), QStringLiteral("Eliminado"));
        EXPECT_FALSE(form.findChild<QTableWidget*>(QStringLiteral("UpdateData"))->item(0, 1)->flags() & Qt::ItemIsEditable);
        choose(form, "ActionRefresh");
    });
    EXPECT_EQ(ReconcileErrorHandler::handle(employees, *error, UpdateKind::Delete), ReconcileAction::Refresh);
    ReconcileErrorHandler::install(nullptr);
}

} // namespace
