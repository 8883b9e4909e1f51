#include "statusdialog/TonerChart.h"

#include <cmath>
#include <memory>
#include <new>

#include "framework/Dpi.h"
#include "framework/GdiHandles.h"
#include "framework/SelectObjectScope.h"

namespace {

constexpr long long SECONDS_PER_DAY = 86400;
constexpr long long SPAN = (TONER_CHART_PAST_DAYS + TONER_CHART_FUTURE_DAYS) * SECONDS_PER_DAY;

struct Colours {
    COLORREF back;
    COLORREF frame;
    COLORREF guide;
    COLORREF level;
    COLORREF forecast;
};

Colours ColoursFor(bool highContrast)
{
    if (highContrast) {
        return {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT),
                GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_WINDOWTEXT),
                GetSysColor(COLOR_HIGHLIGHT)};
    }
    return {RGB(250, 251, 253), RGB(150, 150, 150), RGB(200, 200, 200), RGB(0, 84, 166),
            RGB(214, 96, 0)};
}

// Where a time and a level lie in the plot.
class Plot {
public:
    Plot(const RECT& area, long long now) : m_area(area), m_start(now - TONER_CHART_PAST_DAYS * SECONDS_PER_DAY) {}

    int X(long long time) const
    {
        long long offset = time - m_start;
        offset = offset < 0 ? 0 : (offset > SPAN ? SPAN : offset);
        return m_area.left + static_cast<int>(offset * (m_area.right - 1 - m_area.left) / SPAN);
    }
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

bool IsLevel(int level)
{
    return level >= 0 && level <= 100;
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
    int level = -1;
    for (size_t i = 0; i < data.count; ++i) {
        const TonerSample& sample = data.samples[i];
        if (!IsLevel(sample.toner) || sample.time > data.now) {
            continue;
        }
        if (sample.time <= plot.Start()) {
            level = sample.toner;
            continue;
        }
        if (level < 0) {
            add(sample.time, sample.toner);
        } else if (written == 0) {
            add(plot.Start(), level);
        }
        if (level >= 0) {
            add(sample.time, level);
            add(sample.time, sample.toner);
        }
        level = sample.toner;
    }
    const int now = IsLevel(data.level) ? data.level : level;
    if (now >= 0) {
        if (written == 0 && level >= 0) {
            add(plot.Start(), level);
        }
        add(data.now, now);
    }
    return written;
}

void DrawTonerChart(HDC dc, const RECT& area, const TonerChartData& data, UINT dpi,
                    bool highContrast)
{
    const Colours colours = ColoursFor(highContrast);
    BrushHandle back(CreateSolidBrush(colours.back));
    FillRect(dc, &area, back.Get());
    BrushHandle frame(CreateSolidBrush(colours.frame));
    FrameRect(dc, &area, frame.Get());

    const int inset = ScaleForDpi(3, dpi);
    RECT plotArea = area;
    InflateRect(&plotArea, -inset, -inset);
    if (plotArea.right <= plotArea.left || plotArea.bottom <= plotArea.top) {
        return;
    }
    const Plot plot(plotArea, data.now);
    const int thin = ScaleForDpi(1, dpi);
    const int thick = ScaleForDpi(2, dpi);
    const int dash = ScaleForDpi(4, dpi);

    // Half full, and now.
    PenHandle guide(CreatePen(PS_SOLID, thin, colours.guide));
    {
        SelectObjectScope pen(dc, guide.Get());
        DashedLine(dc, {plotArea.left, plot.Y(50)}, {plotArea.right, plot.Y(50)}, dash / 2 + 1);
        DashedLine(dc, {plot.X(data.now), plotArea.top}, {plot.X(data.now), plotArea.bottom},
                   dash / 2 + 1);
    }

    const size_t capacity = 2 * data.count + 3;
    std::unique_ptr<POINT[]> points(new (std::nothrow) POINT[capacity]);
    if (points) {
        const size_t count = TonerChartLine(data, plotArea, points.get(), capacity);
        PenHandle levelPen(CreatePen(PS_SOLID, thick, colours.level));
        SelectObjectScope pen(dc, levelPen.Get());
        if (count > 1) {
            Polyline(dc, points.get(), static_cast<int>(count));
        }
    }

    if (!IsLevel(data.level) || data.forecast.daysLeft < 0) {
        return;
    }
    // To empty after the forecast's days; cut at the chart's end with the level it has there.
    const long long emptyAt = data.now + static_cast<long long>(data.forecast.daysLeft) * SECONDS_PER_DAY;
    POINT to = {plot.X(emptyAt), plot.Y(0)};
    if (emptyAt > plot.End()) {
        const double share = static_cast<double>(plot.End() - data.now) / (emptyAt - data.now);
        to = {plot.X(plot.End()), plot.Y(data.level * (1.0 - share))};
    }
    PenHandle forecastPen(CreatePen(PS_SOLID, thick, colours.forecast));
    SelectObjectScope pen(dc, forecastPen.Get());
    DashedLine(dc, {plot.X(data.now), plot.Y(data.level)}, to, dash);
}
