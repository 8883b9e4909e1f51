// The notification area's rectangle from scripted shell layouts, and hiding and restoring a
// real window with and without the animation.

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "framework/CWinApp.h"
#include "tray/NotificationArea.h"

namespace {

// Scripted shell windows (fake handles) in walk order, an optional appbar answer and a work
// area; every lookup is counted. Real windows answer with their real rectangle.
class ScriptedPlatform : public NotificationAreaPlatform {
public:
    struct Window {
        HWND handle;
        const wchar_t* className;
        RECT rect;
    };

    HWND taskbar = nullptr;
    RECT taskbarRect = {};
    std::vector<Window> descendants;
    bool appbarAnswers = false;
    APPBARDATA appbar = {};
    RECT workArea = {};
    bool animationsOn = true;

    // Goes up for the top-level window, the appbar and the work area, but not for rectangles,
    // class names or the walk.
    int lookups = 0;
    std::vector<std::pair<RECT, RECT>> animations;
    int visited = 0;

    HWND FindTopLevelWindow(const wchar_t* className) override
    {
        ++lookups;
        return wcscmp(className, L"Shell_TrayWnd") == 0 ? taskbar : nullptr;
    }
    // Scripted windows win over real ones. The null test keeps a null handle from matching a
    // platform without a taskbar, and the :: prefix reaches the Win32 function instead of calling
    // this method again.
    bool GetWindowRect(HWND hWnd, RECT* rect) override
    {
        if (hWnd == taskbar && taskbar != nullptr) {
            *rect = taskbarRect;
            return true;
        }
        for (const Window& w : descendants) {
            if (w.handle == hWnd) {
                *rect = w.rect;
                return true;
            }
        }
        return ::GetWindowRect(hWnd, rect) != FALSE;
    }
    void GetClassName(HWND hWnd, wchar_t* name, int capacity) override
    {
        for (const Window& w : descendants) {
            if (w.handle == hWnd) {
                // wcsncpy writes no terminator when the name fills the count, hence the next line.
                // capacity must be at least 1.
                wcsncpy(name, w.className, capacity - 1);
                name[capacity - 1] = L'\0';
                return;
            }
        }
        name[0] = L'\0';
    }
    void ForEachDescendant(HWND parent, const std::function<bool(HWND)>& visit) override
    {
        if (parent != taskbar) {
            return;
        }
        for (const Window& w : descendants) {
            // Counts before the call, so the window at which visit stops the walk is included.
            ++visited;
            if (!visit(w.handle)) {
                return;
            }
        }
    }
    bool QueryTaskbarPosition(APPBARDATA* data) override
    {
        ++lookups;
        if (!appbarAnswers) {
            return false;
        }
        // The size of APPBARDATA in a 64-bit build. It has to be checked before the copy below
        // overwrites it.
        EXPECT_EQ(data->cbSize, 48u);
        *data = appbar;
        return true;
    }
    bool GetWorkArea(RECT* rect) override
    {
        ++lookups;
        *rect = workArea;
        return true;
    }
    bool MinimizeAnimationOn() override { return animationsOn; }
    void AnimateCaption(HWND, const RECT& from, const RECT& to) override
    {
        animations.push_back({from, to});
    }
};

// Values such as 0x7002 that are merely compared; going through INT_PTR widens the int to pointer
// size before the cast.
HWND FakeHandle(int n)
{
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7000 + n));
}

// RECT has neither operator== nor a printed form, so tests compare text such as "0,1040
// 1920,1080".
std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// script is a plain function pointer, so its lambdas cannot capture. walkedWindows counts the
// descendants visited, including the clock that ends the walk.
struct RectCase {
    const char* name;
    void (*script)(ScriptedPlatform&);
    RECT expected;
    int walkedWindows;
};

