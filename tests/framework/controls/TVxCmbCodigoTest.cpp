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
    combo.Codigos().add(QStringLiteral("30"));
    EXPECT_EQ(combo.Codigos().at(combo.currentIndex()), QStringLiteral("30"));
}

TEST_F(TVxCmbCodigoTest, BringsTheDragCopyPointer)
{
    TVxCmbCodigo combo;
    const QCursor pointer = application.cursorShape(TVxCmbCodigo::crDragCopy);
    EXPECT_EQ(pointer.pixmap().toImage(), Glyphs::cursor(QStringLiteral("CAT_DRAG_COPY")).pixmap().toImage());
}

} // namespace
