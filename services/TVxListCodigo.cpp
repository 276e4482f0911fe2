/*
 * Keeps its own copy of the codes given to it and passes each double click to the assigned
 * handler, once Qt has handled the event.
 */
#include "services/TVxListCodigo.h"

#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"

TVxListCodigo::TVxListCodigo(QWidget* parent) : QListWidget(parent)
{
    Component::setClassName(this, QStringLiteral("TVxListCodigo"));
}

void TVxListCodigo::setCodigos(const StringList& Codigos)
{
    FCodigos.assign(Codigos);
}

void TVxListCodigo::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (FOnDblClick)
        EventGuard::run(this, [this] { FOnDblClick(this); });
}
