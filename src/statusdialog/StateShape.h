#pragma once

#include <windows.h>

#include "query/PrinterState.h"

// The state's mark that stands for the state pictures under a high-contrast theme, drawn with
// the theme's text colour in a square of the pictures' size for the DPI, at the top leading
// corner of `area`: a ring with a check (ready), a triangle with a bar (warning), a ring with
// a cross (error), a ring with a dash (offline). In a mirrored (right-to-left) context the
// check keeps its shape, as the pictures do.
void DrawStateShape(HDC dc, const RECT& area, PrinterState state, UINT dpi);
