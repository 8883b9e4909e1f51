#include "toner/TonerEstimate.h"

#include <algorithm>

namespace {

constexpr long long COUNTER_SPAN = 65536;
// Far above what this family prints; a counter step beyond it is a reset, not printing.
constexpr long long MOST_PAGES_PER_SECOND = 2;
constexpr long long PAGES_ALWAYS_POSSIBLE = 100;
// Beyond half the counter a step cannot be told from a step back.
constexpr long long MOST_PAGES_PER_STEP = COUNTER_SPAN / 2 - 1;
// The toner bounds a step too: no cartridge of this family lasts 500 pages a point, and a
// printer that reports in coarse steps may print ten points' worth without a change.
constexpr long long MOST_PAGES_PER_POINT = 500;
constexpr long long POINTS_UNSEEN = 10;

// Drops spanning this many points measure a cartridge well; fewer, with a fall of at least
// FALL_FROM_FIRST points since its first reading, still give a rougher measure.
constexpr int MEASURED_SPAN = 4;
constexpr int FALL_FROM_FIRST = 5;
constexpr int DROPS_FROM_FIRST = 2;

constexpr long long SECONDS_PER_DAY = 86400;
constexpr long long SECONDS_PER_WEEK = 7 * SECONDS_PER_DAY;
constexpr int RATE_DAYS = 28;
constexpr int DAYS_LOOKED_BACK = 91;
constexpr int LONGEST_IDLE_RUN = 7;
// A shorter history says too little of how much the printer prints.
constexpr long long SHORTEST_RATE_SPAN = SECONDS_PER_DAY;
// Forecasts beyond these are no forecasts: a cartridge of this family lasts far fewer pages,
// and nobody orders toner for the next decade.
constexpr long long MOST_PAGES = 1000000;
constexpr int MOST_DAYS = 3650;

bool IsLevel(int toner)
{
    return toner >= 0 && toner <= 100;
}

// Pages and points that one stretch of readings used.
struct Measure {
    long long pages = 0;
    long long points = 0;
};

// The readings since a cartridge change or a reset, with the drops of its level.
class Stretch {
public:
    // top: the highest level the cartridge had before the stretch (a reset amid it).
    Stretch(int level, int top) : m_firstLevel(level), m_level(level), m_top(std::max(level, top))
    {
    }

    void Add(int level, long long pages)
    {
        m_pages += pages;
        m_top = std::max(m_top, level);
        // A rise smaller than a cartridge change: the printer is between two levels.
        if (level > m_level) {
            return;
        }
        // A fall of many points with no page printed is no use of toner: a printer that
        // reports 0 while its cartridge is out, or a reading gone wrong for a moment.
        const bool dip = m_level - level >= CARTRIDGE_CHANGE_RISE && pages == 0;
        if (level < m_level && !dip) {
            if (m_drops == 0) {
                m_firstDropLevel = level;
                m_firstDropPages = m_pages;
            }
            ++m_drops;
            m_lastDropLevel = level;
            m_lastDropPages = m_pages;
        }
        if (level != m_level) {
            m_levelStartPages = m_pages;
        }
        m_level = level;
    }

    // False when the stretch has not measured its pages per point yet.
    bool Measured(Measure& measure) const
    {
        if (m_drops == 0) {
            return false;
        }
        const long long span = m_firstDropLevel - m_lastDropLevel;
        if (span >= MEASURED_SPAN && m_lastDropPages > m_firstDropPages) {
            measure = {m_lastDropPages - m_firstDropPages, span};
            return true;
        }
        const long long fall = m_firstLevel - m_lastDropLevel;
        if (fall >= FALL_FROM_FIRST && m_drops >= DROPS_FROM_FIRST && m_lastDropPages > 0) {
            measure = {m_lastDropPages, fall};
            return true;
        }
        return false;
    }

