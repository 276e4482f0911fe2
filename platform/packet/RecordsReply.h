#pragma once

#include "platform/packet/DataPacket.h"
#include "platform/packet/RecordReceiver.h"

#include <QByteArray>
#include <exception>

// The frames of one getRecords reply as the client reads them, one after the other, handing the
// head and each block of rows to the receiver as it arrives. A block that is malformed or cut short,
// or a receiver that fails, ends only this reply: the frames still to come are read and dropped, so
// that the connection stays in step for the next call, and the failure is raised after the last.
class RecordsReply {
public:
    RecordsReply(qint64 id, RecordReceiver& receiver) : id_(id), receiver_(receiver) {}

    // Takes the reply's next frame; true once it was the last. Raises, after the last frame, what
    // ended the reply: the server's text (EOleError), or a damaged block (EOleError naming it). A
    // frame outside the protocol raises EProtocolError at once.
    bool take(const QByteArray& frame);

private:
    void takeHead(const QByteArray& frame);
    void takeRows(const QByteArray& frame);
    void takeEnd(const QByteArray& frame);
    // Keeps the first failure and drops whatever else the reply brings.
    void fail(const std::exception_ptr& failure);

    qint64 id_;
    RecordReceiver& receiver_;
    bool begun_ = false;
    // The packet the head described, without rows: the format every block must have.
    DataPacket head_;
    qint64 rows_ = 0;
    std::exception_ptr failure_;
};
