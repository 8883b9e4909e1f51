// The status window for every user: under high contrast it draws with the theme's colours and
// no pictures of colour; the keyboard reaches everything in reading order; a screen reader
// hears the state picture by the state it shows, the toner gauge as a progress value and the
// close buttons as buttons.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/AccessibleReader.h"
#include "fixtures/DialogTextFit.h"
#include "fixtures/HighContrastCheck.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/OnceShown.h"
#include "fixtures/TempStatusFile.h"
#include "fixtures/WindowPump.h"
#include "product/DialogClass.h"
#include "product/LanguageModule.h"
#include "product/MonitorExitSignal.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"
#include "statusdialog/CShowDlg.h"
#include "statusfile/StatusFile.h"

namespace {

const wchar_t kPrinter[] = L"Velmar Q7100 Series PCL6";

// A ready printer with 64 % toner, its window shown with the English module.
class StatusDialogAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(module.Get(), nullptr);
        RegisterDialogClass(STATUS_DIALOG_CLASS);
        WriteStatusValue(kPrinter, L"Status", L"128");
        WriteStatusValue(kPrinter, L"ValueCode", L"128");
        WriteStatusValue(kPrinter, L"TonerRemain", L"64");
        WriteStatusValue(kPrinter, L"TonerLow", L"0");
    }
    // Runs `step` while the window is on the screen.
    void WhileShown(const std::function<void(HWND)>& step)
    {
        OnceShown<CShowDlg> dialog(step, kPrinter, L"PC1", std::cref(monitor));
        ModalTimeout timeout(dialog, 30000);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    // The text of one control and what a screen reader reads of another, once shown.
    struct Shown {
        std::wstring text;
        std::vector<AccessibleNode> read;
    };
    Shown TextAndObject(int textControl, int readControl)
    {
        Shown shown;
        WhileShown([&](HWND hWnd) {
            wchar_t text[128] = L"";
            GetDlgItemTextW(hWnd, textControl, text, 128);
            shown.text = text;
            shown.read = ReadAccessible(GetDlgItem(hWnd, readControl));
        });
        return shown;
    }

    TempStatusFile file;
    LoadedLanguageModule module{DistFile(L"vq7100smenus.dll")};
    // The window is shown while the monitor that started it runs: the test plays it.
    const MonitorExitSignal monitor = MonitorExitSignal::ForMonitor();
};

TEST_F(StatusDialogAccessibilityTest, HighContrastDrawsTheSystemColoursOnlyWhileItIsOn)
{
    std::vector<std::wstring> problems;
    WhileShown([&](HWND hWnd) {
        RECT client = {};
        GetClientRect(hWnd, &client);
        problems = HighContrastProblems(
            hWnd, {{{client.right / 2, client.bottom - 3}, COLOR_BTNFACE},
                   {PointOf(hWnd, IDC_SD_TONER_GAUGE, 0.2, 0.5), COLOR_HIGHLIGHT},
                   {PointOf(hWnd, IDC_SD_TONER_CHART, 0.3, 0.25), COLOR_WINDOW},
                   {PointOf(hWnd, IDC_SD_CLOSE, 0.15, 0.5), COLOR_BTNFACE}});
    });
    EXPECT_TRUE(problems.empty()) << Narrow(problems);
}

TEST_F(StatusDialogAccessibilityTest, TabFollowsTheReadingOrderAndSpaceTogglesTheCheckBox)
{
    std::vector<int> order;
    std::vector<int> written;
    WhileShown([&](HWND hWnd) {
        HWND control = GetDlgItem(hWnd, IDC_SD_CLOSE_2);
        for (int i = 0; i < 4; ++i) {
            order.push_back(GetDlgCtrlID(control));
            control = GetNextDlgTabItem(hWnd, control, FALSE);
        }
        HWND box = GetDlgItem(hWnd, IDC_SD_DONT_SHOW_AGAIN);
        for (int i = 0; i < 2; ++i) {
            SetFocus(box);
            PostMessageW(box, WM_KEYDOWN, VK_SPACE, 0);
            PostMessageW(box, WM_KEYUP, VK_SPACE, 0xC0000000);
            PumpWindowMessages();
            written.push_back(ReadStatusInt(kPrinter, L"ShowDlgAgain"));
        }
    });
    EXPECT_EQ(order, (std::vector<int>{IDC_SD_CLOSE_2, IDC_SD_DONT_SHOW_AGAIN, IDC_SD_CLOSE,
                                       IDC_SD_CLOSE_2}));
    EXPECT_EQ(written, (std::vector<int>{1, 0}));
}

