// Every text of the status dialog fits its control in every language module, with the
// longest values the status file can give it, at 100, 150 and 200 % (each reached by a DPI
// change), also while it reads a busy status file; no control overlaps another or leaves the
// window.

#include <gtest/gtest.h>

#include <functional>

#include "fixtures/DialogTextFit.h"
#include "fixtures/OnceShown.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/StatusFileLockHolder.h"
#include "fixtures/TempStatusFile.h"
#include "product/DialogClass.h"
#include "product/MonitorExitSignal.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"
#include "framework/CDialog.h"
#include "framework/SelectObjectScope.h"
#include "statusdialog/CShowDlg.h"
#include "statusdialog/TonerChart.h"
#include "statusdialog/TonerChartTexts.h"
#include "statusfile/StatusFile.h"

namespace {

const wchar_t* const kModules[] = {
    L"vq7100smzhcn.dll", L"vq7100smzhtw.dll", L"vq7100smenus.dll", L"vq7100smru.dll",
    L"vq7100smar.dll",   L"vq7100smfr.dll",   L"vq7100smit.dll",   L"vq7100smesmx.dll",
    L"vq7100smde.dll",   L"vq7100smtr.dll",   L"vq7100smpl.dll",   L"vq7100smhe.dll",
};

const wchar_t kPrinter[] = L"Velmar Q7100 Series PCL6";

// Status and value code of the longest status texts: a paper size mismatch at the manual
// feed slot, and a service call.
const wchar_t* const kStatuses[][2] = {{L"4", L"15"}, {L"1", L"255"}, {L"126", L"0"}};

TEST(StatusDialogTextFitTest, EveryTextFitsItsControlInEveryLanguage)
{
    TempStatusFile file;
    // The windows are shown while the monitor that started them runs: the test plays it.
    const MonitorExitSignal monitor = MonitorExitSignal::ForMonitor();
    RegisterDialogClass(STATUS_DIALOG_CLASS);
    // Toner at the top of the scale and low at the highest level, the largest counts, and
    // a computer name of the longest the system gives.
    WriteStatusValue(kPrinter, L"TonerRemain", L"100");
    WriteStatusValue(kPrinter, L"TonerLow", L"15");
    WriteStatusValue(kPrinter, L"PaperNum", L"65535");
    WriteStatusValue(kPrinter, L"TrayWarning", L"15");
    WriteStatusValue(kPrinter, L"JobOwner", L"DESKTOP-7Q2K9WX");
    WriteStatusValue(kPrinter, L"PortName", L"192.168.100.200");
    // The longest forecast the monitor gives.
    WriteStatusValue(kPrinter, L"TonerPagesLeft", L"999999");
    WriteStatusValue(kPrinter, L"TonerDaysLeft", L"3650");
    for (const wchar_t* fileName : kModules) {
        LoadedLanguageModule module(DistFile(fileName));
        ASSERT_NE(module.Get(), nullptr);
        SCOPED_TRACE(Narrow({fileName}));
        for (const auto& status : kStatuses) {
            WriteStatusValue(kPrinter, L"Status", status[0]);
            WriteStatusValue(kPrinter, L"ValueCode", status[1]);
            Measured<CShowDlg> dialog(
                {IDC_SD_PRINTER_NAME, IDC_SD_STATUS_TEXT, IDC_SD_TONER_LABEL, IDC_SD_TONER_VALUE,
                 IDC_SD_TONER_FORECAST,
                 IDC_SD_PAPER_LABEL, IDC_SD_PAPER_VALUE, IDC_SD_JOB_LABEL, IDC_SD_JOB_VALUE,
                 IDC_SD_PORT_LABEL, IDC_SD_PORT_VALUE, IDC_SD_TRAY_LABEL, IDC_SD_TRAY_VALUE,
                 IDC_SD_DONT_SHOW_AGAIN},
                kPrinter, L"SOME-OTHER-PC", std::cref(monitor));
            EXPECT_EQ(dialog.DoModal(), IDOK);
            EXPECT_TRUE(dialog.cutOff.empty()) << Narrow(dialog.cutOff);
        }
        // Opened while another program keeps the file busy: it says that it is reading.
        StatusFileLockHolder busy;
        ASSERT_TRUE(busy.Held());
        Measured<CShowDlg> reading({IDC_SD_PRINTER_NAME, IDC_SD_STATUS_TEXT}, kPrinter,
                                   L"SOME-OTHER-PC", std::cref(monitor));
        EXPECT_EQ(reading.DoModal(), IDOK);
        EXPECT_TRUE(reading.cutOff.empty()) << Narrow(reading.cutOff);
    }
}

constexpr long long NOW = 1798416000;
constexpr long long DAY = 86400;

// The chart's labels as the window draws them at the dialog's DPI: each inside the chart's
// control, none over another or over the box, the level's two apart, the words for too few
// readings inside the box; as "what: problem".
std::vector<std::wstring> ChartLayoutProblems(HWND dialog, const TonerChartData& data)
{
    HWND chart = GetDlgItem(dialog, IDC_SD_TONER_CHART);
    RECT area;
    GetClientRect(chart, &area);
    TonerChartTexts texts;
    LoadTonerChartTexts(data, texts);
    HDC dc = GetDC(chart);
    TonerChartLayout layout;
    {
        SelectObjectScope font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(chart, WM_GETFONT, 0, 0)));
        layout = LayOutTonerChart(dc, area, data, texts, CDialog::DpiOf(dialog));
    }
    ReleaseDC(chart, dc);
    std::vector<std::wstring> problems;
    const std::pair<const wchar_t*, RECT> labels[] = {
        {texts.full, layout.full},   {texts.none, layout.none},
        {texts.past, layout.past},   {texts.today, layout.today},
        {texts.emptyDay, layout.emptyDay}};
    RECT overlap;
    for (size_t i = 0; i < std::size(labels); ++i) {
        const auto& [text, rect] = labels[i];
        if (IsRectEmpty(&rect)) {
            continue;
        }
        RECT inside;
        IntersectRect(&inside, &rect, &area);
        if (!EqualRect(&inside, &rect)) {
            problems.push_back(std::wstring(text) + L": leaves the chart");
        }
        if (IntersectRect(&overlap, &rect, &layout.box)) {
            problems.push_back(std::wstring(text) + L": over the box");
        }
        for (size_t j = i + 1; j < std::size(labels); ++j) {
            if (IntersectRect(&overlap, &rect, &labels[j].second)) {
                problems.push_back(std::wstring(text) + L": over " + labels[j].first);
            }
        }
    }
    if (!IsRectEmpty(&layout.tooFew)) {
        RECT inside;
        IntersectRect(&inside, &layout.tooFew, &layout.box);
        if (!EqualRect(&inside, &layout.tooFew)) {
            problems.push_back(std::wstring(texts.tooFew) + L": leaves the box");
        }
    }
    return problems;
}

