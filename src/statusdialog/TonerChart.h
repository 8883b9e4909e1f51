#pragma once

#include <windows.h>

#include <cstddef>

#include "toner/TonerEstimate.h"

struct TonerChartTexts;

// The status window's toner chart: the level over the last TONER_CHART_PAST_DAYS days as the
// printer reported it, and from now a dashed forecast line that reaches empty after the
// forecast's days (cut at the chart's end when that lies further out). The level axis is
// labelled 100 and 0 % on the leading side, the time axis under the box with the chart's
// first day and today, and under that the day the forecast reaches empty. Time runs to the
// trailing side: in a right-to-left window the mirrored context turns the axis round, so that
// the past lies on the right and the labels with it (their text reads as it should).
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

// Whether the readings make a line: they reach back a day from now at least. Fewer (none, one,
// or a few of the last minutes) would draw a dot, and the chart says so in words instead.
bool TonerChartHasLine(const TonerChartData& data);

// When the forecast reaches empty (seconds since 1970): false without a level now or a
// forecast of days.
bool TonerChartEmptyAt(const TonerChartData& data, long long& emptyAt);

// Where the chart's parts lie in area, the texts measured in the font selected into dc.
// Rectangles of texts the chart does not show are empty.
struct TonerChartLayout {
    RECT box;       // the framed box of the lines
    RECT full;      // "100 %", level with the box's top
    RECT none;      // "0 %", level with its bottom
    RECT past;      // under the box's first day
    RECT today;     // under now
    RECT emptyDay;  // under the day the forecast reaches empty, one line lower
    RECT tooFew;    // in the box, over the past, while the readings make no line
};

TonerChartLayout LayOutTonerChart(HDC dc, const RECT& area, const TonerChartData& data,
                                  const TonerChartTexts& texts, UINT dpi);

// Draws the chart into area: the box with the theme's window, text, grey text and highlight
// colours under high contrast, else in the chart's own colours; the axis labels in the
// theme's button text or a dark grey over the window's background, which the caller has
// drawn. Lengths scale with dpi, texts take dc's font.
void DrawTonerChart(HDC dc, const RECT& area, const TonerChartData& data,
                    const TonerChartTexts& texts, UINT dpi, bool highContrast);
