// The office simulation: 500 desks share one network printer through a workday, each desk's
// monitor deciding with the product's own poll schedule (src/query/PollSchedule.cpp, the code
// the worker runs) when to ask it, on a simulated clock. Prints the requests per second that
// reach the printer and how many of a desk's cycles pass from a jam on its own job to the
// cycle that sees it, for several idle intervals, as a Markdown section of bench/RESULTS.md.
// Built natively by bench/office.sh: the schedule has no platform header.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "query/PollSchedule.h"

namespace {

constexpr int DESKS = 500;
constexpr long long CYCLE_MS = 2000;
constexpr long long HOUR_MS = 3600 * 1000;
constexpr long long RUN_START = 7 * HOUR_MS + 30 * 60 * 1000;  // first logons
constexpr long long DAY_START = 8 * HOUR_MS;                   // printing day
constexpr long long DAY_END = 17 * HOUR_MS;
constexpr long long RUN_END = DAY_END + 30 * 60 * 1000;         // last logoffs
constexpr long long LOGON_MINUTE = 9 * HOUR_MS;
constexpr int EARLY_DESKS = 200;  // log on between 7:30 and 8:00; the others at 9:00
constexpr double JAM_CHANCE = 0.03;
const std::wstring kPrinter = L"10.0.0.20";

struct Span {
    long long from;
    long long to;
};

struct Jam {
    int desk;
    long long from;
    long long to;
    long long seenAt = -1;
    int cyclesToSeen = 0;
};

struct Desk {
    long long logon = 0;
    std::vector<Span> jobs;     // at the printer: from the job's start until it has printed
    std::vector<Span> spooled;  // in the queue: the job's first second or so, while it spools
    std::vector<Span> windows;  // the monitor window shown
};

struct PrintJob {
    int desk;
    Span span;
};

struct Office {
    std::vector<Desk> desks;
    std::vector<Jam> jams;
    std::vector<PrintJob> printing;  // every desk's jobs at the printer, by their start
};

// Whether the printer is jammed at some time from from to to: it jams once at a time.
bool Jammed(const std::vector<Jam>& jams, long long from, long long to)
{
    for (const Jam& jam : jams) {
        if (jam.from < to && from < jam.to) {
            return true;
        }
    }
    return false;
}

Office MakeOffice(std::mt19937_64& random)
{
    Office office;
    office.desks.resize(DESKS);
    auto uniform = [&](long long from, long long to) {
        return std::uniform_int_distribution<long long>(from, to - 1)(random);
    };
    for (int d = 0; d < DESKS; ++d) {
        Desk& desk = office.desks[d];
        desk.logon = d < EARLY_DESKS ? uniform(RUN_START, DAY_START)
                                     : uniform(LOGON_MINUTE, LOGON_MINUTE + 60 * 1000);
        const long long first = std::max(DAY_START, desk.logon + 60 * 1000);
        const int jobs = static_cast<int>(uniform(16, 25));
        for (int j = 0; j < jobs; ++j) {
            const long long start = uniform(first, DAY_END - 60 * 1000);
            long long end = start + uniform(10, 61) * 1000;
            if (std::uniform_real_distribution<double>(0, 1)(random) < JAM_CHANCE &&
                !Jammed(office.jams, start, end)) {
                // The job waits in its queue while the printer is jammed, and finishes after.
                Jam jam{d, uniform(start, end), 0};
                jam.to = jam.from + uniform(30, 181) * 1000;
                end = std::max(end, jam.to + 5000);
                office.jams.push_back(jam);
            }
            desk.jobs.push_back({start, end});
            desk.spooled.push_back({start, start + uniform(500, 1501)});
            office.printing.push_back({d, {start, end}});
        }
        const int opens = static_cast<int>(uniform(2, 7));
        for (int w = 0; w < opens; ++w) {
            const long long shown = uniform(desk.logon, DAY_END);
            desk.windows.push_back({shown, shown + uniform(5, 31) * 1000});
        }
    }
    std::sort(office.printing.begin(), office.printing.end(),
              [](const PrintJob& a, const PrintJob& b) { return a.span.from < b.span.from; });
    return office;
}

// The desk whose job the printer names as printing at t: the latest begun of those printing.
int PrintingDesk(const std::vector<PrintJob>& printing, long long t)
{
    auto it = std::upper_bound(printing.begin(), printing.end(), t,
                               [](long long time, const PrintJob& job) { return time < job.span.from; });
    // A job prints at most 60 s and a jam holds it at most 185 s more.
    while (it != printing.begin() && std::prev(it)->span.from > t - 250 * 1000) {
        --it;
        if (t < it->span.to) {
            return it->desk;
        }
    }
    return -1;
}

// Whether a job of the desk began in (from, to]: the spooler's count of jobs spooled grew.
bool Began(const std::vector<Span>& spans, long long from, long long to)
{
    for (const Span& span : spans) {
        if (from < span.from && span.from <= to) {
            return true;
        }
    }
    return false;
}

bool Within(const std::vector<Span>& spans, long long t)
{
    for (const Span& span : spans) {
        if (span.from <= t && t < span.to) {
            return true;
        }
    }
    return false;
}

// The jam the printer shows at t (the latest begun, when jams overlap), or null.
const Jam* JamAt(const std::vector<Jam>& jams, long long t)
{
    const Jam* shown = nullptr;
    for (const Jam& jam : jams) {
        if (jam.from <= t && t < jam.to && (shown == nullptr || jam.from > shown->from)) {
            shown = &jam;
        }
    }
    return shown;
}

struct Outcome {
    double meanPerSecond;
    double worstTenSeconds;
    double logonMinute;
    int jams;
    int jamsSeen;
    int worstCyclesToJam;
    double meanCyclesToJam;
};

// useTotal: the job fact also comes from the growth of the spooler's count of jobs spooled
// (without it, only a job seen in the queue counts, as where the spooler does not give it).
Outcome Simulate(const Office& office, unsigned idleSeconds, std::uint64_t seed, bool useTotal)
{
    std::vector<int> requests(static_cast<size_t>((RUN_END - RUN_START) / 1000) + 1, 0);
    std::vector<Jam> jams = office.jams;
    std::mt19937_64 seeds(seed);
    for (int d = 0; d < DESKS; ++d) {
        const Desk& desk = office.desks[d];
        PollSchedule schedule(seeds());
        bool statusWindow = false;
        // A desk's cycles come every 2 s from its logon, at its own phase.
        int cycle = 0;
        std::vector<int> pendingJams;
        for (size_t j = 0; j < jams.size(); ++j) {
            if (jams[j].desk == d) {
                pendingJams.push_back(static_cast<int>(j));
            }
        }
        for (long long t = desk.logon; t < RUN_END; t += CYCLE_MS, ++cycle) {
            PollSchedule::Facts facts;
            facts.jobHere = Within(desk.spooled, t) ||
                            (useTotal && Began(desk.jobs, t - CYCLE_MS, t));
            facts.statusWindowOpen = statusWindow;
            schedule.BeginCycle(t, idleSeconds, Within(desk.windows, t));
            if (!schedule.ShouldAsk(kPrinter, facts)) {
                schedule.EndCycle();
                continue;
            }
            ++requests[static_cast<size_t>((t - RUN_START) / 1000)];
            const Jam* jam = JamAt(jams, t);
            // A jam calls for the status window on the desk whose job it hit; other desks see
            // an error during another computer's job, which does not.
            const bool ownJam = jam != nullptr && jam->desk == d;
            // Otherwise the answer names the owner of the job printing; this desk's keeps it
            // asking every cycle.
            const bool ownPrinting = jam == nullptr && PrintingDesk(office.printing, t) == d;
            schedule.Result(kPrinter, ownJam || ownPrinting);
            statusWindow = ownJam;
            schedule.EndCycle();
            for (int index : pendingJams) {
                Jam& pending = jams[static_cast<size_t>(index)];
                if (pending.seenAt < 0 && ownJam && jam == &pending) {
                    pending.seenAt = t;
                    pending.cyclesToSeen = static_cast<int>((t - pending.from) / CYCLE_MS) + 1;
                }
            }
        }
    }

    Outcome outcome = {};
    long long day = 0;
    for (long long s = (DAY_START - RUN_START) / 1000; s < (DAY_END - RUN_START) / 1000; ++s) {
        day += requests[static_cast<size_t>(s)];
    }
    outcome.meanPerSecond = static_cast<double>(day) / ((DAY_END - DAY_START) / 1000);
    long long window = 0;
    long long worst = 0;
    for (size_t s = 0; s < requests.size(); ++s) {
        window += requests[s];
        if (s >= 10) {
            window -= requests[s - 10];
        }
        worst = std::max(worst, window);
    }
    outcome.worstTenSeconds = static_cast<double>(worst) / 10;
    long long logon = 0;
    for (long long s = 0; s < 60; ++s) {
        logon += requests[static_cast<size_t>((LOGON_MINUTE - RUN_START) / 1000 + s)];
    }
    outcome.logonMinute = static_cast<double>(logon) / 60;
    long long cyclesSum = 0;
    for (const Jam& jam : jams) {
        ++outcome.jams;
        if (jam.seenAt >= 0) {
            ++outcome.jamsSeen;
            cyclesSum += jam.cyclesToSeen;
            outcome.worstCyclesToJam = std::max(outcome.worstCyclesToJam, jam.cyclesToSeen);
        }
    }
    outcome.meanCyclesToJam =
        outcome.jamsSeen == 0 ? 0 : static_cast<double>(cyclesSum) / outcome.jamsSeen;
    return outcome;
}

}  // namespace

