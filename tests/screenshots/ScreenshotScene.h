#pragma once

// What every screenshot scene shares: the fixture that loads the chosen language module, and
// a dialog that saves its picture once it is on the screen.

#include <windows.h>

#include <gtest/gtest.h>

#include "Screenshot.h"
#include "fixtures/LoadedLanguageModule.h"

constexpr UINT WM_TAKE_PICTURE = WM_APP + 1;

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(module.Get(), nullptr); }
    LoadedLanguageModule module{DistFile(ScreenshotModuleFile().c_str())};
};

// A dialog that saves its picture once it is on the screen, then ends.
template <typename Dialog>
class Pictured : public Dialog {
public:
    template <typename... Args>
    explicit Pictured(const wchar_t* scene, Args... args) : Dialog(args...), m_scene(scene)
    {
    }

protected:
    BOOL OnInitDialog() override
    {
        const BOOL result = Dialog::OnInitDialog();
        ::PostMessageW(this->m_hWnd, WM_TAKE_PICTURE, 0, 0);
        return result;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_TAKE_PICTURE) {
            return Dialog::WindowProc(message, wParam, lParam);
        }
        RedrawWindow(this->m_hWnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        SaveWindowScreenshot(m_scene, this->m_hWnd);
        this->EndDialog(IDOK);
        return 0;
    }

private:
    const wchar_t* m_scene;
};
