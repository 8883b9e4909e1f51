#pragma once

#include <windows.h>

#include <cstddef>

#include "toner/TonerEstimate.h"

// The status window's toner chart: the level over the last TONER_CHART_PAST_DAYS days as the
// printer reported it, and from now a dashed forecast line that reaches empty after the
// forecast's days (cut at the chart's end when that lies further out). Time runs to the
// trailing side: in a right-to-left window the mirrored context turns the axis round, so that
// the past lies on the right.
constexpr long long TONER_CHART_PAST_DAYS = 90;
constexpr long long TONER_CHART_FUTURE_DAYS = 30;

struct TonerChartData {
    const TonerSample* samples;  // oldest first; levels above 100 are not drawn
    size_t count;
    long long now;
    int level;  // the level now, or -1 when not known
    TonerForecast forecast;
};

// The points of the level's line in area: a step at every reading within the chart's time,
// from the level at its start (or the first reading) to now. Returns the number written to
// points, at most capacity.
size_t TonerChartLine(const TonerChartData& data, const RECT& area, POINT* points,
                      size_t capacity);

// Draws the chart into area: with the theme's window, text, grey text and highlight colours
// under high contrast, else in the window's own colours. Lengths scale with dpi.
void DrawTonerChart(HDC dc, const RECT& area, const TonerChartData& data, UINT dpi,
                    bool highContrast);
