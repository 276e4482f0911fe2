#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

class RowWriter;

// The result of one statement as a backend reads it: the columns the engine reports and the rows,
// read forward once. Values come as the Qt types a driver would hand over (texts, integers, doubles,
// dates, byte arrays); the engine turns them into the suite's variants after the schema.
class SqlCursor {
public:
    virtual ~SqlCursor() = default;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The type the engine reports, for a column that no schema column describes.
    virtual QMetaType columnType(int column) const = 0;
    // Moves to the next row; false after the last.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    // Rows an INSERT, UPDATE or DELETE changed.
    virtual int rowsAffected() const = 0;
    // What the engine says the statement was ("INSERT", "UPDATE", "SELECT", "ALTER ROLE"...); empty
    // where the engine does not say.
    virtual QString command() const { return {}; }

    // Writes the row the cursor stands on into writer, each column converted to the type of the
    // writer's format as SqlValue::fromResult and the format convert value(). A backend that can read
    // the engine's own buffers writes them straight, and leaves the rare cases to writeConverted.
    virtual void writeRow(RowWriter& writer) const;

protected:
    // One column through value().
    void writeConverted(RowWriter& writer, int column) const;
};
