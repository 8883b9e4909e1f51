// The status window while high contrast is switched on and off: the theme's colours for the
// background and the toner gauge's bar while it is on, the pictures again when it is off.
#include <gtest/gtest.h>

#include "fixtures/DialogTextFit.h"
#include "fixtures/HighContrastCheck.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/OnceShown.h"
#include "fixtures/TempStatusFile.h"
#include "fixtures/WindowPump.h"
#include "product/DialogClass.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"
#include "statusdialog/CShowDlg.h"
#include "statusfile/StatusFile.h"

namespace {

const wchar_t kPrinter[] = L"Velmar Q7100 Series PCL6";

TEST(StatusDialogHighContrastTest, DrawsWithTheSystemColoursOnlyWhileItIsOn)
{
    TempStatusFile file;
    RegisterDialogClass(STATUS_DIALOG_CLASS);
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    ASSERT_NE(module.Get(), nullptr);
    WriteStatusValue(kPrinter, L"Status", L"128");
    WriteStatusValue(kPrinter, L"ValueCode", L"128");
    WriteStatusValue(kPrinter, L"TonerRemain", L"64");
    WriteStatusValue(kPrinter, L"TonerLow", L"0");
    std::vector<std::wstring> problems;
    OnceShown<CShowDlg> dialog(
        [&](HWND hWnd) {
            RECT client = {};
            GetClientRect(hWnd, &client);
            problems = HighContrastProblems(
                hWnd, {{{client.right / 2, client.bottom - 3}, COLOR_BTNFACE},
                       {PointOf(hWnd, IDC_SD_TONER_GAUGE, 0.2, 0.5), COLOR_HIGHLIGHT},
                       {PointOf(hWnd, IDC_SD_CLOSE, 0.15, 0.5), COLOR_BTNFACE}});
        },
        kPrinter, L"PC1");
    ModalTimeout timeout(dialog, 30000);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(problems.empty()) << Narrow(problems);
}

}  // namespace