int main()
{
    std::mt19937_64 random(20261218);
    const Office office = MakeOffice(random);
    size_t jobs = 0;
    for (const Desk& desk : office.desks) {
        jobs += desk.jobs.size();
    }
    std::printf("## Office simulation: %d desks, one shared network printer\n\n", DESKS);
    std::printf("Command: `bash bench/office.sh`. Each desk's monitor runs the product's poll "
                "schedule (`src/query/PollSchedule.cpp`, built natively: the schedule makes no platform call, so Wine would add only time, and it is the source the worker compiles) every 2 s from its "
                "logon to 17:30 on a simulated clock. %d desks log on between 7:30 and 8:00, "
                "%d in the 9:00 minute. %zu jobs of 10-60 s between 8:00 and 17:00 (16-24 a "
                "desk, at random times; each is in its queue only while it spools, its first 0.5-1.5 s, and then at the printer, which names as printing the owner of the latest begun job), %zu of them jammed (a job jams with a chance of %.0f %% unless "
                "the printer is jammed already; the jam lasts 30-180 s and holds the job at the printer); each user shows the monitor window 2-6 times "
                "a day for 5-30 s. A jam is seen in cycle 1 when the desk's first cycle after "
                "it asks. A desk's job fact is its queue holding a job, or the queue's count of "
                "jobs spooled having grown since its last cycle; the row marked \"queue only\" "
                "leaves the count out (the spooler does not give it, as under Wine).\n\n",
                EARLY_DESKS, DESKS - EARLY_DESKS, jobs, office.jams.size(),
                JAM_CHANCE * 100);
    std::printf("| IdlePollSeconds | mean req/s 8:00-17:00 | worst 10 s, req/s | 9:00 logon "
                "minute, req/s | jams seen | jam to its desk's status window, cycles (worst / "
                "mean) |\n|---|---|---|---|---|---|\n");
    bool met = true;
    Outcome goal = {};
    for (unsigned idle : {0u, 30u, 60u, 120u, 300u}) {
        const Outcome o = Simulate(office, idle, 4242, true);
        std::printf("| %u | %.1f | %.1f | %.1f | %d of %d | %d / %.2f |\n", idle,
                    o.meanPerSecond, o.worstTenSeconds, o.logonMinute, o.jamsSeen, o.jams,
                    o.worstCyclesToJam, o.meanCyclesToJam);
        if (idle == 120) {
            goal = o;
        }
    }
    const Outcome queueOnly = Simulate(office, 120, 4242, false);
    std::printf("| 120, queue only | %.1f | %.1f | %.1f | %d of %d | %d / %.2f |\n",
                queueOnly.meanPerSecond, queueOnly.worstTenSeconds, queueOnly.logonMinute,
                queueOnly.jamsSeen, queueOnly.jams, queueOnly.worstCyclesToJam,
                queueOnly.meanCyclesToJam);
    const bool meanMet = goal.meanPerSecond <= 10;
    const bool worstMet = goal.worstTenSeconds <= 20;
    const bool jamsMet = goal.jamsSeen == goal.jams && goal.worstCyclesToJam <= 1;
    met = meanMet && worstMet && jamsMet;
    std::printf("\nGoals with IdlePollSeconds 120:\n\n");
    std::printf("- at most 10 requests/s over the day: %.1f, %s\n", goal.meanPerSecond,
                meanMet ? "met" : "NOT MET");
    std::printf("- at most 20 requests/s in the worst 10 s: %.1f, %s\n", goal.worstTenSeconds,
                worstMet ? "met" : "NOT MET");
    std::printf("- every jam on a desk's own job seen within one cycle: %d of %d, worst %d "
                "cycle(s), %s\n",
                goal.jamsSeen, goal.jams, goal.worstCyclesToJam, jamsMet ? "met" : "NOT MET");
    return met ? 0 : 1;
}
