#include "platform/packet/FrameBuffer.h"

#include "platform/packet/EProtocolError.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

QByteArray framed(const QByteArray& payload)
{
    return FrameBuffer::header(payload.size(), 1024) + payload;
}

TEST(FrameBufferTest, CutsFramesWhateverTheChunks)
{
    const QByteArray stream = framed("uno") + framed("dos dos") + framed(QByteArray(300, 'x'));
    for (const int chunk : {1, 3, 5, 64, int(stream.size())}) {
        SCOPED_TRACE(chunk);
        FrameBuffer buffer(1024);
        QList<QByteArray> frames;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            buffer.append(stream.mid(at, chunk));
            while (std::optional<QByteArray> frame = buffer.takeFrame())
                frames.append(*frame);
        }
        EXPECT_EQ(frames, (QList<QByteArray>{"uno", "dos dos", QByteArray(300, 'x')}));
        EXPECT_FALSE(buffer.hasPartialFrame());
    }
}

TEST(FrameBufferTest, TruncatedFrameStaysPending)
{
    FrameBuffer buffer(1024);
    buffer.append(framed("completo").chopped(1));
    EXPECT_FALSE(buffer.takeFrame());
    EXPECT_TRUE(buffer.hasPartialFrame());
}

TEST(FrameBufferTest, RefusesOversizedAndEmptyFramesOnTheirHeader)
{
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
        buffer.append(c.header);
        try {
            buffer.takeFrame();
            ADD_FAILURE() << c.expected;
        } catch (const EProtocolError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.expected));
        }
    }
}

TEST(FrameBufferTest, HeaderRefusesPayloadOverTheLimit)
{
    EXPECT_EQ(FrameBuffer::header(1024, 1024), QByteArray("\x00\x00\x04\x00", 4));
    EXPECT_THROW(FrameBuffer::header(1025, 1024), EProtocolError);
}

} // namespace
