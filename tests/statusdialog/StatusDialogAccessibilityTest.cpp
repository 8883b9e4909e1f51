// What a screen reader hears of the status window: the state picture by the state it shows,
// the toner gauge as a progress value, the close buttons as buttons.
#include <gtest/gtest.h>

#include "fixtures/AccessibleReader.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/OnceShown.h"
#include "fixtures/TempStatusFile.h"
#include "fixtures/WindowPump.h"
#include "product/DialogClass.h"
#include "product/LanguageModule.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"
#include "statusdialog/CShowDlg.h"
#include "statusfile/StatusFile.h"

#include <oleacc.h>

namespace {

const wchar_t kPrinter[] = L"Velmar Q7100 Series PCL6";

TEST(StatusDialogAccessibilityTest, PicturesAndButtonsHaveNamesRolesAndValues)
{
    TempStatusFile file;
    RegisterDialogClass(STATUS_DIALOG_CLASS);
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    ASSERT_NE(module.Get(), nullptr);
    WriteStatusValue(kPrinter, L"Status", L"128");
    WriteStatusValue(kPrinter, L"ValueCode", L"128");
    WriteStatusValue(kPrinter, L"TonerRemain", L"64");
    WriteStatusValue(kPrinter, L"TonerLow", L"0");
    std::vector<AccessibleNode> picture;
    std::vector<AccessibleNode> gauge;
    std::vector<AccessibleNode> close;
    std::vector<AccessibleNode> closeTop;
    wchar_t tonerLabel[64] = L"";
    OnceShown<CShowDlg> dialog(
        [&](HWND hWnd) {
            picture = ReadAccessible(GetDlgItem(hWnd, IDC_SD_STATE_PICTURE));
            gauge = ReadAccessible(GetDlgItem(hWnd, IDC_SD_TONER_GAUGE));
            GetDlgItemTextW(hWnd, IDC_SD_TONER_LABEL, tonerLabel, 64);
            close = ReadAccessible(GetDlgItem(hWnd, IDC_SD_CLOSE));
            closeTop = ReadAccessible(GetDlgItem(hWnd, IDC_SD_CLOSE_2));
        },
        kPrinter, L"PC1");
    ModalTimeout timeout(dialog, 30000);
    EXPECT_EQ(dialog.DoModal(), IDOK);

    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture[0].role, ROLE_SYSTEM_GRAPHIC);
    wchar_t ready[64];
    LoadModuleString(IDS_STATUS_READY, ready, 64);
    EXPECT_EQ(picture[0].name, ready) << "the state the picture shows";
    ASSERT_FALSE(gauge.empty());
    EXPECT_EQ(gauge[0].role, ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(gauge[0].value, L"64 %");
    EXPECT_EQ(gauge[0].name, tonerLabel);
    for (const auto* button : {&close, &closeTop}) {
        ASSERT_FALSE(button->empty());
        EXPECT_EQ((*button)[0].role, ROLE_SYSTEM_PUSHBUTTON);
        EXPECT_EQ((*button)[0].name, L"Close");
    }
}

}  // namespace