const RectCase kRectCases[] = {
    {"clock beside the icons: up to the clock's left edge",
     [](ScriptedPlatform& p) {
         // The clock ends at 1078, 2 pixels above the bottom 1080, so it stands beside the icons
         // and its left edge 1850 becomes the right edge. The walk ends there after 3 windows and
         // must not reach the second TrayNotifyWnd.
         p.taskbar = FakeHandle(1);
         p.taskbarRect = {0, 1040, 1920, 1080};
         p.descendants = {{FakeHandle(2), L"Start", {0, 1040, 48, 1080}},
                          {FakeHandle(3), L"TrayNotifyWnd", {1700, 1040, 1920, 1080}},
                          {FakeHandle(4), L"TrayClockWClass", {1850, 1042, 1915, 1078}},
                          {FakeHandle(5), L"TrayNotifyWnd", {1, 1, 2, 2}}};
     },
     {1700, 1040, 1850, 1080}, 3},
    {"clock 5 pixels above the bottom still counts as beside",
     [](ScriptedPlatform& p) {
         // 5 pixels is the largest gap tested as beside; the next case has 6 and counts as
         // stacked.
         p.taskbar = FakeHandle(1);
         p.taskbarRect = {0, 1040, 1920, 1080};
         p.descendants = {{FakeHandle(3), L"TrayNotifyWnd", {1700, 1040, 1920, 1080}},
                          {FakeHandle(4), L"TrayClockWClass", {1850, 1042, 1915, 1075}}};
     },
     {1700, 1040, 1850, 1080}, 2},
    {"clock stacked above the icons: the area below the clock",
     [](ScriptedPlatform& p) {
         // The clock's bottom 1074 is 6 pixels above 1080, so the rectangle keeps its full width
         // and starts at 1074.
         p.taskbar = FakeHandle(1);
         p.taskbarRect = {1840, 0, 1920, 1080};
         p.descendants = {{FakeHandle(3), L"TrayNotifyWnd", {1840, 900, 1920, 1080}},
                          {FakeHandle(4), L"TrayClockWClass", {1842, 902, 1918, 1074}}};
     },
     {1840, 1074, 1920, 1080}, 2},
    {"no notification window: the taskbar trimmed by the clock",
     [](ScriptedPlatform& p) {
         // The lower-case class name is not recognised, so the taskbar's own rectangle is used and
         // the clock cuts its right edge to 1850.
         p.taskbar = FakeHandle(1);
         p.taskbarRect = {0, 1040, 1920, 1080};
         p.descendants = {{FakeHandle(3), L"traynotifywnd", {1700, 1040, 1920, 1080}},
                          {FakeHandle(4), L"TrayClockWClass", {1850, 1042, 1915, 1078}}};
     },
     {0, 1040, 1850, 1080}, 2},
    {"taskbar alone: the whole taskbar",
     [](ScriptedPlatform& p) {
         p.taskbar = FakeHandle(1);
         p.taskbarRect = {0, 1040, 1920, 1080};
     },
     {0, 1040, 1920, 1080}, 0},
    {"no taskbar window, appbar at the bottom",
     [](ScriptedPlatform& p) {
         // The guess along the bottom runs from 100 to 16 pixels before the right end: 1920 - 100
         // = 1820 and 1920 - 16 = 1904.
         p.appbarAnswers = true;
         p.appbar.uEdge = ABE_BOTTOM;
         p.appbar.rc = {0, 1040, 1920, 1080};
     },
     {1820, 1040, 1904, 1080}, 0},
    {"no taskbar window, appbar on the left",
     [](ScriptedPlatform& p) {
         // The same 100 and 16 pixels, measured from the bottom: 1080 - 100 = 980 and 1080 - 16 =
         // 1064.
         p.appbarAnswers = true;
         p.appbar.uEdge = ABE_LEFT;
         p.appbar.rc = {0, 0, 60, 1080};
     },
     {0, 980, 60, 1064}, 0},
    {"appbar with an unknown edge leaves the rectangle as it was",
     [](ScriptedPlatform& p) {
         // An appbar answer ends the search even when its edge is not one of the four: the work
         // area is not tried.
         p.appbarAnswers = true;
         p.appbar.uEdge = 9;
         p.appbar.rc = {0, 0, 60, 1080};
     },
     {-1, -1, -1, -1}, 0},
    {"nothing but the work area",
     [](ScriptedPlatform& p) { p.workArea = {0, 0, 1920, 1040}; },
     {1770, 1010, 1920, 1040}, 0},
};

