/*
 * Answers the notification area code's questions with the matching Win32 calls, turning their
 * results into bools or filled buffers. The single object holds no data, so calls share no state
 * through it.
 */
#include "tray/NotificationAreaPlatform.h"

namespace {

class Win32Platform : public NotificationAreaPlatform {
public:
    HWND FindTopLevelWindow(const wchar_t* className) override
    {
        return FindWindowW(className, nullptr);
    }
    bool GetWindowRect(HWND hWnd, RECT* rect) override { return ::GetWindowRect(hWnd, rect) != FALSE; }
    void GetClassName(HWND hWnd, wchar_t* name, int capacity) override
    {
        // A failed call leaves an empty string, so the caller's comparison reads terminated text
        // and matches no class.
        if (capacity > 0 && ::GetClassNameW(hWnd, name, capacity) == 0) {
            name[0] = L'\0';
        }
    }
    void ForEachDescendant(HWND parent, const std::function<bool(HWND)>& visit) override
    {
        // The address of visit travels through the LPARAM to Visit; it stays valid because
        // EnumChildWindows returns only after the last callback.
        EnumChildWindows(parent, &Win32Platform::Visit,
                         reinterpret_cast<LPARAM>(const_cast<std::function<bool(HWND)>*>(&visit)));
    }
    bool QueryTaskbarPosition(APPBARDATA* data) override
    {
        return SHAppBarMessage(ABM_GETTASKBARPOS, data) != 0;
    }
    bool GetWorkArea(RECT* rect) override
    {
        return SystemParametersInfoW(SPI_GETWORKAREA, 0, rect, 0) != FALSE;
    }
    bool MinimizeAnimationOn() override
    {
        ANIMATIONINFO info = {};
        info.cbSize = sizeof info;
        // A failed query counts as animation off.
        return SystemParametersInfoW(SPI_GETANIMATION, sizeof info, &info, 0) &&
               info.iMinAnimate != 0;
    }
    void AnimateCaption(HWND hWnd, const RECT& from, const RECT& to) override
    {
        DrawAnimatedRects(hWnd, IDANI_CAPTION, &from, &to);
    }

private:
    static BOOL CALLBACK Visit(HWND hWnd, LPARAM visit)
    {
        return (*reinterpret_cast<std::function<bool(HWND)>*>(visit))(hWnd) ? TRUE : FALSE;
    }
};

}  // namespace

NotificationAreaPlatform& Win32NotificationAreaPlatform()
{
    // Built on the first call and kept until the process exits, so the reference can serve as a
    // default argument.
    static Win32Platform platform;
    return platform;
}
