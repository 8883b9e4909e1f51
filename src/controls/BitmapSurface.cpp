#include "controls/BitmapSurface.h"

#include "controls/ScaledBitmap.h"
#include "framework/CDialog.h"
#include "framework/GdiHandles.h"
#include "framework/HighContrast.h"
#include "framework/SelectObjectScope.h"

// After the framework's headers: it defines SubclassWindow as a macro.
#include <windowsx.h>

void StretchBitmapOverClient(HWND window, HDC dc, UINT bitmapId)
{
    if (HighContrastOn()) {
        RECT client = {};
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    // Loaded again on every erase: nothing of the module is kept between paints. The picture
    // made for the window's DPI is close to its size, so the stretch only evens out the rest.
    BitmapHandle background(LoadBitmapForDpi(bitmapId, CDialog::DpiOf(window)));
    const SIZE size = BitmapSize(background.Get());
    MemoryDC memory(CreateCompatibleDC(dc));
    if (!background || !memory || size.cx == 0) {
        return;
    }
    RECT client = {};
    GetClientRect(window, &client);
    SelectObjectScope selected(memory.Get(), background.Get());
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, size.cx, size.cy,
               SRCCOPY);
}

LRESULT TransparentControlColour(HDC dc, HBRUSH brush)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, HighContrastOn() ? GetSysColor(COLOR_BTNTEXT) : RGB(0, 0, 0));
    return reinterpret_cast<LRESULT>(brush);
}

bool ClientAreaDragHitTest(HWND window, LPARAM lParam, LRESULT& result)
{
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client = {};
    GetClientRect(window, &client);
    ScreenToClient(window, &point);
    if (!PtInRect(&client, point)) {
        return false;
    }
    result = HTCAPTION;
    return true;
}
