#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "toner/TonerHistory.h"

namespace {

constexpr long long START = 1798416000;

class TonerHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(history.Allocate()); }

    std::string Composed() const
    {
        std::unique_ptr<char[]> text(new char[TONER_HISTORY_MOST_BYTES]);
        const size_t size = history.Compose(text.get(), TONER_HISTORY_MOST_BYTES);
        return std::string(text.get(), size);
    }

    TonerHistory history;
};

TEST_F(TonerHistoryTest, KeepsOnlyReadingsThatTellSomethingNew)
{
    struct Step {
        long long seconds;  // after the start
        int toner;
        int pages;
        bool kept;
    };
    const Step steps[] = {
        {0, 80, 100, true},            // the first
        {2, 80, 100, false},           // nothing changed
        {4, 80, 105, false},           // pages, but the last kept one is recent
        {6, 79, 110, true},            // the level dropped
        {6 + 4 * 3600, 79, 110, false},  // hours later, nothing printed
        {6 + 4 * 3600, 79, 111, true},   // hours later, printed
        {6 + 4 * 3600 + 2, 79, 3, true},  // the counter went back: a reset
    };
    for (const Step& s : steps) {
        EXPECT_EQ(history.Record({START + s.seconds, s.toner, s.pages}), s.kept)
            << s.seconds << " " << s.toner << " " << s.pages;
    }
    EXPECT_EQ(history.Count(), 4u);
}

// The history stays in time order: a file of readings out of order (not written so by this
// version) drops those later than an older one; Record sets an older reading aside while the
// readings later than it are more than one and span longer than the older ones seen since.
TEST_F(TonerHistoryTest, ClockPutRightKeepsTimeOrder)
{
    struct Case {
        const char* name;
        long long times[4];  // after the start
        size_t count;        // read from a file
        size_t recorded;     // kept by Record
        int recordedLast;    // the index of Record's last reading
    };
    const Case cases[] = {
        {"first reading years ahead", {5LL * 365 * 86400, 0, 60, 120}, 3, 3, 3},
        {"clock set back amid", {0, 7200, 14400, 3600}, 2, 3, 2},
        {"one reading ahead, then right", {0, 3600, 5LL * 365 * 86400, 7200}, 3, 3, 3},
        {"in order", {0, 60, 120, 180}, 4, 4, 3},
    };
    for (const Case& c : cases) {
        TonerHistory fromRecord;
        ASSERT_TRUE(fromRecord.Allocate());
        std::string body = "vq7100 toner history 1\n";
        for (int i = 0; i < 4; ++i) {
            fromRecord.Record({START + c.times[i], 90 - i, 100 * i});
            body += std::to_string(START + c.times[i]) + " " + std::to_string(90 - i) + " " +
                    std::to_string(100 * i) + "\n";
        }
        uint32_t hash = 2166136261u;
        for (const char ch : body) {
            hash = (hash ^ static_cast<unsigned char>(ch)) * 16777619u;
        }
        char end[32];
        std::snprintf(end, sizeof end, "end 4 %08x\n", static_cast<unsigned>(hash));
        const std::string text = body + end;
        TonerHistory fromFile;
        ASSERT_TRUE(fromFile.Allocate());
        ASSERT_TRUE(fromFile.Parse(text.data(), text.size())) << c.name;
        ASSERT_EQ(fromFile.Count(), c.count) << c.name;
        EXPECT_EQ(fromFile.Samples()[c.count - 1].time, START + c.times[3]) << c.name;
        ASSERT_EQ(fromRecord.Count(), c.recorded) << c.name;
        EXPECT_EQ(fromRecord.Samples()[c.recorded - 1].time, START + c.times[c.recordedLast])
            << c.name;
        for (const TonerHistory* h : {&fromRecord, &fromFile}) {
            for (size_t i = 1; i < h->Count(); ++i) {
                EXPECT_LT(h->Samples()[i - 1].time, h->Samples()[i].time) << c.name;
            }
        }
    }
}

TEST_F(TonerHistoryTest, TextReadsBackAsWritten)
{
    history.Record({START, 100, 65535});
    history.Record({START + 60, 99, 0});
    history.Record({99999999999, 0, 7});
    const std::string text = Composed();

    TonerHistory read;
    ASSERT_TRUE(read.Allocate());
    ASSERT_TRUE(read.Parse(text.data(), text.size())) << text;
    ASSERT_EQ(read.Count(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.Samples()[i].time, history.Samples()[i].time);
        EXPECT_EQ(read.Samples()[i].toner, history.Samples()[i].toner);
        EXPECT_EQ(read.Samples()[i].pages, history.Samples()[i].pages);
    }
}

TEST_F(TonerHistoryTest, SpoiltTextIsNotReadAtAll)
{
    history.Record({START, 100, 10});
    history.Record({START + 60, 99, 110});
    const std::string good = Composed();
    const size_t secondLine = good.find('\n') + 1;
    std::string changedDigit = good;
    changedDigit[secondLine + 3] = changedDigit[secondLine + 3] == '1' ? '2' : '1';
    std::string extraLine = good;
    extraLine.insert(secondLine, "1798416000 50 50\n");
    std::string paddedCount = good;
    paddedCount.insert(good.rfind("end ") + 4, "0");

    const std::string spoilt[] = {
        "",
        good.substr(0, good.size() - 1),        // cut short, last line feed missing
        good.substr(0, good.size() / 2),        // cut short amid a line
        changedDigit,                           // the checksum no longer matches
        extraLine,                              // the count no longer matches
        paddedCount,                            // a count never written that way
        good + "x",                             // something after the end
        "vq7100 toner history 2" + good.substr(good.find('\n')),  // another format
        std::string(good.size(), '\0'),         // a file of zeros after a crash
        good.substr(0, secondLine) + "-5 50 50\n" + good.substr(secondLine),
    };
    for (const std::string& text : spoilt) {
        TonerHistory read;
        ASSERT_TRUE(read.Allocate());
        EXPECT_FALSE(read.Parse(text.data(), text.size())) << text;
        EXPECT_EQ(read.Count(), 0u);
    }
}

// Three years of a busy printer, read every cycle: the history stays within its bound and
// still knows every cartridge it saw.
TEST_F(TonerHistoryTest, StaysBoundedAndKeepsCartridgeChanges)
{
    int counter = 0;
    int level = 100;
    int cartridges = 1;
    for (long long hour = 0; hour < 3 * 365 * 24; ++hour) {
        counter = (counter + 25) % 65536;
        if (hour % 4 == 0) {
            --level;
        }
        if (level < 5) {
            level = 100;
            ++cartridges;
        }
        history.Record({START + hour * 3600, level, counter});
    }
    EXPECT_LE(history.Count(), TONER_HISTORY_CAPACITY);
    EXPECT_LE(Composed().size(), TONER_HISTORY_MOST_BYTES);
    int starts = 1;
    for (size_t i = 1; i < history.Count(); ++i) {
        starts += history.Samples()[i].toner >= history.Samples()[i - 1].toner + 10 ? 1 : 0;
    }
    EXPECT_EQ(starts, cartridges);
    // The newest readings are all there: one for each drop of the level.
    EXPECT_EQ(history.Samples()[history.Count() - 1].time, START + (3 * 365 * 24 - 4) * 3600);
}

}  // namespace
