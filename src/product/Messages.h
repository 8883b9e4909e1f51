#pragma once

#include <windows.h>

// The system's own window and thread messages.
constexpr UINT WM_HIDE_MONITOR = WM_USER + 1;            // monitor window to itself
constexpr UINT WM_SHOW_MONITOR = WM_USER + 2;            // another program -> monitor window
constexpr UINT WM_UPDATE_TRAY = WM_USER + 3;             // worker -> window: records, count
constexpr UINT WM_QUERY_STATUS = WM_USER + 4;            // window -> worker's thread queue
constexpr UINT WM_STATUS_RESULT = WM_USER + 5;           // worker -> window: record, attention
constexpr UINT WM_STATUS_DIALOG_CLOSE = WM_USER + 6;     // monitor -> status dialog program
constexpr UINT WM_STATUS_DIALOG_UPDATE = WM_USER + 7;    // monitor -> status dialog program
constexpr UINT WM_EXIT_MONITOR = WM_USER + 10;           // another program -> monitor window
constexpr UINT WM_OPEN_STATUS_DIALOG = WM_USER + 101;    // printer list -> monitor window
constexpr UINT WM_TRAY_CALLBACK = 32778;                 // shell -> tray icon window
