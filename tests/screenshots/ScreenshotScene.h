#pragma once

// What every screenshot scene shares: the fixture that loads the chosen language module, and
// a dialog that saves its picture once it is on the screen.

#include <windows.h>

#include <gtest/gtest.h>

#include "Screenshot.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/OnceShown.h"

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(module.Get(), nullptr); }
    LoadedLanguageModule module{DistFile(ScreenshotModuleFile().c_str())};
};

// A dialog that saves its picture once it is on the screen, then ends.
template <typename Dialog>
class Pictured : public OnceShown<Dialog> {
public:
    template <typename... Args>
    explicit Pictured(const wchar_t* scene, Args... args)
        : OnceShown<Dialog>(
              [scene](HWND hWnd) {
                  RedrawWindow(hWnd, nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN |
                                   RDW_FRAME);
                  SaveWindowScreenshot(scene, hWnd);
              },
              args...)
    {
    }
};
