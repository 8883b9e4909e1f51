#include "toner/TonerHistory.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr char FIRST_LINE[] = "vq7100 toner history 1\n";
constexpr char END_WORD[] = "end ";
constexpr int HIGHEST_TIME_DIGITS = 11;

uint32_t Checksum(const char* text, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    }
    return hash;
}

// A decimal of at most digits digits, no sign and no leading zero (the history is only ever
// written that way, so any other spelling is a spoilt file); moves at past it.
bool ReadNumber(const char*& at, const char* end, int digits, long long& value)
{
    value = 0;
    int read = 0;
    while (at < end && *at >= '0' && *at <= '9') {
        if (++read > digits || (read == 2 && value == 0)) {
            return false;
        }
        value = value * 10 + (*at++ - '0');
    }
    return read > 0;
}

bool Expect(const char*& at, const char* end, char c)
{
    if (at == end || *at != c) {
        return false;
    }
    ++at;
    return true;
}

bool IsCartridgeStart(const TonerSample* samples, size_t i)
{
    return i > 0 && samples[i].toner >= samples[i - 1].toner + CARTRIDGE_CHANGE_RISE;
}

}  // namespace

bool TonerHistory::Allocate()
{
    if (!m_samples) {
        m_samples.reset(new (std::nothrow) TonerSample[TONER_HISTORY_CAPACITY + 1]);
    }
    Clear();
    return m_samples != nullptr;
}

bool TonerHistory::Record(const TonerSample& reading)
{
    const bool recorded = m_standsFor.time >= 0;
    const TonerSample previous = m_standIn;
    m_standsFor = reading;
    m_standIn = reading;
    // A level above 100 is no percentage: the estimate has no use for it.
    if (!m_samples || reading.time < 0 || reading.toner < 0 || reading.toner > 100 ||
        reading.pages < 0 || reading.pages > 65535) {
        return false;
    }
    bool changed = false;
    TonerSample kept = reading;
    if (m_count != 0 && m_samples[m_count - 1].time > reading.time) {
        if (!OutweighsLaterReadings(reading)) {
            // Forecast as at the last kept reading, with what the printer says now.
            m_standIn.time = m_samples[m_count - 1].time;
            return false;
        }
        while (m_count != 0 && m_samples[m_count - 1].time > reading.time) {
            --m_count;
        }
        changed = true;
    }
    m_olderSince = -1;
    const bool heldDip = m_heldDip;
    m_heldDip = false;
    if (m_count != 0) {
        const TonerSample& latest = m_samples[m_count - 1];
        // A fall to a dip this level came back from before: a level flickering between the
        // two (a coarse 10 and 0) is read at the level it keeps coming back to. Read there
        // twice in a row, the fall is kept.
        if (latest.toner == m_dipFrom && reading.toner == m_dipTo && !heldDip) {
            m_heldDip = true;
            m_standIn.toner = latest.toner;
            return false;
        }
        const size_t dip = DipStart(reading.toner);
        if (dip != 0) {
            m_dipFrom = m_samples[dip - 1].toner;
            m_dipTo = m_samples[m_count - 1].toner;
            m_count = dip;
            changed = true;
        }
        const TonerSample& last = m_samples[m_count - 1];
        // A coarse step back to a level this cartridge had is kept, when due, as the level
        // it fell to: a sensor on the edge between two steps costs no reading.
        if (reading.toner >= last.toner + CARTRIDGE_CHANGE_RISE &&
            StepsBack(last.toner, reading.toner, CartridgeTop())) {
            kept.toner = last.toner;
        }
        long long pages = 0;
        const bool counted = PagesBetween(last, kept, pages);
        const bool due = pages != 0 && kept.time - last.time >= TONER_SAMPLE_SPACING_SECONDS;
        // A rise smaller than a cartridge change is a level flickering between two values.
        const bool sameLevel =
            kept.toner >= last.toner && kept.toner < last.toner + CARTRIDGE_CHANGE_RISE;
        if (sameLevel && counted && !due) {
            return changed;
        }
        // The counter stood still until the reading before this one: kept too, so that the
        // time before it reads as idle (a holiday with the monitor running) and the pages
        // since as printed after it, not spread over the idle time.
        if (recorded && pages != 0 && previous.pages == last.pages &&
            previous.time - last.time >= TONER_SAMPLE_SPACING_SECONDS &&
            previous.time < kept.time) {
            Keep({previous.time, last.toner, last.pages});
        }
    }
    Keep(kept);
    return true;
}

