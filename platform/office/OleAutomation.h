#pragma once

#include "platform/office/SpreadsheetApplication.h"

#include <QString>
#include <functional>
#include <memory>

// Creates automation objects by their ProgID. No spreadsheet application can be started on this
// system, so by default every creation raises EOleError, as an unregistered class does; a test
// installs an application of its own in its place.
class OleAutomation {
public:
    using Factory = std::function<std::shared_ptr<SpreadsheetApplication>(const QString& progId)>;

    OleAutomation() = delete;

    // The spreadsheet application of the ProgID ("Excel.Application"); raises EOleError when it
    // cannot be started.
    static std::shared_ptr<SpreadsheetApplication> createSpreadsheet(const QString& progId);
    // Returns the factory it replaces; an empty one stands for the system's.
    static Factory install(Factory factory);
    // What the system answers to a ProgID it cannot start.
    static QString notAvailableMessage(const QString& progId);

private:
    static Factory& installed();
};