TEST(NotificationAreaTest, RectangleFollowsTheShellLayout)
{
    for (const RectCase& c : kRectCases) {
        SCOPED_TRACE(c.name);
        ScriptedPlatform platform;
        c.script(platform);
        RECT rect = {-1, -1, -1, -1};
        FindNotificationAreaRect(&rect, platform);
        EXPECT_EQ(Text(rect), Text(c.expected));
        EXPECT_EQ(platform.visited, c.walkedWindows) << "the walk stops at the clock";
    }
}

class HideShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_CAPTION, 100, 100, 200, 150,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Passing window as the parent of a WS_POPUP makes it the owner, so destroying window in
        // TearDown destroys this one too.
        popup = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, window,
                                nullptr, nullptr, nullptr);
        ShowWindow(window, SW_SHOW);
        CWinApp::SetMainWindow(window);
        // With no taskbar and no appbar answer the area is the work area's lower right corner, 150
        // by 30 pixels: {1770, 1010, 1920, 1040}.
        platform.workArea = {0, 0, 1920, 1040};
    }
    void TearDown() override
    {
        CWinApp::SetMainWindow(nullptr);
        DestroyWindow(window);
    }

    HWND window = nullptr;
    HWND popup = nullptr;
    ScriptedPlatform platform;
};

TEST_F(HideShowTest, HideAnimatesIntoTheAreaAndHidesWithItsPopups)
{
    RECT own = {};
    GetWindowRect(window, &own);
    HideToNotificationArea(window, platform);
    ASSERT_EQ(platform.animations.size(), 1u);
    EXPECT_EQ(Text(platform.animations[0].first), Text(own));
    EXPECT_EQ(Text(platform.animations[0].second), Text(RECT{1770, 1010, 1920, 1040}));
    EXPECT_FALSE(IsWindowVisible(window));
    // Hiding an owner does not hide the windows it owns, so this shows that the popups are hidden
    // separately.
    EXPECT_FALSE(IsWindowVisible(popup));

    ShowFromNotificationArea(window, platform);
    ASSERT_EQ(platform.animations.size(), 2u);
    EXPECT_EQ(Text(platform.animations[1].first), Text(RECT{1770, 1010, 1920, 1040}));
    EXPECT_EQ(Text(platform.animations[1].second), Text(own));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetActiveWindow(), window);
}

// The area serves the animation alone, so with animations off not one lookup may happen.
TEST_F(HideShowTest, WithAnimationsOffTheAreaIsNotLookedUp)
{
    platform.animationsOn = false;
    HideToNotificationArea(window, platform);
    EXPECT_FALSE(IsWindowVisible(window));
    ShowFromNotificationArea(window, platform);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(platform.lookups, 0);
    EXPECT_TRUE(platform.animations.empty());
}

TEST_F(HideShowTest, RealPlatformHidesAndRestores)
{
    HideToNotificationArea(window);
    EXPECT_FALSE(IsWindowVisible(window));
    ShowFromNotificationArea(window);
    EXPECT_TRUE(IsWindowVisible(window));
    RECT area = {-1, -1, -1, -1};
    FindNotificationAreaRect(&area);
    // Wine's shell keeps a hidden, empty taskbar window; whatever the layout, the rectangle
    // is written.
    EXPECT_NE(Text(area), Text(RECT{-1, -1, -1, -1}));
}

}  // namespace
