#include "platform/packet/FrameBuffer.h"

#include "platform/packet/EProtocolError.h"

#include <QtEndian>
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
    if (payloadSize > limit || payloadSize > qsizetype(std::numeric_limits<quint32>::max()))
        refuseSize(payloadSize, limit);
    QByteArray header(HeaderSize, Qt::Uninitialized);
    qToBigEndian(quint32(payloadSize), header.data());
    return header;
}

void FrameBuffer::append(const QByteArray& bytes)
{
    buffer_.append(bytes);
}

std::optional<QByteArray> FrameBuffer::takeFrame()
{
    if (buffer_.size() < HeaderSize)
        return std::nullopt;
    const quint32 size = qFromBigEndian<quint32>(buffer_.constData());
    if (size == 0 || qint64(size) > qint64(limit_))
        refuseSize(size, limit_);
    const qsizetype total = HeaderSize + qsizetype(size);
    if (buffer_.size() < total)
        return std::nullopt;
    QByteArray payload = buffer_.mid(HeaderSize, size);
    buffer_.remove(0, total);
    return payload;
}
