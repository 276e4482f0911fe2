#pragma once

#include "platform/core/Variant.h"

#include <QString>

// A range of cells of a worksheet of the spreadsheet application, as its automation interface
// offers it. Each setter may be refused: the application then raises.
class SpreadsheetRange {
public:
    virtual ~SpreadsheetRange() = default;

    // A single value for one cell, or a block: an array of rows, each an array of the row's cells.
    // Rows and cells beyond the range are ignored.
    virtual void setValue2(const Variant& value) = 0;
    virtual void setNumberFormat(const QString& format) = 0;
    virtual void setColumnWidth(double width) = 0;
};
