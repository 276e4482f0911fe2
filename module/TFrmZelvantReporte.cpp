#include "module/TFrmZelvant.h"

#include "module/TDtmZelvant.h"
#include "platform/core/Exceptions.h"
#include "platform/report/BandReport.h"
#include "platform/ui/EventGuard.h"

namespace {

PdfInfo InformacionPdf()
{
    return {QStringLiteral("Definición de Designaciones de Jefatura"), QStringLiteral("Vorlix HCM"), QStringLiteral("Vorlix HCM"),
            QStringLiteral("VZelvant - PDF Export")};
}

} // namespace

void TFrmZelvant::EnlazarReporte()
{
    for (SpeedButton* boton : {spbReporte, spbPreview})
        boton->setOnClick([this](QObject* sender) { BtnReporteClick(sender); });
    for (QAction* opcion : {Imprimir3, PrepararPagina1, Imprimir1})
        connectGuarded(opcion, &QAction::triggered, this, [this, opcion] { BtnReporteClick(opcion); });
}

// Each preview and print prepares the report afresh from the rows as they are now. The printer
// tells nothing of why it could not print, so a failed print says only that it failed.
void TFrmZelvant::BtnReporteClick(QObject* Sender)
{
    if (Sender == PrepararPagina1) {
        BandReport::pageSetup(this);
        return;
    }
    const bool vista = Sender == spbPreview || Sender == Imprimir3;
    const bool imprimir = Sender == spbReporte || Sender == Imprimir1;
    if (!DtmZelvant || (!vista && !imprimir))
        return;
    const std::unique_ptr<BandReport> reporte = DtmZelvant->ReporteDesignaciones();
    if (vista)
        reporte->preview(this, windowTitle(), InformacionPdf());
    else if (reporte->print() == 0)
        throw EInOutError(QStringLiteral("No se pudo imprimir el reporte"));
}
