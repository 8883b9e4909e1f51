/*
 * Turns a toner forecast into one sentence for the user, in the words of the language module.
 * ComposeForecastText rounds the pages and groups their digits, lets CountText pick the plural
 * text for that number, handles the days likewise but without rounding or grouping, and sets both
 * pieces into an outer pattern. Both levels of filling go through FillPattern, which leaves an
 * empty text when formatting fails.
 */
#include "statusdialog/ForecastText.h"

#include <windows.h>

#include <cwchar>

#include "framework/BoundedCopy.h"
#include "product/LanguageModule.h"
#include "product/PluralForm.h"
#include "product/resource_ids.h"

namespace {

constexpr int PIECE_CAPACITY = 160;
static_assert(IDS_SD_PAGES_OTHER - IDS_SD_PAGES_ZERO == PLURAL_FORMS - 1 &&
                  IDS_SD_DAYS_OTHER - IDS_SD_DAYS_ZERO == PLURAL_FORMS - 1,
              "a count's texts follow PluralForm's order");

int RoundedPages(int pages)
{
    // From 100 to 999,999,999 pages, step is a tenth of the largest power of ten not above pages,
    // which keeps two figures: 2345 gives step 100 and (2345 + 50) / 100 * 100 = 2300, while 99
    // keeps step 1 and stays 99. The bound on limit ends the loop before limit * 10 could overflow
    // int.
    int step = 1;
    for (int limit = 100; pages >= limit && limit <= 100000000; limit *= 10) {
        step *= 10;
    }
    return (pages + step / 2) / step * step;
}

// The digits with the user's grouping ("2,300").
void GroupDigits(int value, wchar_t* out, int capacity)
{
    wchar_t digits[16];
    swprintf(digits, 16, L"%d", value);
    wchar_t thousand[8] = L",";
    wchar_t decimal[8] = L".";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, 8);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
    // A leading zero, or 0 itself would be written as nothing.
    NUMBERFMTW format = {0, 1, 3, decimal, thousand, 1};
    if (GetNumberFormatW(LOCALE_USER_DEFAULT, 0, digits, &format, out, capacity) == 0) {
        BoundedCopy(out, static_cast<size_t>(capacity), digits);
    }
}

// count, written as shown, in the module's text for its form ("%1 pages" from firstForm on).
void CountText(UINT firstForm, const wchar_t* rule, int count, const wchar_t* shown,
               wchar_t (&out)[PIECE_CAPACITY])
{
    wchar_t pattern[PIECE_CAPACITY];
    LoadModuleString(firstForm + static_cast<UINT>(PluralFormOf(rule, count)), pattern,
                     PIECE_CAPACITY);
    const wchar_t* arguments[] = {shown};
    FillPattern(pattern, arguments, out, PIECE_CAPACITY);
}

}  // namespace

void FillPattern(const wchar_t* pattern, const wchar_t* const* arguments, wchar_t* out,
                 int capacity)
{
    // The array flag makes FormatMessageW take arguments as an array of pointers, hence the cast
    // to va_list*.
    if (FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, pattern, 0, 0,
                       out, static_cast<DWORD>(capacity),
                       reinterpret_cast<va_list*>(const_cast<wchar_t**>(arguments))) == 0) {
        out[0] = L'\0';
    }
}

void ComposeForecastText(const TonerForecast& forecast, wchar_t* out, int capacity)
{
    if (forecast.pagesLeft < 0) {
        LoadModuleString(IDS_SD_FORECAST_NONE, out, capacity);
        return;
    }
    wchar_t rule[32];
    LoadModuleString(IDS_PLURAL_RULE, rule, 32);
    const int pagesShown = RoundedPages(forecast.pagesLeft);
    wchar_t number[32];
    GroupDigits(pagesShown, number, 32);
    wchar_t pages[PIECE_CAPACITY];
    // The plural form is chosen from the rounded number, so the noun agrees with the digits the
    // user sees.
    CountText(IDS_SD_PAGES_ZERO, rule, pagesShown, number, pages);
    wchar_t days[PIECE_CAPACITY] = L"";
    if (forecast.daysLeft >= 0) {
        swprintf(number, 32, L"%d", forecast.daysLeft);
        CountText(IDS_SD_DAYS_ZERO, rule, forecast.daysLeft, number, days);
    }
    wchar_t pattern[PIECE_CAPACITY];
    LoadModuleString(forecast.daysLeft < 0 ? IDS_SD_FORECAST_PAGES : IDS_SD_FORECAST, pattern,
                     PIECE_CAPACITY);
    const wchar_t* arguments[] = {pages, days};
    FillPattern(pattern, arguments, out, capacity);
}
