#pragma once

#include "platform/office/SpreadsheetRange.h"

#include <QString>
#include <memory>

// A worksheet of the spreadsheet application, as its automation interface offers it.
class SpreadsheetWorksheet {
public:
    virtual ~SpreadsheetWorksheet() = default;

    virtual void setName(const QString& name) = 0;
    // The cells from the first named cell ("A2") to the second ("C21").
    virtual std::unique_ptr<SpreadsheetRange> range(const QString& cell1, const QString& cell2) = 0;
    virtual void saveAs(const QString& fileName) = 0;
};
