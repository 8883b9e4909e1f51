#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>

// What finding the notification area and animating into it ask of the platform: window
// lookups, the appbar query, the work area, the animation setting and the animation itself.
// A test replaces it to play any shell layout.
class NotificationAreaPlatform {
public:
    virtual ~NotificationAreaPlatform() = default;

    virtual HWND FindTopLevelWindow(const wchar_t* className) = 0;
    virtual bool GetWindowRect(HWND hWnd, RECT* rect) = 0;
    // The class name of a window, at most capacity - 1 characters.
    virtual void GetClassName(HWND hWnd, wchar_t* name, int capacity) = 0;
    // Visits every descendant of parent in the platform's order until visit returns false.
    virtual void ForEachDescendant(HWND parent, const std::function<bool(HWND)>& visit) = 0;
    // ABM_GETTASKBARPOS; false when the shell gives no answer.
    virtual bool QueryTaskbarPosition(APPBARDATA* data) = 0;
    virtual bool GetWorkArea(RECT* rect) = 0;
    virtual bool MinimizeAnimationOn() = 0;
    virtual void AnimateCaption(HWND hWnd, const RECT& from, const RECT& to) = 0;
};

// The real platform.
NotificationAreaPlatform& Win32NotificationAreaPlatform();
