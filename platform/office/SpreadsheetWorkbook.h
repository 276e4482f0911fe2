#pragma once

#include "platform/office/SpreadsheetWorksheet.h"

#include <QString>
#include <memory>

// A workbook of the spreadsheet application, as its automation interface offers it; worksheets
// are numbered from 1.
class SpreadsheetWorkbook {
public:
    virtual ~SpreadsheetWorkbook() = default;

    virtual std::shared_ptr<SpreadsheetWorksheet> worksheet(int index) = 0;
    virtual std::shared_ptr<SpreadsheetWorksheet> worksheet(const QString& name) = 0;
};