void TonerHistory::Keep(const TonerSample& reading)
{
    if (m_count == TONER_HISTORY_CAPACITY) {
        Thin();
    }
    m_samples[m_count++] = reading;
}

// A reading older than the last kept one: either the clock is behind now (a dead clock
// battery, a wrong time set for a while) or it was ahead when the later readings were kept
// and has been put right. The later readings give way only when they are the lesser
// evidence: a single reading, or a span shorter than that of the readings kept before them
// or than the run of older readings seen since. Until then the older readings are set
// aside, so a clock wrong for a while (back to 2000 with a dead clock battery) loses nothing.
bool TonerHistory::OutweighsLaterReadings(const TonerSample& reading)
{
    if (m_olderSince < 0 || reading.time < m_olderSince) {
        m_olderSince = reading.time;
    }
    size_t split = m_count;
    while (split != 0 && m_samples[split - 1].time > reading.time) {
        --split;
    }
    const long long laterSpan = m_samples[m_count - 1].time - m_samples[split].time;
    const long long earlierSpan = split != 0 ? m_samples[split - 1].time - m_samples[0].time : 0;
    return m_count - split == 1 || earlierSpan > laterSpan ||
           reading.time - m_olderSince > laterSpan;
}

// The highest level kept since the current cartridge's first reading.
int TonerHistory::CartridgeTop() const
{
    int top = 0;
    for (size_t i = m_count; i-- > 0;) {
        top = m_samples[i].toner > top ? m_samples[i].toner : top;
        if (IsCartridgeStart(m_samples.get(), i)) {
            break;
        }
    }
    return top;
}

// When level comes back from a dip (ReturnsFromDip), the first of the kept readings since
// the fall; otherwise 0. No dip reaches back past a cartridge's first reading.
size_t TonerHistory::DipStart(int level) const
{
    const int dipLevel = m_samples[m_count - 1].toner;
    if (level < dipLevel + CARTRIDGE_CHANGE_RISE) {
        return 0;
    }
    for (size_t i = m_count - 1; i > 0; --i) {
        const int before = m_samples[i - 1].toner;
        if (IsCartridgeStart(m_samples.get(), i)) {
            return 0;
        }
        if (m_samples[i].toner + CARTRIDGE_CHANGE_RISE <= before) {
            return ReturnsFromDip(before, dipLevel, level) ? i : 0;
        }
    }
    return 0;
}

void TonerHistory::ForgetLaterThan(long long now)
{
    while (m_count != 0 && m_samples[m_count - 1].time > now) {
        --m_count;
    }
}

void TonerHistory::Clear()
{
    m_count = 0;
    m_olderSince = -1;
    m_dipFrom = -1;
    m_dipTo = -1;
    m_heldDip = false;
    m_standsFor = {-1, -1, -1};
    m_standIn = {-1, -1, -1};
}

TonerForecast TonerHistory::Forecast(const TonerSample& latest, long long now) const
{
    if (!m_samples) {
        return {TONER_UNKNOWN, TONER_UNKNOWN};
    }
    const TonerSample* last = m_count != 0 ? &m_samples[m_count - 1] : nullptr;
    TonerSample reading = latest;
    if (latest.time == m_standsFor.time && latest.toner == m_standsFor.toner &&
        latest.pages == m_standsFor.pages) {
        reading = m_standIn;
    }
    // A reading with no level leaves the level as it was last kept.
    if (last != nullptr && (reading.toner < 0 || reading.toner > 100)) {
        reading.toner = last->toner;
    }
    now = now > reading.time ? now : reading.time;
    if (last != nullptr && last->time == reading.time && last->toner == reading.toner &&
        last->pages == reading.pages) {
        return EstimateToner(m_samples.get(), m_count, now);
    }
    m_samples[m_count] = reading;
    return EstimateToner(m_samples.get(), m_count + 1, now);
}

