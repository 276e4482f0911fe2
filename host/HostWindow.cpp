/*
 * Hosts a form created by the module as a child widget and forwards the client area's resize
 * events to the module once the form is in place.
 */
#include "host/HostWindow.h"

#include "host/ModuleLibrary.h"
#include "platform/core/Exceptions.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

// What the size export takes off the client area for the form's frame.
const QSize FormFrame(2, 18);

} // namespace

HostWindow::HostWindow(ModuleLibrary& module, QWidget* parent)
    : QMainWindow(parent), module_(module), clientArea_(new QWidget(this)), layout_(new QVBoxLayout(clientArea_))
{
    setWindowTitle(QStringLiteral("VorliX"));
    layout_->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(clientArea_);
    clientArea_->installEventFilter(this);
}

void HostWindow::embed(quintptr window)
{
    QWidget* form = QWidget::find(WId(window));
    if (!form)
        throw Exception(QStringLiteral("La ventana %1 del módulo no existe en este proceso").arg(window));
    // Read before the form joins the layout, which may give it another size.
    const QSize formSize = form->size();
    form->setParent(clientArea_, Qt::Widget);
    layout_->addWidget(form);
    form->show();
    form_ = form;
    // An 800 by 600 form makes an 802 by 618 window, leaving room for what the size export
    // subtracts.
    resize(formSize + FormFrame);
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == clientArea_ && event->type() == QEvent::Resize)
        passSize();
    return QMainWindow::eventFilter(watched, event);
}

void HostWindow::passSize()
{
    // Null until embed has finished, and again once the form is destroyed, so such resizes are
    // dropped.
    if (form_)
        module_.resize(clientArea_->height(), clientArea_->width());
}
