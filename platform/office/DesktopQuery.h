#pragma once

#include "platform/core/Variant.h"
#include "platform/office/DesktopColumn.h"

#include <QString>
#include <vector>

class DesktopDatabase;
struct sqlite3_stmt;

// A query on the desktop database that opens one table (" SELECT * FROM name") and appends rows
// to it: append, set the columns, post.
class DesktopQuery {
public:
    explicit DesktopQuery(DesktopDatabase& database);
    ~DesktopQuery();
    DesktopQuery(const DesktopQuery&) = delete;
    DesktopQuery& operator=(const DesktopQuery&) = delete;

    void setSQL(const QString& statement) { sql_ = statement; }
    // Reads the columns of the statement's table; the table's rows are not read.
    void open();
    void close();
    const std::vector<DesktopColumn>& fields() const { return fields_; }

    // A new row, every column empty.
    void append();
    // Dates are stored as "yyyy-MM-dd hh:mm:ss" texts, the form the engine's date functions read.
    void setValue(int column, const Variant& value);
    void post();

private:
    void bind(int column, const Variant& value);

    DesktopDatabase& database_;
    QString sql_;
    std::vector<DesktopColumn> fields_;
    std::vector<Variant> row_;
    sqlite3_stmt* insert_ = nullptr;
};
