// With VQ_SCREENSHOT_HIGH_CONTRAST set, every scene is drawn under a high-contrast theme: the
// system's colours of the black high-contrast scheme and the windows told that the theme is
// on (Wine itself cannot switch it). The colours are given back when the scenes end.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

#include "Screenshot.h"
#include "framework/HighContrast.h"

namespace {

bool AlwaysOn()
{
    return true;
}

const struct {
    int element;
    COLORREF colour;
} kBlackScheme[] = {
    {COLOR_WINDOW, RGB(0, 0, 0)},          {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
    {COLOR_BTNFACE, RGB(0, 0, 0)},         {COLOR_BTNTEXT, RGB(255, 255, 255)},
    {COLOR_3DHILIGHT, RGB(255, 255, 255)}, {COLOR_3DSHADOW, RGB(128, 128, 128)},
    {COLOR_3DDKSHADOW, RGB(255, 255, 255)}, {COLOR_3DLIGHT, RGB(192, 192, 192)},
    {COLOR_HIGHLIGHT, RGB(26, 235, 255)},  {COLOR_HIGHLIGHTTEXT, RGB(0, 0, 0)},
    {COLOR_HOTLIGHT, RGB(255, 255, 0)},    {COLOR_GRAYTEXT, RGB(63, 242, 63)},
    {COLOR_MENU, RGB(0, 0, 0)},            {COLOR_MENUTEXT, RGB(255, 255, 255)},
};

class HighContrastScreens : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!ScreenshotsInHighContrast()) {
            return;
        }
        for (const auto& entry : kBlackScheme) {
            m_elements.push_back(entry.element);
            m_saved.push_back(GetSysColor(entry.element));
            m_scheme.push_back(entry.colour);
        }
        SetSysColors(static_cast<int>(m_elements.size()), m_elements.data(), m_scheme.data());
        TellCommonControls();
        g_pfnHighContrastOn = &AlwaysOn;
    }
    void TearDown() override
    {
        if (!m_elements.empty()) {
            SetSysColors(static_cast<int>(m_elements.size()), m_elements.data(), m_saved.data());
        }
    }

private:
    // The common controls keep the system's colours from when they were loaded until one of
    // them hears of a change; no window of the scenes exists yet to pass it on.
    static void TellCommonControls()
    {
        HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    nullptr, nullptr);
        SendMessageW(list, WM_SYSCOLORCHANGE, 0, 0);
        DestroyWindow(list);
    }

    std::vector<int> m_elements;
    std::vector<COLORREF> m_saved;
    std::vector<COLORREF> m_scheme;
};

::testing::Environment* const g_highContrastScreens =
    ::testing::AddGlobalTestEnvironment(new HighContrastScreens);

}  // namespace
