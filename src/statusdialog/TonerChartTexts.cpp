/*
 * Fills the toner chart's strings from the language module and words the day its forecast runs
 * out. The fixed labels are loaded first, whatever the data holds. The day then comes from
 * TonerChartEmptyAt, becomes a local date and goes into a loaded pattern; when there is no such
 * day or it cannot be formatted, its text stays empty.
 */
#include "statusdialog/TonerChartTexts.h"

#include <windows.h>

#include "product/LanguageModule.h"
#include "product/resource_ids.h"
#include "statusdialog/ForecastText.h"

namespace {

// Seconds since 1970 UTC as the user's local day, in the user's short date format.
bool FormatDay(long long time, wchar_t* out, int capacity)
{
    constexpr long long TICKS_PER_SECOND = 10000000;
    constexpr long long EPOCH_TICKS = 116444736000000000LL;  // 1970-01-01 as a FILETIME
    // A FILETIME counts ticks of 100 ns, so one day after the epoch adds 86400 * 10000000 =
    // 864000000000.
    const unsigned long long ticks =
        static_cast<unsigned long long>(time * TICKS_PER_SECOND + EPOCH_TICKS);
    const FILETIME utc = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    FILETIME local;
    SYSTEMTIME day;
    return FileTimeToLocalFileTime(&utc, &local) && FileTimeToSystemTime(&local, &day) &&
           GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, out, capacity,
                           nullptr) != 0;
}

}  // namespace

void LoadTonerChartTexts(const TonerChartData& data, TonerChartTexts& texts)
{
    LoadModuleString(IDS_SD_CHART_FULL, texts.full, TONER_CHART_TEXT_CAPACITY);
    LoadModuleString(IDS_SD_CHART_NONE_LEFT, texts.none, TONER_CHART_TEXT_CAPACITY);
    LoadModuleString(IDS_SD_CHART_PAST, texts.past, TONER_CHART_TEXT_CAPACITY);
    LoadModuleString(IDS_SD_CHART_TODAY, texts.today, TONER_CHART_TEXT_CAPACITY);
    LoadModuleString(IDS_SD_CHART_TOO_FEW, texts.tooFew, TONER_CHART_TEXT_CAPACITY);
    // Emptied before the early return below, which would otherwise leave the caller's buffer as it
    // was.
    texts.emptyDay[0] = L'\0';
    long long emptyAt = 0;
    wchar_t date[TONER_CHART_TEXT_CAPACITY];
    if (!TonerChartEmptyAt(data, emptyAt) || !FormatDay(emptyAt, date, TONER_CHART_TEXT_CAPACITY)) {
        return;
    }
    wchar_t pattern[TONER_CHART_TEXT_CAPACITY];
    LoadModuleString(IDS_SD_CHART_EMPTY_ON, pattern, TONER_CHART_TEXT_CAPACITY);
    const wchar_t* arguments[] = {date};
    FillPattern(pattern, arguments, texts.emptyDay, TONER_CHART_TEXT_CAPACITY);
}
