// The picture button on a real window: which face each mouse and keyboard sequence shows,
// its size, and the colour key read back pixel by pixel.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/CPictureButton.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/TestModule.h"
#include "fixtures/WindowPump.h"
#include "framework/CWnd.h"

namespace {

// The faces of the picture_button test module (see its .rc).
constexpr UINT kNormal = 1;
constexpr UINT kPressed = 2;
constexpr UINT kHover = 3;
// The module is expected to hold no bitmap of this number, which lets a test ask for a face that
// cannot be loaded.
constexpr UINT kMissing = 99;
constexpr int kFaceWidth = 20;
constexpr int kFaceHeight = 10;
// No face colour equals this one, so seeing it inside the button means that nothing was drawn on
// that pixel.
constexpr COLORREF kBackground = RGB(0, 128, 128);
constexpr int kButtonId = 10;

// Eight pixels of each face carry the key colour: three single points and the last five of the
// bottom row, x 15 to 19.
bool IsKeyPixel(int x, int y)
{
    return (x == 0 && y == 0) || (x == 5 && y == 5) || (x == 12 && y == 3) || (y == 9 && x >= 15);
}

// The colour expected on the screen, not the one stored in the bitmap. The key test comes first
// because the corner (19, 9) lies both in the keyed run and in the black right column: it must
// show the background, while (19, 2) is black.
COLORREF FacePixel(UINT face, int x, int y)
{
    if (IsKeyPixel(x, y)) {
        return kBackground;
    }
    if (x == kFaceWidth - 1) {
        return RGB(0, 0, 0);
    }
    return face == kNormal ? RGB(200, 0, 0) : face == kPressed ? RGB(0, 160, 0) : RGB(0, 0, 200);
}

// A dialog-like parent: a plain background under its children and a hollow brush for them,
// as the product's dialogs have.
class HostWindow : public CWnd {
public:
    static const WndMessageMap kMessageMap;
    int clicks = 0;

    bool Create(DWORD exStyle = 0)
    {
        if (!CreateEx(exStyle, L"", WS_POPUP | WS_VISIBLE, 200, 200, 120, 60, nullptr, nullptr)) {
            return false;
        }
        // For a child window the menu argument carries the control id, which SubclassDlgItem and
        // the click entry of the message map both look for. The 50 x 24 size must differ from the
        // 20 x 10 face, or the size test could not see a change.
        return CreateWindowExW(0, L"BUTTON", L"Press", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10,
                               50, 24, m_hWnd, reinterpret_cast<HMENU>(kButtonId), nullptr,
                               nullptr) != nullptr;
    }

protected:
    const WndMessageMap* GetMessageMap() const override { return &kMessageMap; }
    static const WndMessageEntry kMessageEntries[];
    bool OnErase(WPARAM wParam, LPARAM, LRESULT& result)
    {
        RECT client = {};
        GetClientRect(&client);
        HBRUSH brush = CreateSolidBrush(kBackground);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        DeleteObject(brush);
        // TRUE tells Windows that the background is done, so it does not erase again.
        result = TRUE;
        return true;
    }
    bool OnCtlColor(WPARAM, LPARAM, LRESULT& result)
    {
        // A stock object belongs to the system and is not deleted, unlike the brush made in
        // OnErase.
        result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        return true;
    }
    bool OnClick(WPARAM, LPARAM, LRESULT&)
    {
        ++clicks;
        return true;
    }
};
const WndMessageEntry HostWindow::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_ERASEBKGND, HostWindow, OnErase),
    ON_WND_MESSAGE(WM_CTLCOLORBTN, HostWindow, OnCtlColor),
    ON_WND_COMMAND(kButtonId, HostWindow, OnClick),
};
const WndMessageMap HostWindow::kMessageMap = WND_MESSAGE_MAP(CWnd, HostWindow::kMessageEntries);

// Counts the tracking notifications, so that a test waits for them instead of sleeping.
class WatchedButton : public CPictureButton {
public:
    int hovers = 0;
    int leaves = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Each comparison adds 1 or 0. The message still goes on to the button, whose behaviour
        // stays as it is without the counters.
        hovers += message == WM_MOUSEHOVER;
        leaves += message == WM_MOUSELEAVE;
        return CPictureButton::WindowProc(message, wParam, lParam);
    }
};

enum class Step { Hover, Leave, Press, ReleaseInside, ReleaseOutside, Disable, Enable, SpaceKey };

// A host window with one picture button, the cursor parked away from it.
class Scene {
public:
    // The body runs before the members are destroyed, so both windows are still there while the
    // remaining messages are pumped.
    ~Scene()
    {
        // A press leaves the mouse captured; the next scene starts without it.
        ReleaseCapture();
        PumpWindowMessages();
    }

