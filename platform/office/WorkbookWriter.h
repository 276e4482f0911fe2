#pragma once

#include <QByteArray>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;

// A new workbook file of one sheet, written with libxlsxwriter in its constant-memory mode: cells
// go out row after row, and a row once left is on disk, so the memory an export takes does not
// grow with its rows. Every cell is a text cell, whatever its text looks like; nothing is read as
// a formula. The file itself is written by close(); its working files sit beside it.
class WorkbookWriter {
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    // Raises EInOutError when no workbook can be started.
    explicit WorkbookWriter(const QString& fileName);
    // Writes what was written so far when close() was not called; a failure then is lost.
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // The sheet of the workbook, under a name the workbook accepts (sheetName).
    void addSheet(const QString& name);
    // Rows and columns from 0; a row before the one being written is refused.
    void writeText(int row, int column, const QString& text);
    // Writes the file; raises EInOutError when it cannot.
    void close();

    // The name cut to the workbook's rules: none of []:*?/\ (each becomes "_"), no apostrophe at
    // either end, at most 31 characters, and "Hoja1" for a name that is left empty.
    static QString sheetName(const QString& name);

private:
    [[noreturn]] void fail(int error, const QString& doing) const;

    QString fileName_;
    QByteArray workDir_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* worksheet_ = nullptr;
};
