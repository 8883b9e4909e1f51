#include "controls/BitmapSurface.h"

#include <windowsx.h>

#include "framework/CWinApp.h"
#include "framework/GdiHandles.h"
#include "framework/SelectObjectScope.h"

void StretchBitmapOverClient(HWND window, HDC dc, UINT bitmapId)
{
    // Loaded again on every erase: nothing of the module is kept between paints.
    BitmapHandle background(LoadBitmapW(CWinApp::ResourceHandle(), MAKEINTRESOURCEW(bitmapId)));
    BITMAP size = {};
    MemoryDC memory(CreateCompatibleDC(dc));
    if (!background || !memory || GetObjectW(background.Get(), sizeof size, &size) == 0) {
        return;
    }
    RECT client = {};
    GetClientRect(window, &client);
    SelectObjectScope selected(memory.Get(), background.Get());
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, size.bmWidth,
               size.bmHeight, SRCCOPY);
}

LRESULT TransparentControlColour(HDC dc, HBRUSH brush)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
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
