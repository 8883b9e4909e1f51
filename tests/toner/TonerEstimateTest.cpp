#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "toner/TonerEstimate.h"
#include "toner/TonerHistory.h"

namespace {

constexpr long long HOUR = 3600;
constexpr long long DAY = 24 * HOUR;
// A Monday, 00:00 UTC.
constexpr long long MONDAY = 1798416000;

// A printer as the monitor sees it: its toner falls one point (or one coarse step) for every
// pagesPerPoint pages it prints, its 16-bit counter wraps, and its readings go through the
// history as the monitor keeps them.
class SimulatedPrinter {
public:
    SimulatedPrinter(int pagesPerPoint, int level, int counter, int step = 1)
        : m_pagesPerPoint(pagesPerPoint), m_fullLevel(level), m_counter(counter), m_step(step)
    {
        EXPECT_TRUE(m_history.Allocate());
    }

    // Prints and reads over whole days from now on (Run).
    void RunDays(int days, int pagesPerWorkday, int weekendPages = 0, int readingsPerHour = 1)
    {
        Run(days, pagesPerWorkday, weekendPages, readingsPerHour, true);
    }
    // The monitor does not run for days while others print as RunDays does; it starts again
    // from its history file and reads the printer once.
    void Away(int days, int pagesPerWorkday)
    {
        Run(days, pagesPerWorkday, 0, 1, false);
        static char text[TONER_HISTORY_MOST_BYTES];
        const size_t size = m_history.Compose(text, sizeof text);
        EXPECT_TRUE(m_history.Parse(text, size));
        Wait(60);
    }
    // Prints over whole days from now on: pagesPerWorkday on Monday to Friday, spread over
    // the hours from 9 to 17, readingsPerHour readings an hour when read.
    void Run(int days, int pagesPerWorkday, int weekendPages, int readingsPerHour, bool read)
    {
        for (int d = 0; d < days; ++d) {
            const bool weekend = ((m_time - MONDAY) / DAY % 7) >= 5;
            const int pages = weekend ? weekendPages : pagesPerWorkday;
            for (int h = 0; h < 24; ++h) {
                if (h >= 9 && h < 17) {
                    Print(pages / 8 + (h == 9 ? pages % 8 : 0));
                }
                for (int r = 0; r < readingsPerHour; ++r) {
                    m_time += HOUR / readingsPerHour;
                    if (read) {
                        Read();
                    }
                }
            }
        }
    }
    // One reading a minute from now with another level than the true one.
    void ReadLevel(int toner)
    {
        m_time += 60;
        m_kept += m_history.Record({m_time + m_offset, toner, m_counter}) ? 1 : 0;
    }
    // From now on every other reading has the level flicker gives it (null: none).
    void Flicker(int (*flicker)(int level)) { m_flicker = flicker; }
    // From now on, while the true level is within points above the step below the one
    // reported, every other reading reports that step below: a sensor on the edge (0: none).
    void EdgeFlicker(double points) { m_edge = points; }
    // Prints pages at once and reads.
    void PrintNow(int pages)
    {
        Print(pages);
        m_time += 60;
        Read();
    }
    // A new cartridge; read a minute later unless the monitor is not running (Away).
    void NewCartridge(int level = 100, bool read = true)
    {
        m_fullLevel = level;
        m_used = 0;
        m_time += 60;
        if (read) {
            Read();
        }
    }
    void ResetCounter()
    {
        m_counter = 0;
        m_time += 60;
        Read();
    }
    // From now on the printer's clock is this far ahead (behind, when negative) of the time.
    void SetClockOffset(long long seconds) { m_offset = seconds; }
    void Wait(long long seconds)
    {
        m_time += seconds;
        Read();
    }

