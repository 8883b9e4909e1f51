#include "toner/TonerForecastKeys.h"

#include <cwchar>

#include "statusfile/StatusFile.h"

namespace {

constexpr wchar_t PAGES_KEY[] = L"TonerPagesLeft";
constexpr wchar_t DAYS_KEY[] = L"TonerDaysLeft";
constexpr DWORD NUMBER_UNITS = 16;

// The profile functions read a negative number as 0, so the key is read as text: anything
// but a whole number from 0 up is not known.
bool ReadForecastNumber(const wchar_t* section, const wchar_t* key, int& value)
{
    wchar_t text[NUMBER_UNITS];
    const bool read = TryReadStatusText(section, key, text, NUMBER_UNITS);
    value = TONER_UNKNOWN;
    wchar_t* end = nullptr;
    const long number = wcstol(text, &end, 10);
    if (text[0] >= L'0' && text[0] <= L'9' && *end == L'\0' && number <= 10000000) {
        value = static_cast<int>(number);
    }
    return read;
}

}  // namespace

void WriteTonerForecast(const wchar_t* section, const TonerForecast& forecast)
{
    WriteStatusNumber(section, PAGES_KEY, forecast.pagesLeft);
    WriteStatusNumber(section, DAYS_KEY, forecast.daysLeft);
}

bool ReadTonerForecast(const wchar_t* section, TonerForecast& forecast)
{
    const bool pages = ReadForecastNumber(section, PAGES_KEY, forecast.pagesLeft);
    const bool days = ReadForecastNumber(section, DAYS_KEY, forecast.daysLeft);
    return pages && days;
}
