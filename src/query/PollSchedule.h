#pragma once

#include <cstdint>
#include <map>
#include <string>

// Which network printers a query cycle asks when the idle poll interval is set. Pure and
// driven by the caller's clock (a monotonic millisecond count), with no platform header: the
// worker runs it on the tick count, and the office simulation (bench/office.sh) runs the same
// code on a simulated clock.
//
// A printer is asked in every cycle while it matters to this computer: a job of this
// computer is in a queue naming it, or was in the last cycle (the end of a job and a jam
// right after it are seen); the monitor window is shown, or a status window of the printer is
// open; its last exchange gave a result that matters here (one that calls for the status
// window on this computer, or this computer's job still printing); it has just come into the
// list, or a queue naming
// it has no answer yet; the cycle is the schedule's first. Otherwise it is asked at most once
// in an interval: at the start of the first of its windows (the interval's length each) that
// begins a whole interval after its last ask of any kind (less up to 10 s for the cycles'
// timing). The windows of each printer are shifted by an offset drawn at random per schedule
// (one per monitor start) and per printer, so that desks started together do not ask
// together. A printer that did not answer is treated like one that did.
class PollSchedule {
public:
    // What the cycle knows of one printer, over all the queues that name its address.
    struct Facts {
        bool jobHere = false;           // a queue naming it holds a job now
        bool statusWindowOpen = false;  // a status window of a queue naming it is open
        bool queueUnanswered = false;   // a queue naming it has no answer of its own yet
    };

    explicit PollSchedule(std::uint64_t seed);

    // Starts a cycle at nowMs. idleSeconds 0: every printer is asked in every cycle.
    void BeginCycle(long long nowMs, unsigned idleSeconds, bool monitorShown);
    // Once per printer address in a cycle: whether to ask it now. Letter case of the address
    // plays no part (a host name).
    bool ShouldAsk(const std::wstring& address, const Facts& facts);
    // After an asked printer's exchange, once per queue naming it: whether that queue's
    // result matters here, so that the printer is asked again next cycle.
    void Result(const std::wstring& address, bool matters);
    // Ends the cycle: a printer it did not name is forgotten (it comes into the list anew).
    void EndCycle();

private:
    struct Printer {
        std::uint64_t random = 0;    // its offset within the interval comes from this
        long long lastAskMs = 0;
        bool jobLastCycle = false;
        bool attention = false;       // of the last exchange
        bool attentionNow = false;    // gathered over this cycle's queues
        bool askedNow = false;
        bool seenNow = false;
    };
    static std::wstring Key(const std::wstring& address);
    long long Window(const Printer& printer, long long ms) const;
    std::uint64_t NextRandom();

    std::map<std::wstring, Printer> m_printers;
    std::uint64_t m_random;
    long long m_nowMs = 0;
    long long m_intervalMs = 0;
    bool m_askAll = true;
    bool m_firstCycle = true;
};
