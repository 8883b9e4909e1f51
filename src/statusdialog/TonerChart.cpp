/*
 * Lays out and paints a chart of toner level over time, with past readings as a stepped line and
 * the forecast as a dashed one. DrawTonerChart first has LayOutTonerChart measure the texts and
 * place the box, then paints background, guides, labels, the readings' line or the words that
 * replace it, and last the forecast. Plot turns times and levels into pixels; layout and drawing
 * build it from the same inner area and the same now, which keeps labels, ticks and lines aligned.
 * The readings must come oldest first, because both the line and the test for enough readings rely
 * on that order.
 */
#include "statusdialog/TonerChart.h"

#include <cmath>
#include <cwchar>
#include <memory>
#include <new>
#include <utility>

#include "framework/Dpi.h"
#include "framework/GdiHandles.h"
#include "framework/SavedDcState.h"
#include "framework/SelectObjectScope.h"
#include "statusdialog/TonerChartTexts.h"

namespace {

constexpr long long SECONDS_PER_DAY = 86400;
// The whole time axis in seconds: 120 days, or 10,368,000.
constexpr long long SPAN = (TONER_CHART_PAST_DAYS + TONER_CHART_FUTURE_DAYS) * SECONDS_PER_DAY;

struct Colours {
    COLORREF back;
    COLORREF frame;
    COLORREF guide;
    COLORREF level;
    COLORREF forecast;
    COLORREF text;   // in the box
    COLORREF label;  // outside it, over the window's background
};

Colours ColoursFor(bool highContrast)
{
    if (highContrast) {
        return {GetSysColor(COLOR_WINDOW),    GetSysColor(COLOR_WINDOWTEXT),
                GetSysColor(COLOR_GRAYTEXT),  GetSysColor(COLOR_WINDOWTEXT),
                GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOWTEXT),
                GetSysColor(COLOR_BTNTEXT)};
    }
    return {RGB(250, 251, 253), RGB(150, 150, 150), RGB(200, 200, 200), RGB(0, 84, 166),
            RGB(214, 96, 0),    RGB(80, 80, 80),    RGB(60, 60, 60)};
}

// The box's lines keep clear of its frame by this much, and the ticks of now and of the
// empty day reach this far under it (at 96 DPI).
constexpr int BOX_INSET = 3;
constexpr int AXIS_TICK = 3;

RECT LinesArea(const RECT& box, UINT dpi)
{
    RECT lines = box;
    InflateRect(&lines, -ScaleForDpi(BOX_INSET, dpi), -ScaleForDpi(BOX_INSET, dpi));
    return lines;
}

// Where a time and a level lie in the plot.
class Plot {
public:
    Plot(const RECT& area, long long now) : m_area(area), m_start(now - TONER_CHART_PAST_DAYS * SECONDS_PER_DAY) {}

    // Times outside the chart are held to its edges. The right edge of a RECT is exclusive, so the
    // last column is right - 1: in an area 121 pixels wide, now (day 90 of 120) falls at left +
    // 90. The product is computed in long long, as seconds times pixels can exceed an int.
    int X(long long time) const
    {
        long long offset = time - m_start;
        offset = offset < 0 ? 0 : (offset > SPAN ? SPAN : offset);
        return m_area.left + static_cast<int>(offset * (m_area.right - 1 - m_area.left) / SPAN);
    }
    // Level 100 lies on the top row and 0 on bottom - 1, with the 0.5 rounding to the nearest row.
    // In an area from 0 to 101, level 50 gives 100 - 50 = 50.
    int Y(double level) const
    {
        const double clamped = level < 0 ? 0 : (level > 100 ? 100 : level);
        return m_area.bottom - 1 -
               static_cast<int>(clamped * (m_area.bottom - 1 - m_area.top) / 100.0 + 0.5);
    }
    long long Start() const { return m_start; }
    long long End() const { return m_start + SPAN; }

private:
    RECT m_area;
    long long m_start;
};

// Rejects both -1, which stands for a level not known, and values above 100, which are no
// percentage.
bool IsLevel(int level)
{
    return level >= 0 && level <= 100;
}

