#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A workbook file read back as a user's spreadsheet would see it: the names of its sheets and the
// cells of the first sheet by reference ("B3"), read from the file's own XML parts (unzip). Each
// cell notes whether it is a text cell and whether it holds a formula.
struct WorkbookReader {
    struct Cell {
        QString text;
        bool isText = false;
        bool isFormula = false;
    };

    QStringList sheetNames;
    QMap<QString, Cell> cells;
    int lastRow = 0;

    // Fails the running test when the file cannot be read.
    static WorkbookReader read(const QString& fileName);
    QString text(const QString& reference) const { return cells.value(reference).text; }
    // The texts of one row from column A, as many as given.
    QStringList row(int number, int columns) const;
};
