#pragma once

#include <windows.h>

// The look that the monitor window and its small dialogs share: a bitmap of the language
// module stretched over the whole client area, texts drawn transparently in black over it,
// and a body that drags the window as its title bar would. Under a high-contrast theme the
// background and the texts take the system's dialog colours instead.

// Stretches bitmap `bitmapId` of the language module over the client area of `window`;
// a bitmap the module lacks leaves the background as it is. Under a high-contrast theme it
// fills the client area with the system's dialog colour.
void StretchBitmapOverClient(HWND window, HDC dc, UINT bitmapId);

// The answer to a control-colour message: transparent text background, black text (the
// system's dialog text colour under a high-contrast theme), `brush`.
LRESULT TransparentControlColour(HDC dc, HBRUSH brush);

// A point inside the client area answers HTCAPTION; other points are left to the default
// answer (false).
bool ClientAreaDragHitTest(HWND window, LPARAM lParam, LRESULT& result);
