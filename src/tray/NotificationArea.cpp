/*
 * Works out where the notification area lies and plays the caption animation between it and a
 * window. The rectangle comes from the taskbar's own windows when there is a taskbar, otherwise
 * from the appbar answer, and failing that from the bottom right corner of the work area. Hiding
 * and showing use it only as one end of the animation, so a rough rectangle changes what is drawn
 * and not which window is hidden or restored.
 */
#include "tray/NotificationArea.h"

#include <cwchar>

#include "framework/CWinApp.h"

namespace {

constexpr int kClassNameCapacity = 255;  // class names are compared after 254 characters
constexpr LONG kClockMargin = 5;
constexpr LONG kTaskbarFarEnd = 100;
constexpr LONG kTaskbarNearEnd = 16;
constexpr LONG kWorkAreaWidth = 150;
constexpr LONG kWorkAreaHeight = 30;

void FromTaskbarWindow(HWND taskbar, RECT* rect, NotificationAreaPlatform& platform)
{
    platform.GetWindowRect(taskbar, rect);
    // Returning true goes on to the next descendant, false ends the walk. rect starts as the whole
    // taskbar, shrinks to the notification window and is then trimmed at the clock; a child that
    // is not found leaves its step out.
    platform.ForEachDescendant(taskbar, [&](HWND child) {
        wchar_t name[kClassNameCapacity];
        platform.GetClassName(child, name, kClassNameCapacity);
        if (wcscmp(name, L"TrayNotifyWnd") == 0) {
            platform.GetWindowRect(child, rect);
            return true;
        }
        if (wcscmp(name, L"TrayClockWClass") == 0) {
            RECT clock = {};
            platform.GetWindowRect(child, &clock);
            // With rect ending at 1080 the limit is 1075: a clock ending at 1040 moves the top to
            // 1040, one ending at 1078 cuts the right edge instead.
            if (clock.bottom < rect->bottom - kClockMargin) {
                rect->top = clock.bottom;  // clock stacked above the icons
            } else {
                rect->right = clock.left;  // clock beside the icons
            }
            return false;
        }
        return true;
    });
}

}  // namespace

void FindNotificationAreaRect(RECT* rect, NotificationAreaPlatform& platform)
{
    HWND taskbar = platform.FindTopLevelWindow(L"Shell_TrayWnd");
    if (taskbar != nullptr) {
        FromTaskbarWindow(taskbar, rect, platform);
        return;
    }
    APPBARDATA appbar = {};
    appbar.cbSize = sizeof appbar;
    if (platform.QueryTaskbarPosition(&appbar)) {
        const RECT& bar = appbar.rc;
        switch (appbar.uEdge) {
        case ABE_LEFT:
        case ABE_RIGHT:
            *rect = {bar.left, bar.bottom - kTaskbarFarEnd, bar.right, bar.bottom - kTaskbarNearEnd};
            break;
        case ABE_TOP:
        case ABE_BOTTOM:
            *rect = {bar.right - kTaskbarFarEnd, bar.top, bar.right - kTaskbarNearEnd, bar.bottom};
            break;
        // An unknown edge leaves rect as the caller passed it, which is all zeros for both callers
        // below.
        default:
            break;
        }
        return;
    }
    platform.GetWorkArea(rect);
    rect->left = rect->right - kWorkAreaWidth;
    rect->top = rect->bottom - kWorkAreaHeight;
}

void HideToNotificationArea(HWND window, NotificationAreaPlatform& platform)
{
    if (platform.MinimizeAnimationOn()) {
        RECT from = {};
        RECT to = {};
        platform.GetWindowRect(window, &from);
        FindNotificationAreaRect(&to, platform);
        platform.AnimateCaption(window, from, to);
    }
    HWND main = CWinApp::MainWindow() != nullptr ? CWinApp::MainWindow() : window;
    ShowWindow(main, SW_HIDE);
    ShowOwnedPopups(main, FALSE);
    SetWindowPos(main, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ShowFromNotificationArea(HWND window, NotificationAreaPlatform& platform)
{
    if (platform.MinimizeAnimationOn()) {
        RECT from = {};
        RECT to = {};
        FindNotificationAreaRect(&from, platform);
        platform.GetWindowRect(window, &to);
        SetParent(window, nullptr);
        platform.AnimateCaption(window, from, to);
    } else {
        SetParent(window, nullptr);
    }
    // Sent, not posted, so the restore has been handled before the window is activated.
    SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetActiveWindow(window);
    SetForegroundWindow(window);
}
