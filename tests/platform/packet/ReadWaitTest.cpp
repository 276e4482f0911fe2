/*
 * Waits on a loopback socket pair until bytes can be read or the allowed time runs out, first with
 * nothing sent and then with a short text.
 */
#include "platform/packet/ReadWait.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

TEST(ReadWaitTest, SeesBytesThatArriveAndGivesUpAfterTheSpinOrTheSleep)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    ASSERT_TRUE(client.waitForConnected(5000));
    ASSERT_TRUE(listener.waitForNewConnection(5000));
    QTcpSocket* served = listener.nextPendingConnection();

    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(ReadWait::waitForBytes(*served, 0));
    EXPECT_LT(waited.elapsed(), 50) << "without a sleep, only the spin";
    EXPECT_FALSE(ReadWait::waitForBytes(*served, 60));
    // The clock still runs from before the first wait, so these 60 ms include what the spin took.
    EXPECT_GE(waited.elapsed(), 60);

    client.write("llamada");
    ASSERT_TRUE(client.waitForBytesWritten(5000));
    EXPECT_TRUE(ReadWait::waitForBytes(*served, 5000));
    EXPECT_EQ(served->readAll(), QByteArray("llamada"));
}

} // namespace
