/*
 * Writes a result row column by column through value(), converting each to the type the writer's
 * format gives at the same position.
 */
#include "server/engine/SqlCursor.h"

#include "platform/packet/RowWriter.h"
#include "server/engine/SqlValue.h"

void SqlCursor::writeRow(RowWriter& writer) const
{
    for (int column = 0; column < columnCount(); ++column)
        writeConverted(writer, column);
}

void SqlCursor::writeConverted(RowWriter& writer, int column) const
{
    writer.setValue(column, SqlValue::fromResult(value(column), writer.format().columnType(column)));
}
