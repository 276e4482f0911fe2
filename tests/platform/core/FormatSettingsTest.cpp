#include "platform/core/Conversions.h"
#include "platform/core/FormatSettings.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A loaded module's formats are in force while it is loaded; the conversions follow them, and when
// modules end in another order than they began, the latest still loaded is the one in force.
TEST(FormatSettingsUseTest, TheLatestModuleStillLoadedHasItsFormatsInForce)
{
    FormatSettings& process = FormatSettings::instance();
    FormatSettings first;
    first.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    FormatSettings second;
    second.shortDateFormat = QStringLiteral("mm/dd/yyyy");

    auto firstUse = std::make_unique<FormatSettings::Use>(first);
    EXPECT_EQ(dateToStr(DateTime::encodeDate(2024, 6, 1)), QStringLiteral("2024-06-01"));
    auto secondUse = std::make_unique<FormatSettings::Use>(second);
    EXPECT_EQ(&FormatSettings::instance(), &second);
    firstUse.reset();
    EXPECT_EQ(dateToStr(DateTime::encodeDate(2024, 6, 1)), QStringLiteral("06/01/2024"));
    secondUse.reset();
    EXPECT_EQ(&FormatSettings::instance(), &process);
    EXPECT_EQ(dateToStr(DateTime::encodeDate(2024, 6, 1)), QStringLiteral("01/06/2024"));
}

} // namespace
