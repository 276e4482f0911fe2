#include "platform/ui/SaveDialog.h"
#include "tests/platform/ui/StrictScripts.h"
#include "tests/server/support/QStringPrinter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class SaveDialogTest : public StrictScripts {
protected:
    SaveDialogTest()
    {
        dialog.setTitle(QStringLiteral("Guardar Como"));
        dialog.setFilter(QStringLiteral("Texto|*.txt"));
        dialog.setDefaultExt(QStringLiteral("txt"));
    }

    TempDir dir;
    SaveDialog dialog;
};

TEST_F(SaveDialogTest, ANameWithoutExtensionGetsTheDefaultOneAndStaysForTheNextRun)
{
    responder.answerInput(dir.file(QStringLiteral("datos")));
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), dir.file(QStringLiteral("datos.txt")));
    const DialogPrompt& prompt = responder.lastPrompt();
    EXPECT_EQ(prompt.kind, DialogKind::saveFile);
    EXPECT_EQ(prompt.caption, QStringLiteral("Guardar Como"));
    EXPECT_EQ(prompt.filter, QStringLiteral("Texto|*.txt"));
    EXPECT_EQ(prompt.defaultExtension, QStringLiteral("txt"));
    EXPECT_TRUE(prompt.value.isEmpty()) << "no name is proposed the first time";

    responder.answerInput(dir.file(QStringLiteral("otro.csv")));
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(responder.lastPrompt().value, dir.file(QStringLiteral("datos.txt")));
    EXPECT_EQ(dialog.fileName(), dir.file(QStringLiteral("otro.csv"))) << "a name with an extension keeps it";
}

// Saying no to the replace question shows the dialog again; a cancel keeps the earlier name.
TEST_F(SaveDialogTest, AnExistingFileIsTakenOnlyAfterTheUserSaysToReplaceIt)
{
    const QString existing = dir.write(QStringLiteral("ya.txt"), "x");
    dialog.setFileName(QStringLiteral("anterior.txt"));
    responder.answerInput(existing);
    responder.expect(QStringLiteral("ya.txt ya existe.\r¿Desea reemplazarlo?"), mrNo);
    responder.cancelInput();
    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), QStringLiteral("anterior.txt"));

    responder.answerInput(existing);
    responder.expect(SaveDialog::replaceQuestion(existing), mrYes);
    EXPECT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), existing);
    EXPECT_EQ(dir.read(QStringLiteral("ya.txt")), QByteArray("x")) << "the dialog itself removes nothing";
}

} // namespace
