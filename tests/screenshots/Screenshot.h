#pragma once

#include <windows.h>

#include <string>

// The screenshot scenes draw each window with the language module named by
// VQ_SCREENSHOT_MODULE (default "vq7100smenus.dll") and, when VQ_SCREENSHOT_DIR is set,
// save what the screen shows of it as <dir>\<scene>-<module>.bmp (scripts/screenshots.sh
// turns them into PNG files). A new scene is one more TEST in this folder that shows its
// window and calls SaveScreenshot.

std::wstring ScreenshotModuleFile();
// True when the module lays its dialogs out right to left.
bool ScreenshotModuleIsRightToLeft();
// True when VQ_SCREENSHOT_HIGH_CONTRAST is set: the scenes are drawn under a high-contrast
// theme and their files end in "-hc".
bool ScreenshotsInHighContrast();
// Saves the screen's content over the rectangle (screen coordinates), after letting the
// window system catch up; does nothing without VQ_SCREENSHOT_DIR.
void SaveScreenshot(const wchar_t* scene, const RECT& screenRect);
void SaveWindowScreenshot(const wchar_t* scene, HWND hWnd);
