/*
 * Checks the waiting window: the text it gives for elapsed time, and the state in which Mostrar
 * hands it over. TextoTranscurrido is called directly with start and end times, so no clock is
 * involved. The window test holds the returned pointer and watches the global FrmEspera follow its
 * lifetime.
 */
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/Timer.h"
#include "services/TFrmEspera.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

DateTime segundos(double cuantos)
{
    // A DateTime counts days, so 65 seconds become 65 / 86400 of a day.
    return DateTime(cuantos / 86400.0);
}

TEST(TFrmEspera, TheElapsedTimeReadsInHoursMinutesAndSecondsWithoutTheDays)
{
    // Whole days are dropped: 25 hours read as 1h.
    const std::pair<double, const char*> casos[] = {
        {0, "0h:00m:00s"}, {65, "0h:01m:05s"}, {3599, "0h:59m:59s"}, {3600 * 13 + 1, "13h:00m:01s"}, {25 * 3600, "1h:00m:00s"},
    };
    // Starting 30 seconds before midnight makes the 65-second case cross into the next day and
    // month.
    const DateTime inicio = DateTime::encodeDateTime(2024, 1, 31, 23, 59, 30);
    for (const auto& [transcurridos, texto] : casos)
        EXPECT_EQ(TFrmEspera::TextoTranscurrido(inicio, DateTime(inicio.toDouble() + segundos(transcurridos).toDouble())),
                  QLatin1String(texto))
            << transcurridos;

    FormatSettings puntos;
    puntos.timeSeparator = u'.';
    const FormatSettings::Use enUso(puntos);
    EXPECT_EQ(TFrmEspera::TextoTranscurrido(DateTime(0), segundos(65)), QStringLiteral("0h.01m.05s"));
}

// While an export runs, no other window of the module takes input.
TEST(TFrmEspera, ShowsTheExportersTextAndBlocksTheOtherWindows)
{
    QWidget otra;
    otra.show();
    std::unique_ptr<TFrmEspera> espera = TFrmEspera::Mostrar(&otra, QStringLiteral("Exportando MS Access, espere por favor."));
    EXPECT_EQ(FrmEspera.data(), espera.get());
    EXPECT_EQ(espera->windowTitle(), QStringLiteral("Procesando"));
    EXPECT_EQ(espera->Label1->text(), QStringLiteral("Exportando MS Access, espere por favor."));
    EXPECT_EQ(espera->size(), QSize(267, 75));
    EXPECT_EQ(espera->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(espera->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(espera->isVisible());
    EXPECT_TRUE(espera->Timer1->enabled());
    EXPECT_EQ(espera->Timer1->interval(), 1000);
    EXPECT_EQ(QApplication::activeModalWidget(), espera.get());
    // Destroying the window must also clear the global pointer.
    espera.reset();
    EXPECT_TRUE(FrmEspera.isNull());
}

} // namespace
