#pragma once

#include "platform/core/Variant.h"
#include "platform/office/SpreadsheetWorkbook.h"

#include <memory>

// The spreadsheet application reached through its automation interface: only the members the
// suite calls. A reference is shared, as an automation reference is counted; the application
// lives on after the last one is released unless it was told to quit.
class SpreadsheetApplication {
public:
    virtual ~SpreadsheetApplication() = default;

    virtual void setVisible(bool visible) = 0;
    virtual void setDisplayAlerts(bool displayAlerts) = 0;
    // Workbooks.Add: a new workbook at the end of the collection.
    virtual void addWorkbook() = 0;
    // Workbooks[index], from 1.
    virtual std::shared_ptr<SpreadsheetWorkbook> workbook(int index) = 0;
    virtual void quit() = 0;
    // Application.International[index]: the application's settings by their published codes
    // (17 date separator, 18 time separator, 19 year, 20 month, 21 day, 22 hour, 23 minute,
    // 24 second letters).
    virtual Variant international(int index) = 0;
};
