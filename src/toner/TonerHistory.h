#pragma once

#include <cstddef>
#include <memory>

#include "toner/TonerEstimate.h"

// One printer's toner history: the readings kept for the forecast, oldest first, and their
// text form in the history file. Pure, with no platform header.
//
// A reading is kept when the toner level fell or rose by a cartridge change, when the page
// counter stepped back or jumped (a reset), and otherwise at most every few hours while pages
// are printed, which is what the page rate needs. A level above 100, or a rise smaller than a
// cartridge change (a level flickering between two values), is not kept, nor a coarse step
// back to a level the cartridge had (StepsBack: read as the level it fell to). When the level
// comes back from a dip (ReturnsFromDip), the readings of the dip are dropped, and while the
// level keeps falling to that dip and coming back (a coarse 10 and 0), the falls are not kept.
// The history stays in time order: a reading older than the last kept one is set aside (the
// clock is behind for a while) until the readings kept later than it are the lesser evidence
// (OutweighsLaterReadings: the clock was ahead and has been put right); they are dropped then.
// When pages are printed after hours in which the counter stood still, the last reading that
// found it still is kept too: the time up to it was idle, while the pages between two kept
// readings are spread over the time between them (a gap in which the monitor did not run).
// A reading that is not kept still counts in the forecast, as the level kept last when it
// has none. The history never holds more than TONER_HISTORY_CAPACITY
// readings: a full one thins its older half, keeping every cartridge's first reading, so the
// file stays within TONER_HISTORY_MOST_BYTES.
//
// The file's text: a first line naming the format, one line "time toner pages" a reading,
// and a last line "end COUNT CHECKSUM" (FNV-1a of everything before it, in hexadecimal). A
// text that is not exactly so (cut short by a crash, overwritten, made by something else) is
// spoilt and not read at all.

constexpr size_t TONER_HISTORY_CAPACITY = 2000;
// The longest reading line: an 11-digit time, a 3-digit level and a 5-digit count.
constexpr size_t TONER_HISTORY_LINE_BYTES = 22;
constexpr size_t TONER_HISTORY_MOST_BYTES = 64 * 1024;
static_assert(TONER_HISTORY_CAPACITY * TONER_HISTORY_LINE_BYTES + 64 <= TONER_HISTORY_MOST_BYTES,
              "a full history must fit its file's bound");

// Readings while pages are printed but the level stays are kept this far apart.
constexpr long long TONER_SAMPLE_SPACING_SECONDS = 4 * 3600;

class TonerHistory {
public:
    // False when memory is short; the history then keeps nothing.
    bool Allocate();

    // Keeps reading when it tells something new (above); true when the history changed.
    bool Record(const TonerSample& reading);
    void Clear();
    // Drops the readings later than now, for a reader that only shows or judges the history:
    // a clock was ahead then or is behind now, and until the monitor's next readings tell
    // which, they are not drawn or judged. The monitor itself never drops them so.
    void ForgetLaterThan(long long now);

    // The forecast at now with latest as the printer's newest reading, whether kept or not
    // (read as Record read it when it was the last reading recorded).
    TonerForecast Forecast(const TonerSample& latest, long long now) const;

    const TonerSample* Samples() const { return m_samples.get(); }
    size_t Count() const { return m_count; }

    // The file's text into out (at most TONER_HISTORY_MOST_BYTES); its length.
    size_t Compose(char* out, size_t capacity) const;
    // Reads a file's text; false, leaving the history empty, when it is spoilt. Readings out
    // of time order are read as Record keeps them.
    bool Parse(const char* text, size_t size);

private:
    bool OutweighsLaterReadings(const TonerSample& reading);
    void Keep(const TonerSample& reading);
    void Thin();
    int CartridgeTop() const;
    size_t DipStart(int level) const;
    bool ParseReadings(const char* text, size_t size);

    // One place more than the capacity: the newest reading that was not kept goes there.
    std::unique_ptr<TonerSample[]> m_samples;
    size_t m_count = 0;
    // Since when readings older than the last kept one have come in a row; -1: none.
    long long m_olderSince = -1;
    // The levels of the last dip the level came back from, and whether the last reading was
    // a fall to it that was not kept.
    int m_dipFrom = -1;
    int m_dipTo = -1;
    bool m_heldDip = false;
    // The last reading recorded, and the reading the forecast takes for it.
    TonerSample m_standsFor = {-1, -1, -1};
    TonerSample m_standIn = {-1, -1, -1};
};
