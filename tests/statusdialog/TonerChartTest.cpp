#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "statusdialog/TonerChart.h"

namespace {

constexpr long long NOW = 1798416000;
constexpr long long DAY = 86400;

std::vector<POINT> LineOf(const std::vector<TonerSample>& samples, int level)
{
    const TonerChartData data = {samples.data(), samples.size(), NOW, level, {2300, 12}};
    const RECT area = {10, 10, 310, 110};
    std::vector<POINT> points(2 * samples.size() + 3);
    points.resize(TonerChartLine(data, area, points.data(), points.size()));
    return points;
}

// Readings dated later than now (a clock that was ahead, since put right) are not drawn: the
// line is the one of the history without them.
TEST(TonerChartTest, ReadingsLaterThanNowAreNotDrawn)
{
    const std::vector<TonerSample> history = {
        {NOW - 60 * DAY, 80, 100}, {NOW - 30 * DAY, 70, 600}, {NOW - DAY, 60, 1100}};
    struct Case {
        const char* name;
        std::vector<TonerSample> later;
        int level;
    };
    const Case cases[] = {
        {"a new cartridge a day ahead", {{NOW + DAY, 100, 1200}}, 60},
        {"a year ahead, level not known now", {{NOW + 365 * DAY, 10, 9000}}, -1},
        {"two ahead", {{NOW + 1, 50, 1150}, {NOW + 2 * DAY, 100, 1300}}, 60},
    };
    for (const Case& c : cases) {
        std::vector<TonerSample> samples = history;
        samples.insert(samples.end(), c.later.begin(), c.later.end());
        const std::vector<POINT> drawn = LineOf(samples, c.level);
        const std::vector<POINT> expected = LineOf(history, c.level);
        ASSERT_EQ(drawn.size(), expected.size()) << c.name;
        ASSERT_FALSE(drawn.empty()) << c.name;
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].x, expected[i].x) << c.name << " point " << i;
            EXPECT_EQ(drawn[i].y, expected[i].y) << c.name << " point " << i;
        }
    }
}

// A line needs readings that reach back a day from now; fewer would draw a dot, and the chart
// says so in words instead.
TEST(TonerChartTest, ReadingsMakeALineWhenTheyReachBackADay)
{
    struct Case {
        const char* name;
        std::vector<TonerSample> samples;
        bool line;
    };
    const Case cases[] = {
        {"none", {}, false},
        {"one of now", {{NOW, 60, 100}}, false},
        {"a few of the last hours", {{NOW - 5 * 3600, 61, 100}, {NOW - 60, 60, 110}}, false},
        {"one of a day ago", {{NOW - DAY, 60, 100}}, true},
        {"one older than the chart", {{NOW - 200 * DAY, 60, 100}}, true},
        {"no level (above 100) a week ago, one now", {{NOW - 7 * DAY, 255, 90}, {NOW, 60, 100}},
         false},
        {"only later than now", {{NOW + 2 * DAY, 60, 100}}, false},
    };
    for (const Case& c : cases) {
        const TonerChartData data = {c.samples.data(), c.samples.size(), NOW, 60, {-1, -1}};
        EXPECT_EQ(TonerChartHasLine(data), c.line) << c.name;
    }
}

// The day the forecast reaches empty: known only with a level now and a forecast of days.
TEST(TonerChartTest, EmptyDayNeedsALevelAndDays)
{
    long long emptyAt = 0;
    EXPECT_TRUE(TonerChartEmptyAt({nullptr, 0, NOW, 40, {900, 12}}, emptyAt));
    EXPECT_EQ(emptyAt, NOW + 12 * DAY);
    EXPECT_FALSE(TonerChartEmptyAt({nullptr, 0, NOW, -1, {900, 12}}, emptyAt));
    EXPECT_FALSE(TonerChartEmptyAt({nullptr, 0, NOW, 40, {900, -1}}, emptyAt));
}

}  // namespace
