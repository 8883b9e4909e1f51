#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "probe/PluginRange.h"

namespace {

// The examples of the Monitoring Plugins development guidelines, and where each alerts.
TEST(PluginRange, AlertsWhereTheGuidelinesSay)
{
    struct Case {
        const char* range;
        std::vector<double> alert;
        std::vector<double> quiet;
    };
    const Case cases[] = {
        {"10", {-1, 10.5, 11}, {0, 5, 10}},
        {"10:", {-5, 9.99}, {10, 1000}},
        {"~:10", {10.01, 11}, {-1000, 10}},
        {"10:20", {9, 21}, {10, 15, 20}},
        {"@10:20", {10, 15, 20}, {9, 21}},
        {"0.5:1.5", {0.4, 1.6}, {0.5, 1.5}},
        {"@~:0", {-3, 0}, {0.1}},
        {"-10:-2.5", {-11, -2}, {-10, -2.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        PluginRange range;
        ASSERT_TRUE(ParsePluginRange(c.range, range));
        EXPECT_STREQ(range.text, c.range);
        for (double value : c.alert) {
            EXPECT_TRUE(RangeAlerts(range, value)) << value;
        }
        for (double value : c.quiet) {
            EXPECT_FALSE(RangeAlerts(range, value)) << value;
        }
    }
    EXPECT_FALSE(RangeAlerts(PluginRange(), -1e9)) << "a range not given never alerts";
}

TEST(PluginRange, TextThatIsNoRangeIsRefusedAndLeavesTheRangeAsItWas)
{
    // Only plain decimal numbers: they go into the performance data as given. The last one is
    // longer than a range text may be.
    for (const char* text : {"", "20:10", "abc", "1:2:3", "@", "~", "10x", "x:10", "@@1:2",
                             "1e999", "nan", " 90:", "90 :", "90: ", "0x5A:", "1e2:", "~:1e2",
                             "+5", "5.", ".5", "-", "-:5", "1.2.3", "inf:", "10:\t20",
                             "12345678901234567890123456789012345678901234567890123456789012345:"}) {
        SCOPED_TRACE(text);
        PluginRange range;
        EXPECT_FALSE(ParsePluginRange(text, range));
        EXPECT_FALSE(range.given);
    }
}

}  // namespace
