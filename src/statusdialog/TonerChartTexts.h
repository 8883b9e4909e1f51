#pragma once

#include "statusdialog/TonerChart.h"

constexpr int TONER_CHART_TEXT_CAPACITY = 96;

// The chart's words in the current language module: its level axis ("100 %", "0 %"), its time
// axis ("90 days ago", "Today"), the day its forecast reaches empty ("Empty on 3/12/2027", the
// date in the user's own short format; empty text while there is no forecast of days or no
// level now), and what it says in its box while its readings are too few for a line.
struct TonerChartTexts {
    wchar_t full[TONER_CHART_TEXT_CAPACITY];
    wchar_t none[TONER_CHART_TEXT_CAPACITY];
    wchar_t past[TONER_CHART_TEXT_CAPACITY];
    wchar_t today[TONER_CHART_TEXT_CAPACITY];
    wchar_t emptyDay[TONER_CHART_TEXT_CAPACITY];
    wchar_t tooFew[TONER_CHART_TEXT_CAPACITY];
};

void LoadTonerChartTexts(const TonerChartData& data, TonerChartTexts& texts);