TEST_F(StatusDialogAccessibilityTest, PicturesAndButtonsHaveNamesRolesAndValues)
{
    std::vector<AccessibleNode> picture;
    std::vector<AccessibleNode> gauge;
    std::vector<AccessibleNode> close;
    std::vector<AccessibleNode> closeTop;
    wchar_t tonerLabel[64] = L"";
    WhileShown([&](HWND hWnd) {
        picture = ReadAccessible(GetDlgItem(hWnd, IDC_SD_STATE_PICTURE));
        gauge = ReadAccessible(GetDlgItem(hWnd, IDC_SD_TONER_GAUGE));
        GetDlgItemTextW(hWnd, IDC_SD_TONER_LABEL, tonerLabel, 64);
        close = ReadAccessible(GetDlgItem(hWnd, IDC_SD_CLOSE));
        closeTop = ReadAccessible(GetDlgItem(hWnd, IDC_SD_CLOSE_2));
    });
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture[0].role, ROLE_SYSTEM_GRAPHIC);
    wchar_t ready[64];
    LoadModuleString(IDS_STATUS_READY, ready, 64);
    EXPECT_EQ(picture[0].name, ready) << "the state the picture shows";
    ASSERT_FALSE(gauge.empty());
    EXPECT_EQ(gauge[0].role, ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(gauge[0].value, L"64 %");
    EXPECT_EQ(gauge[0].name, tonerLabel);
    // The two close buttons are told apart by their names.
    const std::pair<const std::vector<AccessibleNode>*, const wchar_t*> kButtons[] = {
        {&close, L"Close"}, {&closeTop, L"Close window"}};
    for (const auto& [button, name] : kButtons) {
        ASSERT_FALSE(button->empty());
        EXPECT_EQ((*button)[0].role, ROLE_SYSTEM_PUSHBUTTON);
        EXPECT_EQ((*button)[0].name, name);
    }
}

// The forecast under the gauge, and the chart's accessible value, which says the same.
TEST_F(StatusDialogAccessibilityTest, ForecastIsShownAndTheChartSaysIt)
{
    struct Case {
        const wchar_t* pages;  // null: no key
        const wchar_t* days;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"2347", L"12", L"About 2,300 pages (12 days) left"},
        {L"2347", L"-1", L"About 2,300 pages left"},
        {L"85", L"3", L"About 85 pages (3 days) left"},
        {L"12549", L"0", L"About 13,000 pages (0 days) left"},
        {L"-1", L"-1", L"No forecast yet"},
        {L"many", L"12", L"No forecast yet"},
        {nullptr, nullptr, L"No forecast yet"},
    };
    for (const Case& c : cases) {
        if (c.pages != nullptr) {
            WriteStatusValue(kPrinter, L"TonerPagesLeft", c.pages);
            WriteStatusValue(kPrinter, L"TonerDaysLeft", c.days);
        } else {
            DeleteStatusFile();
            WriteStatusValue(kPrinter, L"TonerRemain", L"64");
        }
        const Shown shown = TextAndObject(IDC_SD_TONER_FORECAST, IDC_SD_TONER_CHART);
        const std::vector<AccessibleNode>& chart = shown.read;
        EXPECT_EQ(shown.text, c.shown);
        ASSERT_FALSE(chart.empty());
        EXPECT_EQ(chart[0].role, ROLE_SYSTEM_CHART);
        EXPECT_EQ(chart[0].name, L"Toner level over the last 90 days");
        EXPECT_EQ(chart[0].value, c.shown);
    }
}

// A printer that reports no level (255, or anything above 100) reads as not known in the
// gauge's text and what a screen reader hears of the gauge, not as full; its own toner-low
// report still shows.
TEST_F(StatusDialogAccessibilityTest, NoLevelReadsAsNotKnown)
{
    const struct {
        const wchar_t* remain;
        const wchar_t* low;
        const wchar_t* shown;
    } cases[] = {
        {L"255", L"0", L"Not known"},
        {L"101", L"0", L"Not known"},
        {L"255", L"3", L"Not known \x2013 Low (3)"},
        {L"100", L"0", L"100%"},
    };
    for (const auto& c : cases) {
        WriteStatusValue(kPrinter, L"TonerRemain", c.remain);
        WriteStatusValue(kPrinter, L"TonerLow", c.low);
        const Shown shown = TextAndObject(IDC_SD_TONER_VALUE, IDC_SD_TONER_GAUGE);
        EXPECT_EQ(shown.text, c.shown);
        ASSERT_FALSE(shown.read.empty());
        EXPECT_EQ(shown.read[0].value, c.remain == std::wstring(L"100") ? L"100 %" : c.shown);
    }
}

}  // namespace
