#pragma once

#include "platform/core/DateTime.h"
#include "platform/ui/Form.h"
#include "ui_TFrmEspera.h"

#include <QPointer>
#include <QString>
#include <memory>

class Timer;

// The wait form of the exports: what is being done and the time it has taken so far, beside a
// moving bar. It takes no input and, while it is up, none reaches the module's other windows
// either: a second export, an edit or a close started in the middle of an export would walk the
// same dataset. The exporter that shows it frees it.
class TFrmEspera : public Form, public Ui::TFrmEspera {
    Q_OBJECT

public:
    explicit TFrmEspera(QWidget* owner);

    Timer* Timer1;

    // Creates the form with the text, puts it in FrmEspera and shows it.
    static std::unique_ptr<TFrmEspera> Mostrar(QWidget* owner, const QString& Texto);
    // The time between the two moments, as the form shows it: 0h:01m:05s (the days are dropped).
    static QString TextoTranscurrido(DateTime Desde, DateTime Hasta);

private:
    void FormShow();
    void Timer1Timer();

    DateTime gDtHorInic;
};

// The wait form an exporter has up, if any.
inline QPointer<TFrmEspera> FrmEspera;