SIZE TextExtent(HDC dc, const wchar_t* text)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    return size;
}

// A one-line text's rectangle in a row: from x (start) or centred on it, moved inside the
// room from least to most; empty for an empty text.
RECT PlaceLabel(HDC dc, const wchar_t* text, int x, bool centred, int top, int least, int most)
{
    if (text[0] == L'\0') {
        return {};
    }
    const SIZE size = TextExtent(dc, text);
    int left = centred ? x - size.cx / 2 : x;
    // The leading limit is applied last, so a text wider than the room starts at least and runs
    // over the trailing end instead.
    left = left + size.cx > most ? most - size.cx : left;
    left = left < least ? least : left;
    return {left, top, left + size.cx, top + size.cy};
}

void Line(HDC dc, POINT from, POINT to)
{
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

// A dashed line of any pen width, drawn as its dashes.
void DashedLine(HDC dc, POINT from, POINT to, int dash)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = dx * dx + dy * dy;
    if (length == 0) {
        return;
    }
    const double total = std::sqrt(length);
    // Each step covers a dash and a gap of the same length, and the last dash is cut at the line's
    // end: dash 4 on a length of 10 draws 0 to 4 and 8 to 10. dash must be above 0, or at would
    // not advance.
    for (double at = 0; at < total; at += 2.0 * dash) {
        const double end = at + dash < total ? at + dash : total;
        Line(dc, {from.x + static_cast<int>(dx * at / total), from.y + static_cast<int>(dy * at / total)},
             {from.x + static_cast<int>(dx * end / total), from.y + static_cast<int>(dy * end / total)});
    }
}

}  // namespace

size_t TonerChartLine(const TonerChartData& data, const RECT& area, POINT* points,
                      size_t capacity)
{
    const Plot plot(area, data.now);
    size_t written = 0;
    const auto add = [&](long long time, int level) {
        if (written < capacity) {
            points[written++] = {plot.X(time), plot.Y(level)};
        }
    };
    // The level that holds just before the reading being looked at, -1 until one is found.
    // Readings of 80 a hundred days ago and 60 fifty days ago, with a level of 55 now, give four
    // points: 80 at the chart's start, 80 and then 60 at day -50, and 55 at now.
    int level = -1;
    for (size_t i = 0; i < data.count; ++i) {
        const TonerSample& sample = data.samples[i];
        if (!IsLevel(sample.toner) || sample.time > data.now) {
            continue;
        }
        // Readings up to the chart's start add no point; the last of them tells the level with
        // which the line enters the chart.
        if (sample.time <= plot.Start()) {
            level = sample.toner;
            continue;
        }
        // With no earlier level the line begins at this reading rather than at the chart's left
        // edge.
        if (level < 0) {
            add(sample.time, sample.toner);
        } else if (written == 0) {
            add(plot.Start(), level);
        }
        // Two points at the same time make the step: across at the old level, then straight to the
        // new one.
        if (level >= 0) {
            add(sample.time, level);
            add(sample.time, sample.toner);
        }
        level = sample.toner;
    }
    // The current level takes precedence over the last reading, which stands in when the current
    // one is not known.
    const int now = IsLevel(data.level) ? data.level : level;
    if (now >= 0) {
        // No reading fell inside the chart, so the line needs its start point here before it can
        // run to now.
        if (written == 0 && level >= 0) {
            add(plot.Start(), level);
        }
        add(data.now, now);
    }
    return written;
}

bool TonerChartHasLine(const TonerChartData& data)
{
    const long long start = data.now - TONER_CHART_PAST_DAYS * SECONDS_PER_DAY;
    // The first usable reading decides, since those after it are newer and reach back less far.
    for (size_t i = 0; i < data.count; ++i) {
        const TonerSample& sample = data.samples[i];
        if (IsLevel(sample.toner) && sample.time <= data.now) {
            // The oldest drawn reading: the line runs from it (or the chart's start) to now.
            const long long from = sample.time < start ? start : sample.time;
            return data.now - from >= SECONDS_PER_DAY;
        }
    }
    return false;
}