    int Level() const { return m_level; }
    int Top() const { return m_top; }
    long long PagesAtLevel() const { return m_pages - m_levelStartPages; }

private:
    int m_firstLevel;
    int m_level;
    int m_top;
    long long m_pages = 0;
    long long m_levelStartPages = 0;
    int m_drops = 0;
    int m_firstDropLevel = 0;
    long long m_firstDropPages = 0;
    int m_lastDropLevel = 0;
    long long m_lastDropPages = 0;
};

// Pages left at the latest reading, or TONER_UNKNOWN.
long long PagesLeft(const TonerSample* samples, size_t count)
{
    size_t first = 0;
    while (first < count && !IsLevel(samples[first].toner)) {
        ++first;
    }
    if (first == count || !IsLevel(samples[count - 1].toner)) {
        return TONER_UNKNOWN;
    }
    Measure learned;
    Stretch stretch(samples[first].toner, samples[first].toner);
    const auto close = [&] {
        Measure measure;
        if (stretch.Measured(measure)) {
            learned.pages += measure.pages;
            learned.points += measure.points;
        }
    };
    const TonerSample* previous = &samples[first];
    // The stretch as it was before its last fall of many points at once, and the reading then.
    Stretch beforeFall = stretch;
    const TonerSample* fallFrom = nullptr;
    for (size_t i = first + 1; i < count; ++i) {
        const TonerSample& sample = samples[i];
        if (!IsLevel(sample.toner)) {
            continue;
        }
        if (fallFrom != nullptr &&
            ReturnsFromDip(beforeFall.Level(), stretch.Level(), sample.toner)) {
            stretch = beforeFall;
            previous = fallFrom;
            fallFrom = nullptr;
        }
        if (sample.toner + CARTRIDGE_CHANGE_RISE <= stretch.Level()) {
            beforeFall = stretch;
            fallFrom = previous;
        }
        long long pages = 0;
        const bool counted = PagesBetween(*previous, sample, pages);
        previous = &sample;
        const bool newCartridge = sample.toner >= stretch.Level() + CARTRIDGE_CHANGE_RISE &&
                                  !StepsBack(stretch.Level(), sample.toner, stretch.Top());
        if (!counted || newCartridge) {
            close();
            stretch = Stretch(sample.toner, newCartridge ? sample.toner : stretch.Top());
            fallFrom = nullptr;
            continue;
        }
        stretch.Add(sample.toner, pages);
    }
    Measure measure;
    if (!stretch.Measured(measure)) {
        if (learned.points == 0) {
            return TONER_UNKNOWN;
        }
        measure = learned;
    }
    const long long left = (measure.pages * stretch.Level() + measure.points / 2) / measure.points -
                           stretch.PagesAtLevel();
    if (left > MOST_PAGES) {
        return TONER_UNKNOWN;
    }
    return left < 0 ? 0 : left;
}

// Spreads the pages of each step between two readings over the days it spans, in proportion
// to its time in each (printed, indexed by days back from lastPrinted): a gap in the readings
// in which the counter advanced (the monitor did not run for weeks while others printed) is
// printing time, not idle time, so its pages never come without its time. A step of no time
// counts on the day of its reading.
//
// A gap longer than the longest idle run may also have been a holiday after which others
// printed before this monitor ran again: with pace (pages a second the printer kept outside
// such gaps) known, its pages are spread over no more than the time they take at that pace,
// up to its end, and the rest of it is idle time. A pace below 0 leaves those gaps out, pages
// and time (to measure that pace); 0: none known, the whole gap is printing time.
void SpreadPages(const TonerSample* samples, size_t count, long long lastPrinted, double pace,
                 double* printed)
{
    const long long window = DAYS_LOOKED_BACK * SECONDS_PER_DAY;
    for (size_t i = 1; i < count; ++i) {
        long long step = 0;
        long long from = samples[i - 1].time;
        const long long to = samples[i].time;
        if (to > lastPrinted || lastPrinted - to >= window ||
            !PagesBetween(samples[i - 1], samples[i], step) || step == 0) {
            continue;
        }
        if (to - from > LONGEST_IDLE_RUN * SECONDS_PER_DAY && pace != 0) {
            if (pace < 0) {
                continue;
            }
            from = std::max(from, to - static_cast<long long>(static_cast<double>(step) / pace));
        }
        if (to <= from) {
            printed[(lastPrinted - to) / SECONDS_PER_DAY] += static_cast<double>(step);
            continue;
        }
        const long long last = std::min((lastPrinted - from) / SECONDS_PER_DAY,
                                         static_cast<long long>(DAYS_LOOKED_BACK - 1));
        for (long long day = (lastPrinted - to) / SECONDS_PER_DAY; day <= last; ++day) {
            const long long end = lastPrinted - day * SECONDS_PER_DAY;
            const long long overlap =
                std::min(to, end) - std::max(from, end - SECONDS_PER_DAY);
            if (overlap > 0) {
                printed[day] += static_cast<double>(step) * overlap / (to - from);
            }
        }
    }
}

// Pages a day over the last four weeks of the printer's pace, as pages and seconds; false
// when the history is too short or shows no printing in the weeks looked back. The days
// count back from the last reading that found pages printed, not from now, so idle days after
// it (a weekend, a holiday) move nothing until the printer prints again. The pages of a step
// are spread over the time between its readings (SpreadPages, with pace as it takes it). Idle
// runs of up to a week (a weekend, a quiet week) are part of the pace; longer ones (a holiday,
// known as one because a reading during it or at its end found the counter where it was, or
// left by the pace in a gap of the readings) are left out, so that neither the holiday nor the
// days around it swing the days left.
bool RateOfDays(const TonerSample* samples, size_t count, long long lastPrinted, double pace,
                double& pages, long long& seconds)
{
    pages = 0;
    seconds = 0;
    double printed[DAYS_LOOKED_BACK] = {};
    SpreadPages(samples, count, lastPrinted, pace, printed);
    const long long start = samples[0].time;
    int days = 0;
    int idleRun = 0;
    for (int day = 0; day < DAYS_LOOKED_BACK && days < RATE_DAYS; ++day) {
        const long long end = lastPrinted - day * SECONDS_PER_DAY;
        if (end <= start) {
            break;
        }
        if (printed[day] == 0) {
            ++idleRun;
            continue;
        }
        if (idleRun <= LONGEST_IDLE_RUN) {
            days += idleRun;
            seconds += idleRun * SECONDS_PER_DAY;
        }
        idleRun = 0;
        const long long begin = end - SECONDS_PER_DAY;
        pages += printed[day];
        seconds += end - (begin > start ? begin : start);
        ++days;
    }
    return pages > 0 && seconds >= SHORTEST_RATE_SPAN;
}

// The page rate at now (RateOfDays), counted back from the last reading that found pages
// printed; false when there is none in the weeks looked back.
bool PageRate(const TonerSample* samples, size_t count, long long now, double& pages,
              long long& seconds)
{
    long long lastPrinted = 0;
    for (size_t i = 1; i < count; ++i) {
        long long step = 0;
        if (samples[i].time <= now && PagesBetween(samples[i - 1], samples[i], step) &&
            step > 0) {
            lastPrinted = std::max(lastPrinted, samples[i].time);
        }
    }
    if (lastPrinted == 0 || now - lastPrinted >= DAYS_LOOKED_BACK * SECONDS_PER_DAY) {
        return false;
    }
    // The pace outside gaps longer than the longest idle run first, to spread those gaps by.
    const double pace = RateOfDays(samples, count, lastPrinted, -1, pages, seconds)
                            ? pages / static_cast<double>(seconds)
                            : 0;
    return RateOfDays(samples, count, lastPrinted, pace, pages, seconds);
}

}  // namespace