// Drops every second reading of the older half, but never a cartridge's first reading or
// the one before it, which bound what that cartridge used.
void TonerHistory::Thin()
{
    const size_t half = m_count / 2;
    size_t kept = 1;
    for (size_t i = 1; i < m_count; ++i) {
        const bool bound = IsCartridgeStart(m_samples.get(), i) ||
                           (i + 1 < m_count && IsCartridgeStart(m_samples.get(), i + 1));
        if (i < half && i % 2 == 1 && !bound) {
            continue;
        }
        m_samples[kept++] = m_samples[i];
    }
    // A history of nothing but cartridge changes still makes room: its oldest goes.
    if (kept == m_count) {
        std::memmove(&m_samples[0], &m_samples[1], (m_count - 1) * sizeof(TonerSample));
        --kept;
    }
    m_count = kept;
}

size_t TonerHistory::Compose(char* out, size_t capacity) const
{
    size_t size = 0;
    const auto add = [&](const char* text, size_t length) {
        if (size + length < capacity) {
            std::memcpy(out + size, text, length);
            size += length;
        }
    };
    add(FIRST_LINE, sizeof FIRST_LINE - 1);
    char line[64];
    for (size_t i = 0; i < m_count; ++i) {
        const int length = std::snprintf(line, sizeof line, "%lld %d %d\n", m_samples[i].time,
                                         m_samples[i].toner, m_samples[i].pages);
        add(line, static_cast<size_t>(length));
    }
    const int length = std::snprintf(line, sizeof line, "%s%zu %08" PRIx32 "\n", END_WORD,
                                     m_count, Checksum(out, size));
    add(line, static_cast<size_t>(length));
    return size;
}

bool TonerHistory::Parse(const char* text, size_t size)
{
    Clear();
    if (!m_samples || !ParseReadings(text, size)) {
        m_count = 0;
        return false;
    }
    return true;
}

bool TonerHistory::ParseReadings(const char* text, size_t size)
{
    const char* at = text;
    const char* end = text + size;
    const size_t first = sizeof FIRST_LINE - 1;
    if (size < first || std::memcmp(text, FIRST_LINE, first) != 0) {
        return false;
    }
    at += first;
    size_t count = 0;
    while (at < end && *at != END_WORD[0]) {
        long long time = 0;
        long long toner = 0;
        long long pages = 0;
        if (count == TONER_HISTORY_CAPACITY ||
            !ReadNumber(at, end, HIGHEST_TIME_DIGITS, time) || !Expect(at, end, ' ') ||
            !ReadNumber(at, end, 3, toner) || toner > 255 || !Expect(at, end, ' ') ||
            !ReadNumber(at, end, 5, pages) || pages > 65535 || !Expect(at, end, '\n')) {
            return false;
        }
        // Out of time order (a file of an earlier version): read as Record keeps readings.
        while (m_count != 0 && m_samples[m_count - 1].time > time) {
            --m_count;
        }
        m_samples[m_count++] = {time, static_cast<int>(toner), static_cast<int>(pages)};
        ++count;
    }
    const size_t body = static_cast<size_t>(at - text);
    long long stated = 0;
    long long checksum = 0;
    const size_t endWord = sizeof END_WORD - 1;
    if (static_cast<size_t>(end - at) < endWord || std::memcmp(at, END_WORD, endWord) != 0) {
        return false;
    }
    at += endWord;
    if (!ReadNumber(at, end, 5, stated) || stated != static_cast<long long>(count) ||
        !Expect(at, end, ' ')) {
        return false;
    }
    const char* hex = at;
    for (; at < end && at - hex < 8 && std::strchr("0123456789abcdef", *at) != nullptr && *at;
         ++at) {
        checksum = checksum * 16 + (*at <= '9' ? *at - '0' : *at - 'a' + 10);
    }
    if (at - hex != 8 || !Expect(at, end, '\n') || at != end ||
        static_cast<uint32_t>(checksum) != Checksum(text, body)) {
        return false;
    }
    return true;
}