bool TonerChartEmptyAt(const TonerChartData& data, long long& emptyAt)
{
    if (!IsLevel(data.level) || data.forecast.daysLeft < 0) {
        return false;
    }
    // Widened before multiplying, so that a large number of days does not overflow int. A forecast
    // of 0 days gives now itself, and emptyAt is left untouched when the function returns false.
    emptyAt = data.now + static_cast<long long>(data.forecast.daysLeft) * SECONDS_PER_DAY;
    return true;
}

TonerChartLayout LayOutTonerChart(HDC dc, const RECT& area, const TonerChartData& data,
                                  const TonerChartTexts& texts, UINT dpi)
{
    TonerChartLayout layout = {};
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    const int line = metrics.tmHeight;
    const int gap = ScaleForDpi(4, dpi);
    const int tick = ScaleForDpi(AXIS_TICK, dpi);
    const SIZE full = TextExtent(dc, texts.full);
    const SIZE none = TextExtent(dc, texts.none);
    // The wider of the two labels sets the column's width, and both are then aligned to its
    // trailing edge.
    const int labelWidth = full.cx > none.cx ? full.cx : none.cx;

    // The level's labels on the leading side; under the box a row for the time axis, then
    // one for the empty day, which would crowd today's label in the short future.
    layout.box = {area.left + labelWidth + gap, area.top, area.right,
                  area.bottom - tick - 2 * line};
    const RECT& box = layout.box;
    layout.full = {box.left - gap - full.cx, box.top, box.left - gap, box.top + full.cy};
    layout.none = {box.left - gap - none.cx, box.bottom - none.cy, box.left - gap, box.bottom};

    const RECT lines = LinesArea(box, dpi);
    const Plot plot(lines, data.now);
    const int row = box.bottom + tick;
    layout.past = PlaceLabel(dc, texts.past, box.left, false, row, box.left, area.right);
    // Today's label is kept clear of the one for the chart's first day, even if that moves it off
    // the centre of its tick.
    layout.today = PlaceLabel(dc, texts.today, plot.X(data.now), true, row,
                              layout.past.right + gap, area.right);
    long long emptyAt = 0;
    if (TonerChartEmptyAt(data, emptyAt)) {
        layout.emptyDay = PlaceLabel(dc, texts.emptyDay, plot.X(emptyAt), true, row + line,
                                     box.left, area.right);
    }
    // This rectangle also carries the choice to DrawTonerChart: while it is empty the line is
    // drawn, otherwise the words are.
    if (!TonerChartHasLine(data) && texts.tooFew[0] != L'\0') {
        // In the past's part of the box, wrapped to its width, in the middle of its height.
        RECT words = {lines.left + gap, 0, plot.X(data.now) - gap, 0};
        // DT_CALCRECT draws nothing here; it wraps the text to the width given in words and sets
        // the rectangle to the size needed, which is then centred.
        DrawTextW(dc, texts.tooFew, -1, &words, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        const int width = words.right - words.left;
        const int height = words.bottom - words.top;
        const int centre = (lines.left + plot.X(data.now)) / 2;
        const int middle = (lines.top + lines.bottom) / 2;
        layout.tooFew = {centre - width / 2, middle - height / 2, centre - width / 2 + width,
                         middle - height / 2 + height};
    }
    return layout;
}

void DrawTonerChart(HDC dc, const RECT& area, const TonerChartData& data,
                    const TonerChartTexts& texts, UINT dpi, bool highContrast)
{
    const Colours colours = ColoursFor(highContrast);
    const TonerChartLayout layout = LayOutTonerChart(dc, area, data, texts, dpi);
    const RECT& box = layout.box;
    const RECT lines = LinesArea(box, dpi);
    // An area too small for the labels and insets leaves no room for lines, and nothing at all is
    // painted.
    if (lines.right <= lines.left || lines.bottom <= lines.top) {
        return;
    }
    BrushHandle back(CreateSolidBrush(colours.back));
    FillRect(dc, &box, back.Get());
    BrushHandle frame(CreateSolidBrush(colours.frame));
    FrameRect(dc, &box, frame.Get());

    const Plot plot(lines, data.now);
    const int thin = ScaleForDpi(1, dpi);
    const int thick = ScaleForDpi(2, dpi);
    const int dash = ScaleForDpi(4, dpi);
    const int nowX = plot.X(data.now);
    const int tickEnd = box.bottom + ScaleForDpi(AXIS_TICK, dpi);

    // Half full, and now with its tick on the time axis.
    PenHandle guide(CreatePen(PS_SOLID, thin, colours.guide));
    PenHandle tick(CreatePen(PS_SOLID, thin, colours.frame));
    {
        SelectObjectScope pen(dc, guide.Get());
        DashedLine(dc, {lines.left, plot.Y(50)}, {lines.right, plot.Y(50)}, dash / 2 + 1);
        DashedLine(dc, {nowX, lines.top}, {nowX, lines.bottom}, dash / 2 + 1);
        SelectObjectScope tickPen(dc, tick.Get());
        Line(dc, {nowX, box.bottom}, {nowX, tickEnd});
    }

    // Texts read in the window's direction; in a mirrored context their places are mirrored
    // with everything else, the letters are not.
    SavedDcState saved(dc);
    const UINT reading = (GetLayout(dc) & LAYOUT_RTL) != 0 ? DT_RTLREADING : 0;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colours.label);
    const std::pair<const wchar_t*, RECT> labels[] = {
        {texts.full, layout.full},   {texts.none, layout.none},
        {texts.past, layout.past},   {texts.today, layout.today},
        {texts.emptyDay, layout.emptyDay}};
    // The pair is taken by copy because DrawTextW wants a rectangle it may write to, while the
    // array is const.
    for (auto [text, rect] : labels) {
        DrawTextW(dc, text, -1, &rect, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | reading);
    }

    if (!IsRectEmpty(&layout.tooFew)) {
        // Words instead of the dot that a line of too few readings would be.
        RECT words = layout.tooFew;
        // Clears the half-full guide, which would otherwise run through the words.
        FillRect(dc, &words, back.Get());
        SetTextColor(dc, colours.text);
        DrawTextW(dc, texts.tooFew, -1, &words,
                  DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP | reading);
    } else {
        // Room for two points per reading plus one at the chart's start and one at now, so
        // TonerChartLine drops none.
        const size_t capacity = 2 * data.count + 3;
        std::unique_ptr<POINT[]> points(new (std::nothrow) POINT[capacity]);
        // If the allocation fails, the line of readings is left out and the forecast is still
        // drawn.
        if (points) {
            const size_t count = TonerChartLine(data, lines, points.get(), capacity);
            PenHandle levelPen(CreatePen(PS_SOLID, thick, colours.level));
            SelectObjectScope pen(dc, levelPen.Get());
            // A single point makes no line, as when the samples hold no usable reading but the
            // current level is known.
            if (count > 1) {
                Polyline(dc, points.get(), static_cast<int>(count));
            }
        }
    }

    long long emptyAt = 0;
    if (!TonerChartEmptyAt(data, emptyAt)) {
        return;
    }
    // To empty after the forecast's days; cut at the chart's end with the level it has there.
    POINT to = {plot.X(emptyAt), plot.Y(0)};
    PenHandle forecastPen(CreatePen(PS_SOLID, thick, colours.forecast));
    SelectObjectScope pen(dc, forecastPen.Get());
    if (emptyAt > plot.End()) {
        // The share of the forecast's time that fits in the chart. With level 40 and 60 days left,
        // 30 of the 60 days fit, so share is 0.5 and the line ends at the right edge at level 20.
        // The divisor is above 0, since emptyAt lies beyond the chart's end and so beyond now.
        const double share = static_cast<double>(plot.End() - data.now) / (emptyAt - data.now);
        to = {plot.X(plot.End()), plot.Y(data.level * (1.0 - share))};
    } else {
        // The empty day gets its tick in the forecast's pen, and only when it lies inside the
        // chart.
        Line(dc, {to.x, box.bottom}, {to.x, tickEnd});
    }
    DashedLine(dc, {nowX, plot.Y(data.level)}, to, dash);
}
