#pragma once

#include "platform/core/FormatSettings.h"

#include <gtest/gtest.h>

// The formats are process-wide: every case starts and ends with the defaults, whatever it changed.
class ProcessFormatsTest : public ::testing::Test {
protected:
    void SetUp() override { FormatSettings::instance().reset(); }
    void TearDown() override { FormatSettings::instance().reset(); }
    static FormatSettings& settings() { return FormatSettings::instance(); }
};