    bool Create(DWORD exStyle = 0)
    {
        // Parked before the windows appear at (200, 200), the cursor cannot start a hover that no
        // step asked for.
        ParkCursor();
        if (!host.Create(exStyle) || !button.SubclassDlgItem(kButtonId, &host)) {
            return false;
        }
        SetForegroundWindow(host.m_hWnd);
        PumpWindowMessages();
        return true;
    }

    static void ParkCursor() { SetCursorPos(5, 5); }

    // Read anew at each call, since SetBitmaps changes the button's size. Unmirrored and with its
    // faces set, the button spans 210 to 230 by 210 to 220, which gives (220, 215).
    POINT ScreenCentre() const
    {
        RECT rect = {};
        GetWindowRect(button.m_hWnd, &rect);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    LPARAM ClientCentre() const { return MAKELPARAM(kFaceWidth / 2, kFaceHeight / 2); }

    // Sent messages reach the button before SendMessageW returns, but hover and leave
    // notifications come later from the system, so those two steps wait for a counter to rise. A
    // wait that runs out after 3 s is not reported here: the caller's check of the face shows it.
    void Run(Step step)
    {
        switch (step) {
        case Step::Hover: {
            const POINT centre = ScreenCentre();
            // The system's hover tracking looks at the real cursor, so a sent WM_MOUSEMOVE alone
            // would not be enough.
            SetCursorPos(centre.x, centre.y);
            const int before = button.hovers;
            SendMessageW(button.m_hWnd, WM_MOUSEMOVE, 0, ClientCentre());
            PumpUntil([&] { return button.hovers > before; }, 3000);
            break;
        }
        case Step::Leave: {
            // Taken before the cursor moves, so that the notification caused by this step is the
            // one waited for.
            const int before = button.leaves;
            ParkCursor();
            PumpUntil([&] { return button.leaves > before; }, 3000);
            break;
        }
        case Step::Press:
            SendMessageW(button.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, ClientCentre());
            break;
        case Step::ReleaseInside:
            SendMessageW(button.m_hWnd, WM_LBUTTONUP, 0, ClientCentre());
            break;
        case Step::ReleaseOutside:
            // The point (50, 40) is outside the 20 x 10 face in both directions.
            SendMessageW(button.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(kFaceWidth + 30, 40));
            break;
        case Step::Disable:
            EnableWindow(button.m_hWnd, FALSE);
            break;
        case Step::Enable:
            EnableWindow(button.m_hWnd, TRUE);
            break;
        case Step::SpaceKey:
            SetFocus(button.m_hWnd);
            // No WM_KEYUP follows, so the face is read while the key still counts as held down.
            SendMessageW(button.m_hWnd, WM_KEYDOWN, VK_SPACE, 0);
            break;
        }
        PumpWindowMessages();
    }

    // Paints the button now and returns the colour of one of its face pixels.
    COLORREF PaintedPixel(int x, int y)
    {
        // Redrawing from the host erases the background under the button first, and RDW_UPDATENOW
        // finishes the painting before the pixel is read.
        RedrawWindow(host.m_hWnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        HDC dc = GetDC(button.m_hWnd);
        const COLORREF pixel = GetPixel(dc, x, y);
        ReleaseDC(button.m_hWnd, dc);
        return pixel;
    }

    HostWindow host;
    WatchedButton button;
};

class PictureButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(module.Get(), nullptr);
        ASSERT_TRUE(scene.Create());
    }

    // Declared before the scene, the module is loaded first and unloaded last, after the windows
    // that draw its bitmaps are gone.
    LoadedLanguageModule module{BesideTestProgram(L"picture_button.dll")};
    Scene scene;
    WatchedButton& button = scene.button;
    HostWindow& host = scene.host;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    UINT face;
};

// Each case gets a scene of its own, so no capture, hover or disabled state passes to the next
// one.
TEST_F(PictureButtonTest, EachSequenceShowsItsFace)
{
    const SequenceCase cases[] = {
        {"untouched", {}, kNormal},
        {"mouse resting on it", {Step::Hover}, kHover},
        {"mouse moved off again", {Step::Hover, Step::Leave}, kNormal},
        {"pressed", {Step::Hover, Step::Press}, kPressed},
        {"released inside", {Step::Hover, Step::Press, Step::ReleaseInside}, kHover},
        {"released outside", {Step::Hover, Step::Press, Step::Leave, Step::ReleaseOutside}, kNormal},
        {"disabled while pressed", {Step::Hover, Step::Press, Step::Disable}, kNormal},
        {"disabled forgets the hover", {Step::Hover, Step::Disable, Step::Enable}, kNormal},
        {"space bar", {Step::SpaceKey}, kNormal},
        {"space bar with the mouse on it", {Step::Hover, Step::SpaceKey}, kHover},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene fresh;
        ASSERT_TRUE(fresh.Create());
        fresh.button.SetBitmaps(kNormal, kPressed, kHover);
        for (Step step : c.steps) {
            fresh.Run(step);
        }
        // The point (2, 2) is neither keyed nor in the black column, so its colour differs for
        // each face.
        EXPECT_EQ(fresh.PaintedPixel(2, 2), FacePixel(c.face, 2, 2));
        EXPECT_EQ(fresh.button.DrawnBitmap(), c.face)
            << "hovers " << fresh.button.hovers << ", leaves " << fresh.button.leaves;
    }
}