// The chart labels its axes and the empty day, and says when its readings are too few, in
// every language at 100, 150 and 200 %.
TEST(StatusDialogTextFitTest, ChartLabelsFitInEveryLanguage)
{
    TempStatusFile file;
    const MonitorExitSignal monitor = MonitorExitSignal::ForMonitor();
    RegisterDialogClass(STATUS_DIALOG_CLASS);
    const TonerSample history[] = {{NOW - 120 * DAY, 90, 100}, {NOW - 10 * DAY, 40, 3000}};
    const struct {
        const char* what;
        TonerChartData data;
        bool tooFew;
    } charts[] = {
        {"too few readings, empty in 2 days", {history + 1, 0, NOW, 40, {500, 2}}, true},
        {"a line, empty after the chart's end", {history, 2, NOW, 40, {5000, 3650}}, false},
        {"a line, empty in 29 days", {history, 2, NOW, 40, {2000, 29}}, false},
    };
    for (const wchar_t* fileName : kModules) {
        LoadedLanguageModule module(DistFile(fileName));
        ASSERT_NE(module.Get(), nullptr);
        SCOPED_TRACE(Narrow({fileName}));
        std::vector<std::wstring> problems;
        OnceShown<CShowDlg> dialog(
            [&](HWND hWnd) {
                for (UINT dpi : kCheckedDpis) {
                    ChangeDpi(hWnd, dpi);
                    for (const auto& chart : charts) {
                        TonerChartTexts texts;
                        LoadTonerChartTexts(chart.data, texts);
                        EXPECT_NE(texts.emptyDay[0], L'\0') << chart.what;
                        for (const std::wstring& p : ChartLayoutProblems(hWnd, chart.data)) {
                            problems.push_back(L"at " + std::to_wstring(dpi) + L" dpi, " +
                                               std::wstring(chart.what, chart.what + strlen(chart.what)) +
                                               L": " + p);
                        }
                    }
                }
            },
            kPrinter, L"SOME-OTHER-PC", std::cref(monitor));
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(problems.empty()) << Narrow(problems);
    }
}

