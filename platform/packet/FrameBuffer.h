#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// Cuts a byte stream into frames: each frame is a 4-byte big-endian length followed by that many
// bytes. The length is checked against the limit as soon as it has arrived, so an oversized frame
// is refused before its body is read into memory; the buffer grows only with the bytes that arrive,
// never with the length a peer announces.
class FrameBuffer {
public:
    static constexpr qsizetype HeaderSize = 4;

    explicit FrameBuffer(qsizetype limit);

    // The length that goes in front of a payload of this size; raises EProtocolError when the
    // payload exceeds the limit. The payload itself follows as it is, so a large one is not copied.
    static QByteArray header(qsizetype payloadSize, qsizetype limit);

    qsizetype limit() const { return limit_; }
    // Applies to the frames not yet taken, also to one whose header has already arrived.
    void setLimit(qsizetype limit) { limit_ = limit; }
    void append(const QByteArray& bytes);
    // The next complete payload, or nothing while it is still arriving. Raises EProtocolError when
    // the announced length exceeds the limit or is zero.
    std::optional<QByteArray> takeFrame();
    // Part of a frame has arrived and the rest has not.
    bool hasPartialFrame() const { return !buffer_.isEmpty(); }

private:
    qsizetype limit_;
    QByteArray buffer_;
};
