/*
 * Shows elapsed time during a long job that keeps the main thread busy. Mostrar displays the form,
 * FormShow notes the start and enables the timer, and each tick rewrites the label; events are
 * processed by hand because the caller does not return to the event loop meanwhile.
 */
#include "services/TFrmEspera.h"

#include "platform/core/Conversions.h"
#include "platform/ui/Component.h"
#include "platform/ui/Timer.h"

#include <QCoreApplication>

TFrmEspera::TFrmEspera(QWidget* owner) : Form(owner), Timer1(new Timer(this))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setWindowModality(Qt::ApplicationModal);
    setupUi(this);
    setObjectName(QStringLiteral("FrmEspera"));
    Component::setClassName(this, QStringLiteral("TFrmEspera"));
    Component::setOwner(this, owner);
    setFixedSize(267, 75);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setEnabled(false);
    Timer1->setInterval(1000);
    Timer1->setOnTimer([this](QObject*) { Timer1Timer(); });
    setOnShow([this](QObject*) { FormShow(); });
}

// The caller owns the form and keeps it up by holding the pointer. FrmEspera only observes it and
// becomes null once it is freed.
std::unique_ptr<TFrmEspera> TFrmEspera::Mostrar(QWidget* owner, const QString& Texto)
{
    auto espera = std::make_unique<TFrmEspera>(owner);
    FrmEspera = espera.get();
    espera->Label1->setText(Texto);
    espera->centerOnScreen();
    espera->show();
    QCoreApplication::processEvents();
    return espera;
}

// Subtracts the moments as fractions of a day, so Desde must not be later than Hasta.
QString TFrmEspera::TextoTranscurrido(DateTime Desde, DateTime Hasta)
{
    return formatDateTime(QStringLiteral("h\"h\":nn\"m\":ss\"s\""), DateTime(Hasta.toDouble() - Desde.toDouble()));
}

void TFrmEspera::FormShow()
{
    QCoreApplication::processEvents();
    // The start is set before the timer runs, since every tick measures from it.
    gDtHorInic = DateTime::now();
    Timer1->setEnabled(true);
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    QCoreApplication::processEvents();
}

void TFrmEspera::Timer1Timer()
{
    LblTimeEllapsed->setText(TextoTranscurrido(gDtHorInic, DateTime::now()));
    LblTimeEllapsed->repaint();
    QCoreApplication::processEvents();
}