// The rows from `from` to `to` of the client area where the title area's dark rule runs:
// every tenth pixel across the middle half of the window has its colour (the window's frame
// has it too, outside the rows looked at).
std::vector<int> RuleRows(HWND dialog, int from, int to)
{
    RECT client;
    GetClientRect(dialog, &client);
    std::vector<int> rows;
    HDC dc = GetDC(dialog);
    for (int y = from; y < to; ++y) {
        bool rule = true;
        for (int x = client.right / 4; rule && x < client.right * 3 / 4; x += 10) {
            rule = GetPixel(dc, x, y) == RGB(126, 146, 176);
        }
        if (rule) {
            rows.push_back(y);
        }
    }
    ReleaseDC(dialog, dc);
    return rows;
}

int ClientTop(HWND dialog, int control)
{
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, control), &rect);
    POINT top = {rect.left, rect.top};
    ScreenToClient(dialog, &top);
    return top.y;
}

int ClientBottom(HWND dialog, int control)
{
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, control), &rect);
    POINT bottom = {rect.left, rect.bottom};
    ScreenToClient(dialog, &bottom);
    return bottom.y;
}

// The title area's rule runs between the status text and the toner row, clear of both, at
// every scale and in both directions.
TEST(StatusDialogTextFitTest, TitleAreaRuleClearsTheTonerRow)
{
    TempStatusFile file;
    const MonitorExitSignal monitor = MonitorExitSignal::ForMonitor();
    RegisterDialogClass(STATUS_DIALOG_CLASS);
    WriteStatusValue(kPrinter, L"Status", L"128");
    WriteStatusValue(kPrinter, L"ValueCode", L"128");
    WriteStatusValue(kPrinter, L"TonerRemain", L"64");
    for (const wchar_t* fileName : {L"vq7100smenus.dll", L"vq7100smhe.dll"}) {
        LoadedLanguageModule module(DistFile(fileName));
        ASSERT_NE(module.Get(), nullptr);
        SCOPED_TRACE(Narrow({fileName}));
        OnceShown<CShowDlg> dialog(
            [&](HWND hWnd) {
                for (UINT dpi : kCheckedDpis) {
                    SCOPED_TRACE(dpi);
                    ChangeDpi(hWnd, dpi);
                    const std::vector<int> rows =
                        RuleRows(hWnd, ClientTop(hWnd, IDC_SD_STATUS_TEXT),
                                 ClientTop(hWnd, IDC_SD_TONER_CHART));
                    ASSERT_FALSE(rows.empty()) << "no rule";
                    EXPECT_GT(rows.front(), ClientBottom(hWnd, IDC_SD_STATUS_TEXT));
                    for (int control : {IDC_SD_TONER_LABEL, IDC_SD_TONER_GAUGE}) {
                        EXPECT_LT(rows.back(), ClientTop(hWnd, control));
                    }
                }
            },
            kPrinter, L"SOME-OTHER-PC", std::cref(monitor));
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
}

}  // namespace
