#pragma once

#include <windows.h>

// Display scaling. The programs are per-monitor aware: every window lays itself out for the
// DPI of the monitor it is on, so every length that the code gives in pixels is a length at
// 96 DPI (100 %) that goes through ScaleForDpi first.

constexpr UINT DEFAULT_DPI = 96;

#ifndef WM_DPICHANGED_AFTERPARENT
// Windows 10's notice to a child after its parent took a new DPI; the programs are built for
// Windows 7 and later, whose headers leave it out.
#define WM_DPICHANGED_AFTERPARENT 0x02E3
#endif

// The DPI that the system gives the window (its monitor's), or the screen's where the system
// cannot tell per window (before Windows 10). A null window asks for the system's DPI.
UINT SystemDpiForWindow(HWND hWnd);

// A length at 96 DPI at `dpi`, rounded to the nearest pixel.
int ScaleForDpi(int value, UINT dpi);

// GetSystemMetrics for `dpi` (icon sizes, check box size, focus border).
int SystemMetricForDpi(int index, UINT dpi);

// Windows 10 (1703) and later scale a per-monitor aware dialog on a DPI change themselves
// unless told not to; a dialog that lays itself out tells them so.
void KeepSystemFromScalingDialog(HWND dialog);

// Icon `id` of `module` at the system's small (SM_CXSMICON) or large (SM_CXICON) icon size
// for `dpi`, taken from the icon's image of that size or the nearest one; the caller owns it.
HICON LoadIconForDpi(HMODULE module, UINT id, bool small, UINT dpi);
