/*
 * Keeps the message first, then passes it to the handler or, without one, logs a warning.
 */
#include "platform/ui/UiScript.h"

#include <QDebug>

void UiScript::fail(const QString& message)
{
    failures_.append(message);
    if (onFailure_)
        onFailure_(message);
    else
        qWarning().noquote() << message;
}
