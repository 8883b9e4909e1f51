#pragma once

#include <windows.h>

// Whether a high-contrast theme is on: then the windows draw with the system's colours and
// none of their pictures of colour. The system's answer unless a test replaced it (some
// systems cannot switch the theme, and a test needs both states). The windows ask again when
// the system announces a change (WM_SETTINGCHANGE with SPI_SETHIGHCONTRAST, WM_SYSCOLORCHANGE).
using HighContrastFn = bool (*)();
extern HighContrastFn g_pfnHighContrastOn;

inline bool HighContrastOn()
{
    return g_pfnHighContrastOn();
}
