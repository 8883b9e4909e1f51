#pragma once

#include <windows.h>

#include "tray/NotificationAreaPlatform.h"

// The notification area's place on the screen and the caption animation of a window into
// and out of it (only while the user's minimise animation setting is on).
//
//   HideToNotificationArea(m_hWnd);     // animates, then hides the application's main window
//   ShowFromNotificationArea(m_hWnd);   // animates, restores and activates the window

// The notification area: the taskbar's notification window up to its clock, or a guess from
// the appbar answer or the work area when there is no taskbar window.
void FindNotificationAreaRect(RECT* rect,
                              NotificationAreaPlatform& platform = Win32NotificationAreaPlatform());

// Hides the application's main window (CWinApp::MainWindow(), or this window when there is
// none) with the pop-ups it owns and moves it to the bottom of the z-order.
void HideToNotificationArea(HWND window,
                            NotificationAreaPlatform& platform = Win32NotificationAreaPlatform());

void ShowFromNotificationArea(HWND window,
                              NotificationAreaPlatform& platform = Win32NotificationAreaPlatform());
