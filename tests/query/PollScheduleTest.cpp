/*
 * Checks when a PollSchedule asks an idle printer again and which facts make it ask sooner. A
 * cycle runs BeginCycle, ShouldAsk for a printer, Result if it was asked, then EndCycle; Cycle()
 * wraps this order for one printer and Asks() repeats it every two seconds. The time is passed in,
 * so minutes of polling run without waiting, and the seed makes the spread of the asks repeatable.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "query/PollSchedule.h"

namespace {

constexpr long long CYCLE_MS = 2000;
const std::wstring kPrinter = L"10.0.0.5";

// Runs one cycle at nowMs for one printer and tells whether it was asked.
bool Cycle(PollSchedule& schedule, long long nowMs, unsigned idle,
           const PollSchedule::Facts& facts = {}, bool shown = false, bool attention = false)
{
    schedule.BeginCycle(nowMs, idle, shown);
    const bool asked = schedule.ShouldAsk(kPrinter, facts);
    // An unasked printer has no new result to report. The attention flag given here decides
    // whether the next cycle must ask again.
    if (asked) {
        schedule.Result(kPrinter, attention);
    }
    schedule.EndCycle();
    return asked;
}

// The times of the asks of cycles from fromMs (inclusive) to toMs (exclusive).
std::vector<long long> Asks(PollSchedule& schedule, long long fromMs, long long toMs,
                            unsigned idle)
{
    std::vector<long long> asks;
    for (long long t = fromMs; t < toMs; t += CYCLE_MS) {
        if (Cycle(schedule, t, idle)) {
            asks.push_back(t);
        }
    }
    return asks;
}

TEST(PollSchedule, WithoutAnIntervalEveryCycleAsks)
{
    PollSchedule schedule(1);
    EXPECT_EQ(Asks(schedule, 0, 60000, 0).size(), 30u);
}

TEST(PollSchedule, AnIdlePrinterIsAskedOnceInEachIntervalAfterTheFirstCycle)
{
    for (std::uint64_t seed : {1u, 2u, 99u}) {
        PollSchedule schedule(seed);
        const std::vector<long long> asks = Asks(schedule, 0, 600000, 30);
        ASSERT_GE(asks.size(), 2u);
        EXPECT_EQ(asks[0], 0) << "the first cycle asks";
        // 20 windows of 30 s in 600 s, plus the first cycle's ask.
        EXPECT_GE(asks.size(), 20u);
        EXPECT_LE(asks.size(), 21u);
        // The loop starts at 2 because the gap after the first cycle's ask depends on where the
        // seed places the printer's window. Later gaps may differ from 30 s by one cycle, so 28 to
        // 32 s pass.
        for (size_t i = 2; i < asks.size(); ++i) {
            EXPECT_GE(asks[i] - asks[i - 1], 30000 - CYCLE_MS) << "seed " << seed;
            EXPECT_LE(asks[i] - asks[i - 1], 30000 + CYCLE_MS) << "seed " << seed;
        }
    }
}

TEST(PollSchedule, DesksStartedTogetherAskAtDifferentTimes)
{
    std::set<long long> firstIdleAsk;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        PollSchedule schedule(seed * 7919);
        const std::vector<long long> asks = Asks(schedule, 0, 260000, 120);
        ASSERT_GE(asks.size(), 2u);
        firstIdleAsk.insert(asks[1]);
    }
    // 60 desks over 60 cycles of 2 s: together they would share one.
    EXPECT_GE(firstIdleAsk.size(), 25u);
}

TEST(PollSchedule, EachReasonToAskMakesTheCycleAskAtOnce)
{
    struct Case {
        const char* reason;
        PollSchedule::Facts facts;
        bool shown;
    };
    const Case cases[] = {
        {"job of this computer", {true, false, false}, false},
        {"status window open", {false, true, false}, false},
        {"queue without an answer", {false, false, true}, false},
        {"monitor window shown", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        PollSchedule schedule(5);
        // The second cycle is refused under the 300 s interval, so the eight asks from 4000 to
        // 18000 ms can only come from the reason under test.
        ASSERT_TRUE(Cycle(schedule, 0, 300));
        ASSERT_FALSE(Cycle(schedule, CYCLE_MS, 300));
        for (long long t = 2 * CYCLE_MS; t < 10 * CYCLE_MS; t += CYCLE_MS) {
            EXPECT_TRUE(Cycle(schedule, t, 300, c.facts, c.shown)) << t;
        }
    }
}

TEST(PollSchedule, AJobIsFollowedForOneCycleAfterItLeftTheQueue)
{
    PollSchedule schedule(5);
    Cycle(schedule, 0, 300);
    EXPECT_TRUE(Cycle(schedule, 2000, 300, {true, false, false}));
    EXPECT_TRUE(Cycle(schedule, 4000, 300)) << "the cycle after the job";
    EXPECT_FALSE(Cycle(schedule, 6000, 300));
}

TEST(PollSchedule, AfterAnyAskTheNextIdleAskWaitsAWholeIntervalLessTheSlack)
{
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        PollSchedule schedule(seed);
        Cycle(schedule, 0, 120);
        // A job at a time that falls anywhere in the printer's window.
        const long long jobMs = 40000 + static_cast<long long>(seed) * 6000;
        ASSERT_TRUE(Cycle(schedule, jobMs, 120, {true, false, false}));
        ASSERT_TRUE(Cycle(schedule, jobMs + CYCLE_MS, 120));
        const std::vector<long long> asks = Asks(schedule, jobMs + 2 * CYCLE_MS, 600000, 120);
        ASSERT_FALSE(asks.empty());
        EXPECT_GE(asks[0] - (jobMs + CYCLE_MS), 110000) << "seed " << seed;
        EXPECT_LE(asks[0] - (jobMs + CYCLE_MS), 240000 + CYCLE_MS) << "seed " << seed;
    }
}

TEST(PollSchedule, AResultThatNeedsAttentionIsFollowedUntilItHasCleared)
{
    PollSchedule schedule(5);
    EXPECT_TRUE(Cycle(schedule, 0, 300, {}, false, true));
    EXPECT_TRUE(Cycle(schedule, 2000, 300, {}, false, true));
    // The result of the cycle before still needed attention, so this cycle asks; its own clear
    // result lets the next one rest.
    EXPECT_TRUE(Cycle(schedule, 4000, 300, {}, false, false)) << "asked to learn it cleared";
    EXPECT_FALSE(Cycle(schedule, 6000, 300));
}

TEST(PollSchedule, AQueueSharingThePrinterMakesAnyOfThemNeedIt)
{
    PollSchedule schedule(5);
    // The two spellings differ only in case and must share one entry in the schedule.
    const std::wstring upper = L"PRINTER.LOCAL";
    const std::wstring lower = L"printer.local";
    schedule.BeginCycle(0, 300, false);
    EXPECT_TRUE(schedule.ShouldAsk(upper, {}));
    EXPECT_TRUE(schedule.ShouldAsk(lower, {})) << "the same printer, asked once for both";
    schedule.Result(lower, true);
    // A clear result from one queue must not wipe out the attention that another queue of the same
    // printer reported in this cycle.
    schedule.Result(upper, false);
    schedule.EndCycle();
    schedule.BeginCycle(2000, 300, false);
    EXPECT_TRUE(schedule.ShouldAsk(lower, {})) << "one queue's result needed attention";
    schedule.Result(lower, false);
    schedule.EndCycle();
    schedule.BeginCycle(4000, 300, false);
    EXPECT_FALSE(schedule.ShouldAsk(upper, {}));
    schedule.EndCycle();
}

TEST(PollSchedule, APrinterBackInTheListIsAskedAtOnce)
{
    PollSchedule schedule(5);
    Cycle(schedule, 0, 300);
    EXPECT_FALSE(Cycle(schedule, 2000, 300));
    // A printer not named between BeginCycle and EndCycle is forgotten, so its return is treated
    // like a first cycle.
    schedule.BeginCycle(4000, 300, false);
    schedule.EndCycle();  // a cycle whose list did not name it
    EXPECT_TRUE(Cycle(schedule, 6000, 300));
}

TEST(PollSchedule, TheIntervalIsReadAnewEachCycle)
{
    PollSchedule schedule(5);
    Cycle(schedule, 0, 300);
    EXPECT_FALSE(Cycle(schedule, 2000, 300));
    EXPECT_TRUE(Cycle(schedule, 4000, 0)) << "set back to every cycle";
    EXPECT_FALSE(Cycle(schedule, 6000, 300));
}

TEST(PollSchedule, AClockThatWentBackAsksRatherThanWaitingForItsPast)
{
    PollSchedule schedule(5);
    Cycle(schedule, 1000000, 300);
    // The last ask lies at 1000000 ms, far ahead of the new time. The ask made here becomes the
    // new reference, which is why 4000 is idle again.
    EXPECT_TRUE(Cycle(schedule, 2000, 300));
    EXPECT_FALSE(Cycle(schedule, 4000, 300));
}

}  // namespace
