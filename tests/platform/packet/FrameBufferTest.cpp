/*
 * Checks how a byte stream is cut into frames, each a four-byte length, high byte first, followed
 * by its payload. The tests append pieces to an in-memory device and call readFrame after each
 * one; it returns a frame once it is whole and nothing before that. Lengths of zero or above the
 * limit are refused from the header alone.
 */
#include "platform/packet/FrameBuffer.h"

#include "platform/packet/EProtocolError.h"

#include <QBuffer>
#include <QList>
#include <gtest/gtest.h>

namespace {

QByteArray framed(const QByteArray& payload)
{
    return FrameBuffer::header(payload.size(), 1024) + payload;
}

// A device the bytes arrive on bit by bit, as a socket's do.
class Arrivals {
public:
    Arrivals() { device_.open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    QIODevice& device() { return device_; }
    // Appends straight to the buffer's storage, so the read position stays where the last
    // readFrame left it.
    void arrive(const QByteArray& bytes) { device_.buffer().append(bytes); }

private:
    QBuffer device_;
};

TEST(FrameBufferTest, CutsFramesWhateverTheChunks)
{
    const QByteArray stream = framed("uno") + framed("dos dos") + framed(QByteArray(300, 'x'));
    // The stream is 322 bytes long: 7, 11 and 304 per frame. Chunks of 1 and 3 split a header, 5
    // runs from the header into the payload, and the last size brings everything at once.
    for (const int chunk : {1, 3, 5, 64, int(stream.size())}) {
        SCOPED_TRACE(chunk);
        FrameBuffer buffer(1024);
        Arrivals arrivals;
        QList<QByteArray> frames;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            arrivals.arrive(stream.mid(at, chunk));
            // One chunk may complete several frames, so reading goes on until none is left.
            while (std::optional<QByteArray> frame = buffer.readFrame(arrivals.device()))
                frames.append(*frame);
        }
        EXPECT_EQ(frames, (QList<QByteArray>{"uno", "dos dos", QByteArray(300, 'x')}));
        EXPECT_FALSE(buffer.hasPartialFrame());
        // Each frame keeps no more room than its bytes, whatever pieces it came in.
        for (const QByteArray& frame : frames)
            EXPECT_LE(frame.capacity(), frame.size() + frame.size() / 8);
    }
}

TEST(FrameBufferTest, TruncatedFrameStaysPending)
{
    FrameBuffer buffer(1024);
    Arrivals arrivals;
    // Eleven of the frame's twelve bytes arrive, leaving only the final "o" to come.
    arrivals.arrive(framed("completo").chopped(1));
    EXPECT_FALSE(buffer.readFrame(arrivals.device()));
    EXPECT_TRUE(buffer.hasPartialFrame());
    arrivals.arrive("o");
    EXPECT_EQ(buffer.readFrame(arrivals.device()), QByteArray("completo"));
}

TEST(FrameBufferTest, RefusesOversizedAndEmptyFramesOnTheirHeader)
{
    // The bytes 00 00 04 01 make 1025, one over the limit. The all-ones header must read as
    // 4294967295, which shows that the length is unsigned.
    const struct {
        QByteArray header;
        const char* expected;
    } cases[] = {
        {QByteArray("\x00\x00\x04\x01", 4), "Trama de 1025 bytes rechazada: el límite es de 1024 bytes"},
        {QByteArray("\xff\xff\xff\xff", 4), "Trama de 4294967295 bytes rechazada: el límite es de 1024 bytes"},
        {QByteArray("\x00\x00\x00\x00", 4), "Trama de 0 bytes rechazada: el límite es de 1024 bytes"},
    };
    for (const auto& c : cases) {
        FrameBuffer buffer(1024);
        Arrivals arrivals;
        arrivals.arrive(c.header + QByteArray(2000, 'x'));
        try {
            buffer.readFrame(arrivals.device());
            ADD_FAILURE() << c.expected;
        } catch (const EProtocolError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.expected));
        }
        // Of the 2004 bytes that arrived, just the four of the header have been consumed.
        EXPECT_EQ(arrivals.device().bytesAvailable(), 2000) << "nothing of the body is read";
    }
}

TEST(FrameBufferTest, HeaderRefusesPayloadOverTheLimit)
{
    // The limit itself is allowed: 1024 is accepted and 1025 throws.
    EXPECT_EQ(FrameBuffer::header(1024, 1024), QByteArray("\x00\x00\x04\x00", 4));
    EXPECT_THROW(FrameBuffer::header(1025, 1024), EProtocolError);
}

} // namespace
