#include "query/PollSchedule.h"

#include <iterator>

namespace {

// How much earlier than a whole interval after the last ask an idle ask may come: a cycle
// runs some time after its timer's tick, and the next window's first cycle may therefore
// come a little less than an interval after this one's.
constexpr long long IDLE_SLACK_MS = 10000;

}  // namespace

PollSchedule::PollSchedule(std::uint64_t seed) : m_random(seed)
{
}

std::uint64_t PollSchedule::NextRandom()
{
    // splitmix64: well spread offsets from any seed, also from seeds that differ in one bit.
    std::uint64_t z = (m_random += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::wstring PollSchedule::Key(const std::wstring& address)
{
    std::wstring key = address;
    for (wchar_t& c : key) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return key;
}

long long PollSchedule::Window(const Printer& printer, long long ms) const
{
    const long long shifted = ms - static_cast<long long>(printer.random % m_intervalMs);
    // Floor division: a clock before the offset is in window -1, not 0.
    return shifted >= 0 ? shifted / m_intervalMs : -((-shifted + m_intervalMs - 1) / m_intervalMs);
}

void PollSchedule::BeginCycle(long long nowMs, unsigned idleSeconds, bool monitorShown)
{
    m_nowMs = nowMs;
    m_intervalMs = static_cast<long long>(idleSeconds) * 1000;
    m_askAll = m_firstCycle || idleSeconds == 0 || monitorShown;
    m_firstCycle = false;
}

bool PollSchedule::ShouldAsk(const std::wstring& address, const Facts& facts)
{
    const std::wstring key = Key(address);
    auto found = m_printers.find(key);
    const bool isNew = found == m_printers.end();
    if (isNew) {
        found = m_printers.emplace(key, Printer{}).first;
        found->second.random = NextRandom();
    }
    Printer& printer = found->second;
    if (printer.seenNow) {
        return printer.askedNow;
    }
    printer.seenNow = true;
    const bool urgent = m_askAll || isNew || facts.jobHere || printer.jobLastCycle ||
                        facts.statusWindowOpen || facts.queueUnanswered || printer.attention;
    // An idle ask comes at the first start of one of the printer's windows that lies a whole
    // interval after its last ask of any kind, less a little for the cycles' own timing (so
    // that idle asks in a row come one interval apart, not two). The tick count only grows;
    // a clock that went back is not trusted to hold the ask off.
    const long long slackMs = m_intervalMs / 2 < IDLE_SLACK_MS ? m_intervalMs / 2 : IDLE_SLACK_MS;
    printer.askedNow = urgent || m_nowMs < printer.lastAskMs ||
                       Window(printer, m_nowMs) >
                           Window(printer, printer.lastAskMs + m_intervalMs - slackMs);
    printer.jobLastCycle = facts.jobHere;
    if (printer.askedNow) {
        printer.lastAskMs = m_nowMs;
        printer.attentionNow = false;
    }
    return printer.askedNow;
}

void PollSchedule::Result(const std::wstring& address, bool matters)
{
    const auto found = m_printers.find(Key(address));
    if (found != m_printers.end() && found->second.askedNow) {
        found->second.attentionNow = found->second.attentionNow || matters;
    }
}

void PollSchedule::EndCycle()
{
    for (auto it = m_printers.begin(); it != m_printers.end();) {
        Printer& printer = it->second;
        if (!printer.seenNow) {
            it = m_printers.erase(it);
            continue;
        }
        if (printer.askedNow) {
            printer.attention = printer.attentionNow;
        }
        printer.seenNow = false;
        printer.askedNow = false;
        it = std::next(it);
    }
}
