/*
 * Sends every spreadsheet creation through one replaceable, process-wide factory, and raises
 * EOleError while that factory is empty.
 */
#include "platform/office/OleAutomation.h"

#include "platform/core/Exceptions.h"

#include <utility>

std::shared_ptr<SpreadsheetApplication> OleAutomation::createSpreadsheet(const QString& progId)
{
    if (const Factory& factory = installed())
        return factory(progId);
    throw EOleError(notAvailableMessage(progId));
}

OleAutomation::Factory OleAutomation::install(Factory factory)
{
    // The previous factory is handed back so that the caller can install it again afterwards.
    return std::exchange(installed(), std::move(factory));
}

QString OleAutomation::notAvailableMessage(const QString& progId)
{
    return QStringLiteral("Cadena de clase no válida: no hay ninguna aplicación registrada como \"%1\"").arg(progId);
}

OleAutomation::Factory& OleAutomation::installed()
{
    static Factory factory;
    return factory;
}
