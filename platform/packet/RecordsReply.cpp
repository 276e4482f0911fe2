/*
 * Drives one reply through its stages: the first frame is the head, each rows frame after it is
 * checked and passed on, and the first frame of another kind is the end. What a block or the
 * receiver raises is kept in failure_ and rethrown only by takeEnd, so the caller goes on feeding
 * frames until take returns true or raises.
 */
#include "platform/packet/RecordsReply.h"

#include "platform/core/Exceptions.h"
#include "platform/packet/EProtocolError.h"
#include "platform/packet/WireProtocol.h"

namespace {

EOleError damaged(const QString& what)
{
    return EOleError(QStringLiteral("La respuesta del servidor llegó dañada y la consulta no se abrió: %1").arg(what));
}

} // namespace

bool RecordsReply::take(const QByteArray& frame)
{
    if (!begun_) {
        takeHead(frame);
        return false;
    }
    if (WireProtocol::isRowsFrame(frame)) {
        takeRows(frame);
        return false;
    }
    takeEnd(frame);
    return true;
}

void RecordsReply::takeHead(const QByteArray& frame)
{
    // An error before any row ends the reply here; WireProtocol raises it.
    head_ = WireProtocol::recordsHead(id_, frame);
    // Set before the receiver runs: if begin raises, the next frame must still be taken as rows or
    // end, not as a second head.
    begun_ = true;
    try {
        receiver_.begin(head_.fields(), head_.tableName());
    } catch (...) {
        fail(std::current_exception());
    }
}

void RecordsReply::takeRows(const QByteArray& frame)
{
    if (failure_)
        return;
    try {
        const RowBlock block = WireProtocol::recordsRows(id_, frame);
        block.check(head_.format());
        rows_ += block.rowCount();
        receiver_.receive(block);
    } catch (const EConvertError& error) {
        fail(std::make_exception_ptr(damaged(error.message())));
    } catch (...) {
        fail(std::current_exception());
    }
}

void RecordsReply::takeEnd(const QByteArray& frame)
{
    int rows = 0;
    try {
        rows = WireProtocol::recordsEnd(id_, frame);
    } catch (const EProtocolError&) {
        throw;
    } catch (...) {
        fail(std::current_exception());
    }
    // Counts are compared only while nothing has failed, since dropped blocks are not added to
    // rows_ and would show up as missing rows.
    if (!failure_ && rows != rows_)
        fail(std::make_exception_ptr(damaged(QStringLiteral("llegaron %1 filas de las %2 enviadas").arg(rows_).arg(rows))));
    if (failure_)
        std::rethrow_exception(failure_);
}

void RecordsReply::fail(const std::exception_ptr& failure)
{
    if (!failure_)
        failure_ = failure;
}
