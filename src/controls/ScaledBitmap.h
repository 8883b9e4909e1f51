#pragma once

#include <windows.h>

// The language module holds every bitmap at 100, 125, 150, 175 and 200 %. A window draws the
// one made for its DPI; for a DPI in between it takes the next larger one and shrinks it with
// the halftone filter (above 200 % the 200 % one is enlarged). The caller owns the result.
HBITMAP LoadBitmapForDpi(UINT id, UINT dpi);

// The pixel size of a bitmap, {0, 0} for none.
SIZE BitmapSize(HBITMAP bitmap);
