#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/ScriptedResponder.h"

#include <gtest/gtest.h>

// An application with a scripted user whose every departure from the script fails the test.
class StrictScripts : public ::testing::Test {
protected:
    StrictScripts()
    {
        const auto failTest = [](const QString& message) { ADD_FAILURE() << message.toStdString(); };
        responder.setOnFailure(failTest);
        runner.setOnFailure(failTest);
        application.setTitle(QStringLiteral("Designaciones"));
    }

    Application application;
    ScriptedResponder responder;
    ScriptedModalRunner runner;
};
