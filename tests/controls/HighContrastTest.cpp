// The about dialog while high contrast is switched on and off: no background picture and no
// picture buttons of colour while it is on, the pictures again when it is off.
#include <gtest/gtest.h>

#include "controls/CAboutDlg.h"
#include "fixtures/DialogTextFit.h"
#include "fixtures/HighContrastCheck.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/OnceShown.h"
#include "fixtures/WindowPump.h"
#include "product/resource_ids.h"

namespace {

TEST(HighContrastTest, AboutDialogDrawsWithTheSystemColoursOnlyWhileItIsOn)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    ASSERT_NE(module.Get(), nullptr);
    std::vector<std::wstring> problems;
    OnceShown<CAboutDlg> dialog([&](HWND hWnd) {
        RECT client = {};
        GetClientRect(hWnd, &client);
        problems = HighContrastProblems(
            hWnd, {{{client.right / 2, client.bottom - 3}, COLOR_BTNFACE},
                   {PointOf(hWnd, IDC_ABOUT_OK, 0.15, 0.5), COLOR_BTNFACE}});
    });
    ModalTimeout timeout(dialog, 30000);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(problems.empty()) << Narrow(problems);
}

}  // namespace