bool ReturnsFromDip(int levelBeforeFall, int dipLevel, int level)
{
    const bool oneStep = levelBeforeFall == dipLevel + CARTRIDGE_CHANGE_RISE && dipLevel > 0;
    return !oneStep && levelBeforeFall >= dipLevel + CARTRIDGE_CHANGE_RISE &&
           level >= dipLevel + CARTRIDGE_CHANGE_RISE &&
           level > levelBeforeFall - CARTRIDGE_CHANGE_RISE &&
           level < levelBeforeFall + CARTRIDGE_CHANGE_RISE;
}

bool StepsBack(int level, int risenTo, int top)
{
    return risenTo > level && risenTo - level <= CARTRIDGE_CHANGE_RISE && risenTo <= top;
}

bool PagesBetween(const TonerSample& earlier, const TonerSample& later, long long& pages)
{
    const long long step =
        ((static_cast<long long>(later.pages) - earlier.pages) % COUNTER_SPAN + COUNTER_SPAN) %
        COUNTER_SPAN;
    const long long elapsed = later.time > earlier.time ? later.time - earlier.time : 0;
    // Compared before multiplying: a reading from decades ago must not overflow.
    const long long possible =
        elapsed >= MOST_PAGES_PER_STEP
            ? MOST_PAGES_PER_STEP
            : std::min(PAGES_ALWAYS_POSSIBLE + elapsed * MOST_PAGES_PER_SECOND, MOST_PAGES_PER_STEP);
    long long allowed = possible;
    if (IsLevel(earlier.toner) && IsLevel(later.toner)) {
        const long long used = earlier.toner > later.toner ? earlier.toner - later.toner : 0;
        allowed = std::min(allowed, (used + POINTS_UNSEEN) * MOST_PAGES_PER_POINT);
    }
    pages = step <= allowed ? step : 0;
    return step <= allowed;
}

TonerForecast EstimateToner(const TonerSample* samples, size_t count, long long now)
{
    TonerForecast forecast = {TONER_UNKNOWN, TONER_UNKNOWN};
    if (count == 0) {
        return forecast;
    }
    const long long pagesLeft = PagesLeft(samples, count);
    if (pagesLeft == TONER_UNKNOWN) {
        return forecast;
    }
    forecast.pagesLeft = static_cast<int>(pagesLeft);
    double pages = 0;
    long long seconds = 0;
    if (PageRate(samples, count, now, pages, seconds)) {
        // Rounded to the nearest day: pagesLeft / (pages / seconds * a day).
        const double days = static_cast<double>(pagesLeft) * seconds / (pages * SECONDS_PER_DAY);
        if (days < MOST_DAYS + 0.5) {
            forecast.daysLeft = static_cast<int>(days + 0.5);
        }
    }
    return forecast;
}
