/*
 * Checks a combo box whose codes are matched to its items by position, and the drag pointer its
 * class registers with the application. The codes are copied in, then edited through the list that
 * Codigos() hands out. The pointer is set and removed by static calls, not by building a combo.
 */
#include "framework/controls/TVxCmbCodigo.h"

#include "platform/ui/Glyphs.h"
#include "tests/platform/ui/StrictScripts.h"

namespace {

using TVxCmbCodigoTest = StrictScripts;

TEST_F(TVxCmbCodigoTest, KeepsItsOwnCopyOfTheCodes)
{
    TVxCmbCodigo combo;
    StringList codes(QStringList{"10", "20"});
    combo.setCodigos(codes);
    codes.set(0, QStringLiteral("99"));
    EXPECT_EQ(combo.Codigos().strings(), QStringList({"10", "20"}));

    combo.addItems({"Empresa diez", "Empresa veinte", "Sin código"});
    combo.setCurrentIndex(2);
    EXPECT_EQ(combo.Codigos().count(), 2);
    // The third item, index 2, has no code until this add reaches the combo's own list.
    combo.Codigos().add(QStringLiteral("30"));
    EXPECT_EQ(combo.Codigos().at(combo.currentIndex()), QStringLiteral("30"));
}

// The pointer belongs to the library, not to a box: registered at its load, destroyed at its unload.
TEST_F(TVxCmbCodigoTest, TheDragCopyPointerLivesFromTheLoadToTheUnload)
{
    // Taken before registering, so the last comparison proves the earlier pointer came back.
    const QImage standard = application.cursorShape(TVxCmbCodigo::crDragCopy).pixmap().toImage();
    const QImage dragCopy = Glyphs::cursor(QStringLiteral("CAT_DRAG_COPY")).pixmap().toImage();
    TVxCmbCodigo combo;
    EXPECT_NE(application.cursorShape(TVxCmbCodigo::crDragCopy).pixmap().toImage(), dragCopy);

    TVxCmbCodigo::RegistrarCursorArrastre(application);
    EXPECT_EQ(application.cursorShape(TVxCmbCodigo::crDragCopy).pixmap().toImage(), dragCopy);
    TVxCmbCodigo::DestruirCursorArrastre(application);
    EXPECT_EQ(application.cursorShape(TVxCmbCodigo::crDragCopy).pixmap().toImage(), standard);
}

} // namespace
