// The toner history's text and the forecast over any history. An input whose first byte is
// even is a history file's text: read, it must compose to the same bytes. An odd one is a
// printer's readings, five bytes each (seconds since the last reading in minutes, the level,
// the page counter, a byte of the clock's jumps back), kept as the monitor keeps them. Either
// way the forecast must be "not known" or within its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "toner/TonerHistory.h"

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void CheckForecast(const TonerHistory& history, long long now)
{
    if (history.Count() == 0) {
        return;
    }
    const TonerSample& latest = history.Samples()[history.Count() - 1];
    for (long long later : {0LL, 3600LL, 40LL * 86400}) {
        const TonerForecast forecast = history.Forecast(latest, now + later);
        Check(forecast.pagesLeft == TONER_UNKNOWN ||
              (forecast.pagesLeft >= 0 && forecast.pagesLeft <= 1000000));
        Check(forecast.daysLeft == TONER_UNKNOWN ||
              (forecast.daysLeft >= 0 && forecast.daysLeft <= 3650));
        Check(forecast.pagesLeft != TONER_UNKNOWN || forecast.daysLeft == TONER_UNKNOWN);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    TonerHistory history;
    Check(history.Allocate());
    if (data[0] % 2 == 0) {
        const char* text = reinterpret_cast<const char*>(data + 1);
        if (!history.Parse(text, size - 1)) {
            Check(history.Count() == 0);
            return 0;
        }
        std::unique_ptr<char[]> composed(new char[TONER_HISTORY_MOST_BYTES]);
        const size_t length = history.Compose(composed.get(), TONER_HISTORY_MOST_BYTES);
        Check(length == size - 1 && std::memcmp(composed.get(), text, length) == 0);
        if (history.Count() != 0) {
            CheckForecast(history, history.Samples()[history.Count() - 1].time);
        }
        return 0;
    }
    long long now = 1798416000;
    for (std::size_t i = 1; i + 5 <= size; i += 5) {
        now += data[i] * 60LL - data[i + 4] % 16 * 86400LL;
        const int pages = data[i + 2] | data[i + 3] << 8;
        history.Record({now, data[i + 1], pages});
        Check(history.Count() <= TONER_HISTORY_CAPACITY);
    }
    CheckForecast(history, now);
    return 0;
}
