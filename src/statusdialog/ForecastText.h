#pragma once

#include "toner/TonerEstimate.h"

// "About 2,300 pages (12 days) left" in the current language module's words: its pattern
// places the counts (%1 the pages, %2 the days) where its language puts them, and each count
// reads in the form its number takes under the module's plural rule ("1 page", "21 страница").
// Pages are about, so rounded to two figures from 100 up, with the user's digit grouping.
// "No forecast yet" while the pages are not known. out holds capacity characters.
// Fills a module pattern's %1, %2 ... with arguments into out (capacity characters); the empty
// text when the pattern is no pattern or the result does not fit.
void FillPattern(const wchar_t* pattern, const wchar_t* const* arguments, wchar_t* out,
                 int capacity);

void ComposeForecastText(const TonerForecast& forecast, wchar_t* out, int capacity);