    int Level() const
    {
        const int exact = m_fullLevel - static_cast<int>(m_used / m_pagesPerPoint);
        const int level = exact < 0 ? 0 : exact;
        return (level + m_step - 1) / m_step * m_step;
    }
    // Pages until the level reaches 0.
    long long TruePagesLeft() const
    {
        const long long left = static_cast<long long>(m_fullLevel) * m_pagesPerPoint - m_used;
        return left < 0 ? 0 : left;
    }
    TonerForecast Forecast() const { return m_history.Forecast(Latest(), m_time); }
    // The forecast had the latest reading reported toner.
    TonerForecast ForecastAt(int toner) const
    {
        return m_history.Forecast({m_time, toner, m_counter}, m_time);
    }
    TonerSample Latest() const { return {m_time, Level(), m_counter}; }
    const TonerHistory& History() const { return m_history; }
    long long Now() const { return m_time; }
    int Kept() const { return m_kept; }

private:
    void Print(int pages)
    {
        m_used += pages;
        m_counter = (m_counter + pages) % 65536;
    }
    void Read()
    {
        TonerSample reading = Latest();
        reading.time += m_offset;
        if (m_flicker != nullptr && (m_reads++ % 2) == 1) {
            reading.toner = m_flicker(reading.toner);
        }
        const double exact = m_fullLevel - static_cast<double>(m_used) / m_pagesPerPoint;
        if (m_edge > 0 && reading.toner >= m_step && exact - (reading.toner - m_step) <= m_edge &&
            (m_edgeReads++ % 2) == 1) {
            reading.toner -= m_step;
        }
        m_kept += m_history.Record(reading) ? 1 : 0;
    }

