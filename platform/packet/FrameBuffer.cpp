/*
 * Reassembles length-prefixed frames from a device that may deliver them in pieces. headerRead_
 * and payload_ carry the progress from one readFrame call to the next, so a caller simply calls
 * again when more bytes arrive. A call returns at most one frame; after a whole one the state is
 * back at the start and the next call begins with a new header.
 */
#include "platform/packet/FrameBuffer.h"

#include "platform/packet/EProtocolError.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <limits>

namespace {

[[noreturn]] void refuseSize(qint64 size, qsizetype limit)
{
    throw EProtocolError(
        QStringLiteral("Trama de %1 bytes rechazada: el límite es de %2 bytes").arg(size).arg(qint64(limit)));
}

} // namespace

FrameBuffer::FrameBuffer(qsizetype limit) : limit_(limit) {}

QByteArray FrameBuffer::header(qsizetype payloadSize, qsizetype limit)
{
    // The second bound is the length field itself: four bytes cannot express more, whatever limit
    // the caller sets.
    if (payloadSize > limit || payloadSize > qsizetype(std::numeric_limits<quint32>::max()))
        refuseSize(payloadSize, limit);
    QByteArray header(HeaderSize, Qt::Uninitialized);
    // A payload of 300 bytes gives the header bytes 00 00 01 2C.
    qToBigEndian(quint32(payloadSize), header.data());
    return header;
}

void FrameBuffer::checkSize() const
{
    const quint32 size = qFromBigEndian<quint32>(header_);
    if (size == 0 || qint64(size) > qint64(limit_))
        refuseSize(size, limit_);
}

std::optional<QByteArray> FrameBuffer::readFrame(QIODevice& device)
{
    if (headerRead_ < HeaderSize) {
        const qint64 read = device.read(header_ + headerRead_, HeaderSize - headerRead_);
        if (read > 0)
            headerRead_ += qsizetype(read);
        if (headerRead_ < HeaderSize)
            return std::nullopt;
    }
    // Checked on each call, so that a changed limit also governs the frame under way. After a
    // refusal the header stays in place, and the next call judges the same length again.
    checkSize();
    const qsizetype size = qsizetype(qFromBigEndian<quint32>(header_));
    const qsizetype have = payload_.size();
    // Capped at what this frame still lacks, which leaves the next frame in the device: with 600
    // of 1000 bytes held and 900 waiting, 400 are taken.
    const qsizetype arriving = std::min<qsizetype>(qsizetype(device.bytesAvailable()), size - have);
    if (arriving > 0) {
        payload_.resize(have + arriving);
        const qint64 read = device.read(payload_.data() + have, arriving);
        // The read may bring fewer bytes than asked or report -1; the buffer is cut back to what
        // really came, since its size is the measure of progress.
        payload_.resize(have + std::max<qsizetype>(0, qsizetype(read)));
    }
    if (payload_.size() < size)
        return std::nullopt;
    headerRead_ = 0;
    // Grown piecemeal, the buffer may hold much more than the frame that keeps it.
    if (payload_.capacity() > payload_.size() + payload_.size() / 8)
        payload_.squeeze();
    return std::exchange(payload_, QByteArray());
}