// There is no hover step: the click must not depend on mouse tracking. Exactly one is expected, so
// press and release may not each report one.
TEST_F(PictureButtonTest, PressAndReleaseInsideStillClicks)
{
    button.SetBitmaps(kNormal, kPressed, kHover);
    scene.Run(Step::Press);
    scene.Run(Step::ReleaseInside);
    EXPECT_EQ(host.clicks, 1);
}

TEST_F(PictureButtonTest, TakesTheNormalFacesSizeAndKeepsItsPlace)
{
    RECT before = {};
    GetWindowRect(button.m_hWnd, &before);
    // With equal widths the checks below would pass without any resizing.
    ASSERT_NE(before.right - before.left, kFaceWidth);
    button.SetBitmaps(kNormal, kPressed, kHover);
    RECT after = {};
    GetWindowRect(button.m_hWnd, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, kFaceWidth);
    EXPECT_EQ(after.bottom - after.top, kFaceHeight);
    // The host created a plain push button, so the owner-draw type must have been set since.
    EXPECT_EQ(GetWindowLongPtrW(button.m_hWnd, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
}

TEST_F(PictureButtonTest, KeyColourShowsTheBackgroundPixelByPixel)
{
    button.SetBitmaps(kNormal, kPressed, kHover);
    RedrawWindow(host.m_hWnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC dc = GetDC(button.m_hWnd);
    int wrong = 0;
    for (int y = 0; y < kFaceHeight; ++y) {
        for (int x = 0; x < kFaceWidth; ++x) {
            const COLORREF seen = GetPixel(dc, x, y);
            if (seen != FacePixel(kNormal, x, y)) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << seen;
                if (++wrong > 5) {
                    break;
                }
            }
        }
    }
    ReleaseDC(button.m_hWnd, dc);
}

TEST_F(PictureButtonTest, BeforeSetBitmapsNothingIsPainted)
{
    // The host's own colour shows through where a plain button would have painted its face.
    EXPECT_EQ(scene.PaintedPixel(2, 2), kBackground);
    EXPECT_EQ(button.DrawnBitmap(), 0u);
}

TEST_F(PictureButtonTest, MissingFaceDrawsAPlainButtonNotTheLastFace)
{
    button.SetBitmaps(kNormal, kMissing, kHover);
    // Proves that a real face was on the screen before, which the missing one could wrongly leave
    // standing.
    EXPECT_EQ(scene.PaintedPixel(10, 5), FacePixel(kNormal, 10, 5));
    scene.Run(Step::Hover);
    scene.Run(Step::Press);
    const COLORREF plain = scene.PaintedPixel(10, 5);
    EXPECT_NE(plain, FacePixel(kNormal, 10, 5));
    EXPECT_NE(plain, FacePixel(kHover, 10, 5));
    EXPECT_NE(plain, kBackground) << "a face is drawn";
}

// Not a test of the fixture, whose scene is created without mirroring.
TEST(PictureButtonRightToLeftTest, MirroredDialogKeepsThePicturesOrientation)
{
    LoadedLanguageModule module(BesideTestProgram(L"picture_button.dll"));
    Scene mirrored;
    ASSERT_TRUE(mirrored.Create(WS_EX_LAYOUTRTL));
    mirrored.button.SetBitmaps(kNormal, kPressed, kHover);
    // The button's own device context is mirrored too: its x 0 is the rightmost pixel on the
    // screen, where the face's right column (black) belongs.
    EXPECT_EQ(mirrored.PaintedPixel(0, 2), FacePixel(kNormal, kFaceWidth - 1, 2));
    // Mirrored x 17 is column 19 - 17 = 2 of the picture, which is plain red. A flipped picture
    // would put its black column at x 19 and fail the check above.
    EXPECT_EQ(mirrored.PaintedPixel(kFaceWidth - 3, 2), FacePixel(kNormal, 2, 2));
}

}  // namespace
