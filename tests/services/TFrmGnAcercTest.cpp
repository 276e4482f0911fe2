/*
 * Checks the about box: the static functions that format its figures and title, and the labels of
 * the box once shown. The texts passed to PGn_Acercade are compared exactly. Memory and disk
 * figures belong to the machine running the test, so they are compared with SystemInfo or by
 * shape.
 */
#include "services/TFrmGnAcerc.h"

#include "platform/system/SystemInfo.h"
#include "platform/ui/ScriptedModalRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(TFrmGnAcercTest, FiguresAreWrittenInTheBoxsFormats)
{
    // Bytes become whole kilobytes with comma groups: 8 GB / 1024 = 8,388,608.
    EXPECT_EQ(TFrmGnAcerc::TextoMemoriaTotal(8LL * 1024 * 1024 * 1024), QStringLiteral("8,388,608 KB"));
    // Past 4 GB, where a 32-bit figure would have wrapped.
    EXPECT_EQ(TFrmGnAcerc::TextoMemoriaTotal(64LL * 1024 * 1024 * 1024 + 1023), QStringLiteral("67,108,864 KB"));
    EXPECT_EQ(TFrmGnAcerc::TextoMemoriaUsada(37), QStringLiteral("37 %"));
    // Unlike total memory, where the extra 1023 bytes above vanish, a part of a megabyte counts
    // here: 123456 MB and 700 KB read 123,457, and half a megabyte reads 1.
    EXPECT_EQ(TFrmGnAcerc::TextoEspacioLibre(123456LL * 1024 * 1024 + 700 * 1024), QStringLiteral("123,457 MB libres"));
    EXPECT_EQ(TFrmGnAcerc::TextoEspacioLibre(512LL * 1024), QStringLiteral("1 MB libres"));
}

TEST(TFrmGnAcercTest, TheTitleIsTheTextAfterItsLastDash)
{
    EXPECT_EQ(TFrmGnAcerc::TituloModulo(
                  QStringLiteral("GESTIÓN ADMON. REC. HUMANOS - Nómina - Maestro de Proceso de Designación de Jefatura")),
              QStringLiteral("Maestro de Proceso de Designación de Jefatura"));
    // With no dash the whole text is the title, trimmed; with nothing after the last dash the
    // title is empty.
    EXPECT_EQ(TFrmGnAcerc::TituloModulo(QStringLiteral("  Designaciones  ")), QStringLiteral("Designaciones"));
    EXPECT_EQ(TFrmGnAcerc::TituloModulo(QStringLiteral("Designaciones -")), QString());
}

// The box shows what it was given and the workstation's own figures; an empty file name shows
// the running program in lower case.
TEST(TFrmGnAcercTest, TheShownBoxHoldsTheGivenTextsAndTheWorkstationsFigures)
{
    ScriptedModalRunner runner;
    runner.setOnFailure([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    for (const QString& archivo : {QString(), QStringLiteral("VZELVANT")}) {
        TFrmGnAcerc box(nullptr);
        box.PGn_Acercade(QStringLiteral("Nómina - Designaciones"), archivo, QStringLiteral("01/02/2024"),
                         QStringLiteral("14.0.1"), QStringLiteral("05/02/2024"), QStringLiteral("7.2"));
        // Registered again in each pass, because the script refers to that pass's own box.
        runner.on(QStringLiteral("FrmGnAcerc"), [&](Form&) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Acerca de VORLIX HCM"));
            EXPECT_EQ(box.LblCaption->text(), QStringLiteral("Designaciones"));
            EXPECT_EQ(box.lblArchivo->text(),
                      archivo.isEmpty() ? QCoreApplication::applicationFilePath().toLower() : archivo);
            EXPECT_EQ(box.LblFechaCliente->text(), QStringLiteral("01/02/2024"));
            EXPECT_EQ(box.nVersionCliente->text(), QStringLiteral("14.0.1"));
            EXPECT_EQ(box.LblFechaServidor->text(), QStringLiteral("05/02/2024"));
            EXPECT_EQ(box.nVersionServidor->text(), QStringLiteral("7.2"));
            // Installed memory does not change between two readings, so it can be compared
            // exactly. Memory in use and free disk space can, so those two are matched by pattern.
            EXPECT_EQ(box.LblMemoriaTotal->text(), TFrmGnAcerc::TextoMemoriaTotal(SystemInfo::memoryStatus().totalPhysical));
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3} %$")).match(box.LblMemoriaUsada->text()).hasMatch())
                << box.LblMemoriaUsada->text().toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3}(,\\d{3})* MB libres$")).match(box.lblLibre->text()).hasMatch())
                << box.lblLibre->text().toStdString();
            EXPECT_EQ(box.Label9->text(), QStringLiteral("Memoria:"));
            EXPECT_EQ(box.size(), QSize(357, 424));
            box.OkButton->click();
        });
        // The OK button closes with mrCancel, so callers cannot read the result as an acceptance.
        EXPECT_EQ(box.showModal(), mrCancel);
        EXPECT_FALSE(box.isVisible());
    }
}

} // namespace
