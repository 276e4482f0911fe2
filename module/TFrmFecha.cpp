/*
 * Lets the user enter one date in an edit that starts at today each time the dialog is shown.
 * Typed keys and loss of focus reach the checks through the event filter, while the calendar
 * writes its choice straight into the edit. The buttons only set the modal result; the date stays
 * as text in EdtFecAum.
 */
#include "module/TFrmFecha.h"

#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"

#include <QKeyEvent>

QPointer<TFrmFecha> FrmFecha;

namespace {

QString hoy()
{
    return formatDateTime(FormatSettings::instance().shortDateFormat, DateTime::today());
}

} // namespace

TFrmFecha::TFrmFecha(QWidget* parent) : Form(parent)
{
    setupUi(this);
    setObjectName(QStringLiteral("FrmFecha"));
    Component::setClassName(this, QStringLiteral("TFrmFecha"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(208, 98);
    bindModalResult(BitBtn1, mrOk);
    bindModalResult(BitBtn2, mrCancel);
    setDefaultButton(BitBtn1);
    setCancelButton(BitBtn2);
    setOnShow([this](QObject* sender) { FormShow(sender); });
    VxFecAum->setOnClick([this](QObject* sender) { VxFecAumClick(sender); });
    // Without this filter neither the key check nor the exit check would run, as both are called
    // from eventFilter.
    EdtFecAum->installEventFilter(this);
}

void TFrmFecha::FormShow(QObject* /*Sender*/)
{
    EdtFecAum->setText(hoy());
}

// Keys that type no character (arrows, Delete) are no key presses of the suite and pass.
bool TFrmFecha::EdtFecAumKeyPress(const QKeyEvent& Key) const
{
    const QString texto = Key.text();
    if (texto.isEmpty() || texto.at(0) == u'\x7f')
        return true;
    // Only the first character of the key's text is judged.
    const QChar tecla = texto.at(0);
    return (tecla >= u'0' && tecla <= u'9') || tecla == FormatSettings::instance().dateSeparator || tecla == u'\a'
        || tecla == u'\b' || tecla == u'\t' || tecla == u'\r';
}

// An empty text passes: the update refuses it when it converts the date.
void TFrmFecha::EdtFecAumExit(QObject* /*Sender*/)
{
    DateTime fecha;
    if (EdtFecAum->text().isEmpty() || tryStrToDate(EdtFecAum->text(), fecha))
        return;
    // Focus goes back before the throw, since nothing after it would run.
    EdtFecAum->setFocus();
    throw Exception(QStringLiteral("Formato de fecha no válido..."));
}

// A cancelled calendar leaves "Unknown", which is no date: the edit shows today then.
void TFrmFecha::VxFecAumClick(QObject* /*Sender*/)
{
    DateTime fecha;
    EdtFecAum->setText(tryStrToDate(VxFecAum->Fecha(), fecha) ? formatDateTime(FormatSettings::instance().shortDateFormat, fecha)
                                                               : hoy());
}

bool TFrmFecha::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the event, so the edit never receives the rejected key.
    if (watched == EdtFecAum && event->type() == QEvent::KeyPress && !EdtFecAumKeyPress(*static_cast<QKeyEvent*>(event)))
        return true;
    // The exit check can throw, and Qt does not support exceptions leaving an event handler, so it
    // runs inside the guard. The event is then still passed on to the base class.
    if (watched == EdtFecAum && event->type() == QEvent::FocusOut)
        EventGuard::run(this, [this] { EdtFecAumExit(EdtFecAum); });
    return Form::eventFilter(watched, event);
}
