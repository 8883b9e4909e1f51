// The status window from the keyboard: Tab in reading order, Space on the check box writes
// the choice as a click does.
#include <gtest/gtest.h>

#include <iterator>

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

// The dialog gets this name too, so the key read back is the one its check box writes.
const wchar_t kPrinter[] = L"Velmar Q7100 Series PCL6";

TEST(StatusDialogKeyboardTest, TabFollowsTheReadingOrderAndSpaceTogglesTheCheckBox)
{
    TempStatusFile file;
    RegisterDialogClass(STATUS_DIALOG_CLASS);
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    ASSERT_NE(module.Get(), nullptr);
    WriteStatusValue(kPrinter, L"Status", L"128");
    std::vector<int> order;
    std::vector<int> written;
    // The lambda runs while the window is shown, inside DoModal, so order and written are filled
    // once that call returns.
    OnceShown<CShowDlg> dialog(
        [&](HWND hWnd) {
            HWND control = GetDlgItem(hWnd, IDC_SD_CLOSE_2);
            // There are three tab stops and four steps, so the last must come round to the first
            // again.
            for (int i = 0; i < 4; ++i) {
                order.push_back(GetDlgCtrlID(control));
                control = GetNextDlgTabItem(hWnd, control, FALSE);
            }
            HWND box = GetDlgItem(hWnd, IDC_SD_DONT_SHOW_AGAIN);
            for (int i = 0; i < 2; ++i) {
                SetFocus(box);
                // Posted messages wait in the queue, so the pump must run before the key is read.
                // The 0xC0000000 of the key-up sets bits 30 and 31: the key was down and is being
                // released.
                PostMessageW(box, WM_KEYDOWN, VK_SPACE, 0);
                PostMessageW(box, WM_KEYUP, VK_SPACE, 0xC0000000);
                PumpWindowMessages();
                written.push_back(ReadStatusInt(kPrinter, L"ShowDlgAgain"));
            }
        },
        kPrinter, L"PC1");
    ModalTimeout timeout(dialog, 30000);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(order, (std::vector<int>{IDC_SD_CLOSE_2, IDC_SD_DONT_SHOW_AGAIN, IDC_SD_CLOSE,
                                       IDC_SD_CLOSE_2}));
    EXPECT_EQ(written, (std::vector<int>{1, 0}));
}

}  // namespace
