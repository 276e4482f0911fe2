#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

class QIODevice;

// Cuts a byte stream into frames: each frame is a 4-byte big-endian length followed by that many
// bytes. The length is checked against the limit as soon as it has arrived, so an oversized frame
// is refused before its body is read into memory. A frame's bytes go straight from the device into
// a buffer of its own, which grows only with the bytes that arrive, never with the length a peer
// announces, and which the frame takes with it: nothing of a large frame stays behind.
class FrameBuffer {
public:
    static constexpr qsizetype HeaderSize = 4;

    explicit FrameBuffer(qsizetype limit);

    // The length that goes in front of a payload of this size; raises EProtocolError when the
    // payload exceeds the limit.
    static QByteArray header(qsizetype payloadSize, qsizetype limit);

    qsizetype limit() const { return limit_; }
    // Applies to the frames not yet read whole, also to one whose header has already arrived.
    void setLimit(qsizetype limit) { limit_ = limit; }
    // Reads what the device holds of the frame under way, and nothing past its end; the payload once
    // it is whole, nothing while it is still arriving. Raises EProtocolError when the announced
    // length exceeds the limit or is zero.
    std::optional<QByteArray> readFrame(QIODevice& device);
    // Part of a frame has arrived and the rest has not.
    bool hasPartialFrame() const { return headerRead_ > 0; }

private:
    void checkSize() const;

    qsizetype limit_;
    char header_[HeaderSize] = {};
    qsizetype headerRead_ = 0;
    QByteArray payload_;
};