    int m_pagesPerPoint;
    int m_fullLevel;
    int m_counter;
    int m_step;
    long long m_used = 0;
    long long m_time = MONDAY;
    TonerHistory m_history;
    int (*m_flicker)(int level) = nullptr;
    long long m_reads = 0;
    double m_edge = 0;
    long long m_edgeReads = 0;
    int m_kept = 0;
    long long m_offset = 0;
};

struct Trace {
    const char* name;
    void (*run)(SimulatedPrinter& printer);
    int pagesPerPoint;
    int level;
    int counter;
    int step;
    // Expected: -1 not known; otherwise the value and the allowed share of error.
    long long pagesLeft;  // 0: the printer's true pages left
    double pagesTolerance;
    double pagesPerDay;  // the rate the days are expected from; 0: days not known
    double daysTolerance;
};

const Trace kTraces[] = {
    {"steady use over eight weeks",
     [](SimulatedPrinter& p) { p.RunDays(56, 140); }, 100, 80, 1000, 1, 0, 0.10, 100.0, 0.10},
    {"five points fallen at a steady rate, first reading amid a level",
     [](SimulatedPrinter& p) {
         p.PrintNow(37);
         while (p.Level() > 95) {
             p.RunDays(1, 56);
         }
     },
     100, 100, 20, 1, 0, 0.10, 40.0, 0.20},
    {"a busy week and two idle weeks after six steady ones",
     [](SimulatedPrinter& p) {
         p.RunDays(42, 70);
         p.RunDays(7, 350);
         p.RunDays(14, 0);
     },
     100, 100, 0, 1, 0, 0.10, (3 * 350.0 + 1750.0) / 28.0, 0.10},
    {"a cartridge change keeps the pages per point learned",
     [](SimulatedPrinter& p) {
         p.RunDays(35, 140);
         p.NewCartridge();
     },
     100, 60, 0, 1, 0, 0.10, 100.0, 0.10},
    {"the counter wraps from 65535 to 0",
     [](SimulatedPrinter& p) { p.RunDays(21, 700); }, 100, 100, 60000, 1, 0, 0.10, 500.0, 0.10},
    {"coarse steps of 10 points",
     [](SimulatedPrinter& p) { p.RunDays(28, 140); }, 50, 100, 0, 10, 0, 0.10, 100.0, 0.10},
    {"a counter reset amid a cartridge",
     [](SimulatedPrinter& p) {
         p.RunDays(14, 280);
         p.ResetCounter();
         p.RunDays(14, 280);
     },
     100, 100, 30000, 1, 0, 0.10, 200.0, 0.15},
    {"a cartridge taken out for a moment, the level read as 0",
     [](SimulatedPrinter& p) {
         p.RunDays(21, 280);
         const int level = p.Level();
         p.NewCartridge(0);
         p.NewCartridge(level);
         p.PrintNow(30);
     },
     100, 100, 0, 1, 0, 0.10, 200.0, 0.15},
    {"a cartridge taken out, read as 0 after pages printed at the same level",
     [](SimulatedPrinter& p) {
         p.RunDays(21, 280);
         p.PrintNow(40);  // kept: hours after the last reading kept
         p.PrintNow(40);
         p.ReadLevel(0);
         p.Wait(60);
         p.PrintNow(30);
     },
     100, 100, 0, 1, 0, 0.10, 200.0, 0.15},
    {"one wrong low reading after pages printed at the same level",
     [](SimulatedPrinter& p) {
         p.RunDays(21, 280);
         p.PrintNow(40);  // kept: hours after the last reading kept
         p.PrintNow(40);
         p.ReadLevel(3);
         p.PrintNow(20);
         p.RunDays(2, 280);
     },
     100, 100, 0, 1, 0, 0.10, 200.0, 0.15},
    {"a new cartridge after one taken out for a moment",
     [](SimulatedPrinter& p) {
         p.RunDays(21, 280);
         p.PrintNow(40);  // kept: hours after the last reading kept
         p.PrintNow(40);
         p.ReadLevel(0);
         p.Wait(60);
         p.RunDays(2, 280);
         p.NewCartridge();
     },
     100, 100, 0, 1, 0, 0.10, 200.0, 0.15},
    {"a printer never used", [](SimulatedPrinter& p) { p.RunDays(30, 0); }, 100, 100, 500, 1, -1,
     0, 0, 0},
    {"coarse steps flickering on the edge of each step",
     [](SimulatedPrinter& p) {
         p.EdgeFlicker(2);
         p.RunDays(28, 140, 0, 60);
     },
     // Four weeks from a Monday: the rate's days end with the last page, on a Friday, so
     // they hold three weekends of the four and the rate comes out a tenth high.
     50, 100, 0, 10, 0, 0.10, 100.0, 0.15},
    {"one coarse step is not yet a measure",
     [](SimulatedPrinter& p) { p.RunDays(2, 420); }, 50, 100, 0, 10, -1, 0, 0, 0},
    {"a printer that always reports 0 toner",
     [](SimulatedPrinter& p) { p.RunDays(30, 280); }, 100, 0, 0, 1, -1, 0, 0, 0},
    {"back from three weeks away while others printed",
     [](SimulatedPrinter& p) {
         p.RunDays(42, 200);
         p.Away(21, 200);
     },
     150, 100, 0, 1, 0, 0.10, 1000.0 / 7, 0.15},
    {"back from three weeks away while the printer stood idle",
     [](SimulatedPrinter& p) {
         p.RunDays(42, 200);
         p.Away(21, 0);
         p.RunDays(1, 200);
     },
     150, 100, 0, 1, 0, 0.10, 1000.0 / 7, 0.15},
    {"back from a day away while others printed",
     [](SimulatedPrinter& p) {
         p.RunDays(42, 200);
         p.Away(1, 200);
     },
     150, 100, 0, 1, 0, 0.10, 1000.0 / 7, 0.15},
    {"back from three months away while others printed",
     [](SimulatedPrinter& p) {
         p.RunDays(42, 200);
         p.Away(91, 200);
     },
     500, 100, 0, 1, 0, 0.10, 1000.0 / 7, 0.15},
    {"back from three weeks away with a new cartridge put in meanwhile",
     [](SimulatedPrinter& p) {
         p.RunDays(42, 200);
         p.Run(10, 200, 0, 1, false);
         p.NewCartridge(100, false);
         p.Away(11, 200);
     },
     150, 100, 0, 1, 0, 0.10, 1000.0 / 7, 0.15},
    {"back from three weeks away with the counter wrapped meanwhile",
     [](SimulatedPrinter& p) {
         p.RunDays(42, 200);
         p.Away(21, 200);
     },
     150, 100, 55000, 1, 0, 0.10, 1000.0 / 7, 0.15},
    {"back from three weeks away with the clock a year behind, then right",
     [](SimulatedPrinter& p) {
         p.RunDays(42, 200);
         p.SetClockOffset(-365 * DAY);
         p.Away(21, 200);
         p.SetClockOffset(0);
         p.RunDays(1, 200);
     },
     150, 100, 0, 1, 0, 0.10, 1000.0 / 7, 0.15},
    {"back from three weeks away with the clock a day ahead, then right",
     [](SimulatedPrinter& p) {
         p.RunDays(42, 200);
         p.SetClockOffset(DAY);
         p.Away(21, 200);
         p.SetClockOffset(0);
         p.RunDays(1, 200);
     },
     150, 100, 0, 1, 0, 0.10, 1000.0 / 7, 0.15},
    {"back from three idle weeks after others printed that morning",
     [](SimulatedPrinter& p) {
         p.RunDays(42, 200);
         p.Run(21, 0, 0, 1, false);
         p.Away(1, 200);
     },
     150, 100, 0, 1, 0, 0.10, 1000.0 / 7, 0.15},
    {"a printer that reports a level above 100",
     [](SimulatedPrinter& p) { p.RunDays(30, 280); }, 100, 255, 0, 1, -1, 0, 0, 0},
};

class TonerTraceTest : public ::testing::TestWithParam<Trace> {};

TEST_P(TonerTraceTest, ForecastIsWithinTolerance)
{
    const Trace& trace = GetParam();
    SimulatedPrinter printer(trace.pagesPerPoint, trace.level, trace.counter, trace.step);
    trace.run(printer);
    const TonerForecast forecast = printer.Forecast();
    if (trace.pagesLeft == -1) {
        EXPECT_EQ(forecast.pagesLeft, TONER_UNKNOWN);
        EXPECT_EQ(forecast.daysLeft, TONER_UNKNOWN);
        return;
    }
    const double truth = static_cast<double>(printer.TruePagesLeft());
    ASSERT_NE(forecast.pagesLeft, TONER_UNKNOWN);
    EXPECT_NEAR(forecast.pagesLeft, truth, truth * trace.pagesTolerance)
        << "true pages left " << truth;
    if (trace.pagesPerDay == 0) {
        EXPECT_EQ(forecast.daysLeft, TONER_UNKNOWN);
        return;
    }
    const double days = truth / trace.pagesPerDay;
    ASSERT_NE(forecast.daysLeft, TONER_UNKNOWN);
    EXPECT_NEAR(forecast.daysLeft, days, days * trace.daysTolerance + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Traces, TonerTraceTest, ::testing::ValuesIn(kTraces),
                         [](const ::testing::TestParamInfo<Trace>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

struct FlickerCase {
    const char* name;
    int (*flicker)(int level);
};

// A day of a reading every 2 s whose level flickers every other cycle keeps at most a
// handful of readings more than the same day without it, and forecasts the same.
TEST(TonerEstimateTest, FlickeringLevelKeepsAHandfulAndForecastsAsWithout)
{
    const FlickerCase cases[] = {
        {"one point up", [](int level) { return level + 1; }},
        {"one point down", [](int level) { return level - 1; }},
        {"no percentage", [](int) { return 255; }},
    };
    SimulatedPrinter steady(100, 80, 0);
    steady.RunDays(28, 280);
    const int before = steady.Kept();
    steady.RunDays(1, 280, 0, 1800);
    const int steadyKept = steady.Kept() - before;
    const TonerForecast expected = steady.Forecast();
    ASSERT_NE(expected.daysLeft, TONER_UNKNOWN);
    for (const FlickerCase& c : cases) {
        SimulatedPrinter printer(100, 80, 0);
        printer.RunDays(28, 280);
        const int kept = printer.Kept();
        printer.Flicker(c.flicker);
        printer.RunDays(1, 280, 0, 1800);
        printer.Flicker(nullptr);
        EXPECT_LE(printer.Kept() - kept, steadyKept + 3) << c.name;
        const TonerForecast forecast = printer.Forecast();
        // A level one point down may be a true fall: within the tolerance of the traces.
        EXPECT_NEAR(forecast.pagesLeft, expected.pagesLeft, expected.pagesLeft * 0.10) << c.name;
        EXPECT_NEAR(forecast.daysLeft, expected.daysLeft, expected.daysLeft * 0.10 + 1) << c.name;
    }
}

struct EdgeCase {
    const char* name;
    int pagesPerDay;  // while on the edge
    double edge;      // EdgeFlicker's points
};

// A printer of coarse steps whose sensor sits on the edge between two steps for two days, a
// reading every 2 s, keeps a handful of readings more than without the flicker, and its
// forecast does not flicker with the level: the step back reads as the step it fell to.
TEST(TonerEstimateTest, CoarseStepsOnTheEdgeKeepAHandfulAndForecastSteadily)
{
    const EdgeCase cases[] = {
        {"printing less than a point", 20, 2},
        {"idle", 0, 10},
    };
    for (const EdgeCase& c : cases) {
        int kept[2] = {};
        TonerForecast forecasts[2] = {};
        for (const bool flicker : {false, true}) {
            SimulatedPrinter printer(50, 100, 0, 10);
            printer.RunDays(21, 140);
            // To 1 point above the step below the one reported.
            while (printer.TruePagesLeft() % 500 == 0 || printer.TruePagesLeft() % 500 > 50) {
                printer.PrintNow(10);
            }
            printer.EdgeFlicker(flicker ? c.edge : 0);
            const int before = printer.Kept();
            printer.RunDays(2, c.pagesPerDay, c.pagesPerDay, 1800);
            kept[flicker] = printer.Kept() - before;
            forecasts[flicker] = printer.Forecast();
            if (flicker) {
                const int level = printer.Level();
                const TonerHistory& history = printer.History();
                EXPECT_EQ(history.Samples()[history.Count() - 1].toner, level - 10) << c.name;
                const TonerForecast up = printer.ForecastAt(level);
                const TonerForecast down = printer.ForecastAt(level - 10);
                EXPECT_EQ(up.pagesLeft, down.pagesLeft) << c.name;
                EXPECT_EQ(up.daysLeft, down.daysLeft) << c.name;
            }
        }
        EXPECT_LE(kept[1], kept[0] + 3) << c.name;
        ASSERT_NE(forecasts[0].pagesLeft, TONER_UNKNOWN) << c.name;
        // The step below seen early: one step sooner at most.
        EXPECT_NEAR(forecasts[1].pagesLeft, forecasts[0].pagesLeft, 10 * 50) << c.name;
    }
}

struct ClockCase {
    const char* name;
    void (*wrong)(SimulatedPrinter& printer);  // what the wrong clock does
    bool historyBefore;  // six steady weeks before the clock went wrong, all kept
};

// A clock wrong for a while (behind: a dead clock battery reads 2000-01-01; ahead, then put
// right) loses nothing learned before it went wrong, and once it is right again (for the
// weeks the page rate is measured over) the forecast is sound.
TEST(TonerEstimateTest, ClockWrongForAWhileLosesNothingLearned)
{
    constexpr long long YEAR_2000 = 946684800;
    const ClockCase cases[] = {
        {"behind once",
         [](SimulatedPrinter& p) {
             p.SetClockOffset(YEAR_2000 - p.Now());
             p.PrintNow(10);
         },
         true},
        {"behind for a day",
         [](SimulatedPrinter& p) {
             p.SetClockOffset(YEAR_2000 - p.Now());
             p.RunDays(1, 140);
         },
         true},
        {"ahead once, then right",
         [](SimulatedPrinter& p) {
             p.SetClockOffset(5 * 365 * DAY);
             p.PrintNow(10);
         },
         true},
        {"ahead for weeks, then right",
         [](SimulatedPrinter& p) {
             p.SetClockOffset(365 * DAY);
             p.RunDays(14, 140);
         },
         true},
        {"first reading far ahead",
         [](SimulatedPrinter& p) {
             p.SetClockOffset(5 * 365 * DAY);
             p.PrintNow(10);
         },
         false},
    };
    for (const ClockCase& c : cases) {
        SimulatedPrinter printer(100, 100, 0);
        size_t keptBefore = 0;
        if (c.historyBefore) {
            printer.RunDays(42, 140);
            keptBefore = printer.History().Count();
        }
        const TonerSample lastBefore =
            keptBefore != 0 ? printer.History().Samples()[keptBefore - 1] : TonerSample{};
        c.wrong(printer);
        printer.SetClockOffset(0);
        printer.RunDays(35, 140);

        const TonerHistory& history = printer.History();
        ASSERT_GE(history.Count(), keptBefore) << c.name;
        if (keptBefore != 0) {
            const TonerSample& kept = history.Samples()[keptBefore - 1];
            EXPECT_EQ(kept.time, lastBefore.time) << c.name;
            EXPECT_EQ(kept.pages, lastBefore.pages) << c.name;
        }
        for (size_t i = 1; i < history.Count(); ++i) {
            EXPECT_LT(history.Samples()[i - 1].time, history.Samples()[i].time) << c.name;
        }
        EXPECT_LE(history.Samples()[history.Count() - 1].time, printer.Now()) << c.name;
        const TonerForecast forecast = printer.Forecast();
        const double truth = static_cast<double>(printer.TruePagesLeft());
        EXPECT_NEAR(forecast.pagesLeft, truth, truth * 0.10) << c.name;
        EXPECT_NEAR(forecast.daysLeft, truth / 100.0, truth / 100.0 * 0.15 + 0.5) << c.name;
    }
}

TEST(TonerEstimateTest, StepBackIsOneCoarseStepToALevelTheCartridgeHad)
{
    struct Case {
        int level;
        int risenTo;
        int top;
        bool stepsBack;
    };
    const Case cases[] = {
        {60, 70, 100, true},   {60, 70, 70, true},   {60, 65, 100, true},
        {60, 70, 69, false},   // above the cartridge's highest: a new cartridge
        {60, 71, 100, false},  // more than a step
        {10, 100, 100, false}, {60, 60, 100, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepsBack(c.level, c.risenTo, c.top), c.stepsBack)
            << c.level << " -> " << c.risenTo << " top " << c.top;
    }
    // One coarse step to a level above 0 and back is no dip; a fall to 0 or further is.
    EXPECT_FALSE(ReturnsFromDip(70, 60, 70));
    EXPECT_TRUE(ReturnsFromDip(10, 0, 10));
    EXPECT_TRUE(ReturnsFromDip(75, 60, 72));
}

TEST(TonerEstimateTest, IdleWeekendDoesNotMoveTheDays)
{
    SimulatedPrinter printer(100, 100, 0);
    printer.RunDays(33, 140);  // to the Saturday 00:00 of the fifth week
    const TonerForecast friday = printer.Forecast();
    printer.Wait(2 * DAY + 8 * HOUR);  // Monday 08:00, nothing printed
    const TonerForecast monday = printer.Forecast();
    ASSERT_NE(friday.daysLeft, TONER_UNKNOWN);
    EXPECT_EQ(monday.pagesLeft, friday.pagesLeft);
    EXPECT_NEAR(monday.daysLeft, friday.daysLeft, 1);
}

// Six weeks of 200 pages each workday, three idle weeks, then printing again: the days left
// stand still through the holiday and move by no more than the printing does once it is back.
TEST(TonerEstimateTest, HolidayNeitherSwingsNorJumpsTheDays)
{
    SimulatedPrinter printer(100, 100, 0);
    printer.RunDays(42, 200);
    const TonerForecast before = printer.Forecast();
    ASSERT_NE(before.daysLeft, TONER_UNKNOWN);
    // 1000 pages a week: the truth in calendar days.
    EXPECT_NEAR(before.daysLeft, before.pagesLeft / (1000.0 / 7), 2);
    for (int day = 0; day < 21; ++day) {
        printer.RunDays(1, 0);
        EXPECT_EQ(printer.Forecast().daysLeft, before.daysLeft) << "holiday day " << day;
    }
    int last = before.daysLeft;
    for (int day = 0; day < 21; ++day) {
        printer.RunDays(1, 200);
        const TonerForecast now = printer.Forecast();
        ASSERT_NE(now.daysLeft, TONER_UNKNOWN) << "printing day " << day;
        // A workday's printing takes 1.4 days of 28 off; more than twice that is a jump.
        EXPECT_LE(std::abs(now.daysLeft - last), 3) << "printing day " << day;
        const double truth = now.pagesLeft / (1000.0 / 7);
        EXPECT_NEAR(now.daysLeft, truth, truth * 0.15 + 1) << "printing day " << day;
        last = now.daysLeft;
    }
}

// Six weeks of 1000 pages a week, three weeks in which the monitor did not run while others
// printed as much, then every day of the weeks after: the weeks away count as the printing
// time they were, so the days left stay as near the truth as those of a desk that stayed.
TEST(TonerEstimateTest, AbsenceWhileOthersPrintedCountsItsTime)
{
    SimulatedPrinter away(150, 100, 0);
    SimulatedPrinter stayed(150, 100, 0);
    away.RunDays(42, 200);
    stayed.RunDays(42, 200);
    away.Away(21, 200);
    stayed.RunDays(21, 200);
    for (int day = 0; day < 21; ++day) {
        const TonerForecast forecast = away.Forecast();
        ASSERT_NE(forecast.daysLeft, TONER_UNKNOWN) << "day " << day;
        const double truth = away.TruePagesLeft() / (1000.0 / 7);
        EXPECT_NEAR(forecast.daysLeft, truth, truth * 0.15 + 0.5) << "day " << day;
        EXPECT_NEAR(forecast.daysLeft, stayed.Forecast().daysLeft, truth * 0.15 + 0.5)
            << "day " << day;
        away.RunDays(1, 200);
        stayed.RunDays(1, 200);
    }
}

TEST(TonerEstimateTest, KnownOnceFivePointsFellAndNeverNegative)
{
    SimulatedPrinter printer(100, 100, 65000);
    while (printer.Level() > 95) {
        EXPECT_EQ(printer.Forecast().pagesLeft, TONER_UNKNOWN) << "level " << printer.Level();
        printer.PrintNow(25);
    }
    EXPECT_NE(printer.Forecast().pagesLeft, TONER_UNKNOWN);
    // Printing on past empty: the forecast stays at 0, never below.
    for (int i = 0; i < 200; ++i) {
        printer.PrintNow(100);
    }
    EXPECT_EQ(printer.Forecast().pagesLeft, 0);
}

struct CounterStep {
    int from;
    int to;
    long long seconds;
    int fromLevel;
    int toLevel;
    bool counted;
    long long pages;
};

TEST(TonerEstimateTest, PagesBetweenReadingsAcrossWrapAndReset)
{
    const CounterStep steps[] = {
        {100, 160, 60, 50, 50, true, 60},
        {65500, 20, 60, 50, 50, true, 56},       // the wrap
        {30000, 5, 2, 50, 50, false, 0},         // a reset
        {10, 30000, 2, 50, 50, false, 0},        // a jump no printer prints in 2 s
        {10, 9000, 86400, 80, 70, true, 8990},   // a day's printing while the monitor was off
        {32800, 0, 200000, 72, 72, false, 0},    // a reset over a weekend: no toner was used
        {10, 9000, 86400, 255, 255, true, 8990}, // no level to bound it: the time does
        {500, 500, 0, 50, 50, true, 0},
        {500, 400, 86400, 50, 50, false, 0},  // back by 100: no wrap could be that
    };
    for (const CounterStep& s : steps) {
        long long pages = -1;
        EXPECT_EQ(PagesBetween({0, s.fromLevel, s.from}, {s.seconds, s.toLevel, s.to}, pages),
                  s.counted)
            << s.from << " -> " << s.to;
        EXPECT_EQ(pages, s.pages) << s.from << " -> " << s.to;
    }
}

}  // namespace
