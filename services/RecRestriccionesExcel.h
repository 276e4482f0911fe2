#pragma once

// The size of a worksheet of the spreadsheet version found.
struct RecRestriccionesExcel {
    int MaxNumRows = 0;
    int MaxNumCols = 0;
};
