/*
 * Exercises the message channel between modules and the task administrator, and the registry
 * entries that hand over a launch. TestTaskAdministrator plays the listening side for a window
 * number, while the static calls of TaskAdministrator find it and send to it. Each test has its
 * own suite root, under which the socket lies.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/Registry.h"
#include "platform/system/TaskAdministrator.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestTaskAdministrator.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

class TaskAdministratorTest : public ::testing::Test {
protected:
    // Must stay above suiteRoot, which reads its path while being built.
    TempDir root;
    ScopedEnvironment suiteRoot{"VORLIX_ROOT", root.path().toUtf8()};
};

TEST_F(TaskAdministratorTest, MessagesReachTheAdministratorOfThatWindowOnly)
{
    TestTaskAdministrator administrator(777);
    ASSERT_EQ(TaskAdministrator::findWindow(), 777u);

    quint64 result = 0;
    EXPECT_TRUE(TaskAdministrator::sendMessage(777, TaskAdministrator::WM_USER + 5, 0x1234, 0, &result));
    EXPECT_EQ(result, 1u);
    // The return value says that somebody was listening, and result carries the answer. Window 778
    // therefore gives true with 0, and its message is missing from the list checked below.
    EXPECT_TRUE(TaskAdministrator::sendMessage(778, TaskAdministrator::WM_USER + 6, 1, 2, &result));
    EXPECT_EQ(result, 0u) << "a window that is not the administrator's answers nothing";

    const auto messages = administrator.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, 1029u);
    EXPECT_EQ(messages[0].wParam, 0x1234u);
    EXPECT_EQ(messages[0].lParam, 0u);
}

TEST_F(TaskAdministratorTest, NobodyListeningAnswersAtOnce)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(TaskAdministrator::findWindow(), 0u);
    EXPECT_FALSE(TaskAdministrator::sendMessage(777, TaskAdministrator::WM_USER + 5, 1, 0));
    EXPECT_FALSE(TaskAdministrator::sendMessage(0, TaskAdministrator::WM_USER + 5, 1, 0)) << "window 0 is nobody";
    // With no listener the calls must fail immediately, not after waiting out the timeout.
    EXPECT_LT(clock.elapsed(), TaskAdministrator::TimeoutMs);
}

TEST_F(TaskAdministratorTest, ListensUnderTheSuiteRootByWindowClass)
{
    EXPECT_EQ(TaskAdministrator::socketName(), root.path() + QStringLiteral("/run/TFrmAdmon"));
}

// The hand-off the modules read before they start: the launch number and the administrator's window
// under the program's key of the suite.
TEST_F(TaskAdministratorTest, TheHandOffIsWhereTheModulesLookForIt)
{
    TaskAdministrator::handOffLaunch(QStringLiteral("VZelvant"), 4711, 0);
    Registry registry;
    ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\VORLIX\\VZELVANT"), false));
    EXPECT_EQ(registry.readInteger(QStringLiteral("HANDLE")), 4711);
    // A window of 0 is stored as a value, so readers find the entry even when no administrator is
    // running.
    EXPECT_EQ(registry.readInteger(QStringLiteral("ADMON")), 0);
    EXPECT_THROW(TaskAdministrator::handOffLaunch(QString(), 1, 0), ERegistryException);
}

} // namespace
