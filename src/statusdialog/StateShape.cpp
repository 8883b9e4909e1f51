/*
 * Draws one outline mark per printer state with plain GDI calls, all from the same few measures:
 * an inset square, its centre and an arm length of a quarter of its side. A state without a case
 * draws nothing.
 */
#include "statusdialog/StateShape.h"

#include "framework/Dpi.h"
#include "framework/GdiHandles.h"
#include "framework/SelectObjectScope.h"

namespace {

// The pictures' size at 96 DPI.
constexpr int kShape96 = 48;
constexpr int kLine96 = 3;

}  // namespace

void DrawStateShape(HDC dc, const RECT& area, PrinterState state, UINT dpi)
{
    const int size = ScaleForDpi(kShape96, dpi);
    const int line = ScaleForDpi(kLine96, dpi);
    // The outline is inset by a whole pen width so that its stroke stays inside the square. At 96
    // DPI with area at 0, 0 this gives l = 3, r = 45, cx = 24 and arm = 10.
    const int l = area.left + line;
    const int t = area.top + line;
    const int r = area.left + size - line;
    const int b = area.top + size - line;
    const int cx = (l + r) / 2;
    const int cy = (t + b) / 2;
    const int arm = (r - l) / 4;
    // The check's long arm rises to the right on the screen, whichever way x runs here.
    const int right = (GetLayout(dc) & LAYOUT_RTL) != 0 ? -1 : 1;
    PenHandle pen(CreatePen(PS_SOLID, line, GetSysColor(COLOR_BTNTEXT)));
    SelectObjectScope penSelected(dc, pen.Get());
    SelectObjectScope brushSelected(dc, GetStockObject(NULL_BRUSH));
    switch (state) {
    case PrinterState::Warning: {
        const POINT triangle[] = {{cx, t}, {r, b}, {l, b}};
        Polygon(dc, triangle, 3);
        MoveToEx(dc, cx, t + (b - t) / 3, nullptr);
        LineTo(dc, cx, b - (b - t) / 4);
        break;
    }
    case PrinterState::Ready:
        Ellipse(dc, l, t, r, b);
        // With those numbers the check runs (14, 24), (21, 30), (34, 18), and in a mirrored
        // context (34, 24), (27, 30), (14, 18).
        MoveToEx(dc, cx - right * arm, cy, nullptr);
        LineTo(dc, cx - right * arm / 3, cy + arm * 2 / 3);
        LineTo(dc, cx + right * arm, cy - arm * 2 / 3);
        break;
    case PrinterState::Error:
        Ellipse(dc, l, t, r, b);
        MoveToEx(dc, cx - arm, cy - arm, nullptr);
        LineTo(dc, cx + arm, cy + arm);
        MoveToEx(dc, cx - arm, cy + arm, nullptr);
        LineTo(dc, cx + arm, cy - arm);
        break;
    case PrinterState::Offline:
        Ellipse(dc, l, t, r, b);
        MoveToEx(dc, cx - arm, cy, nullptr);
        LineTo(dc, cx + arm, cy);
        break;
    }
}
