// The monitor window for every user: at 100, 150 and 200 % in every language module nothing
// overlaps or leaves the window, every status text and port fits its list column, the
// pictures and the window's icons have the sizes made for the DPI (each scale reached by a
// DPI change, the way the system tells a window that moved to another monitor); under high
// contrast it draws no pictures of colour; the keyboard reaches every control; a screen
// reader hears every row and button.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CStatusMonitorApp.h"
#include "fixtures/AccessibleReader.h"
#include "fixtures/DialogTextFit.h"
#include "fixtures/FakeExchange.h"
#include "fixtures/FakeSpooler.h"
#include "fixtures/FakeUsbPlatform.h"
#include "fixtures/HighContrastCheck.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/TempStatusFile.h"
#include "fixtures/WindowPump.h"
#include "framework/BoundedCopy.h"
#include "framework/CWinApp.h"
#include "framework/Dpi.h"
#include "framework/GdiHandles.h"
#include "framework/SelectObjectScope.h"
#include "monitor/CStatusMonitorDlg.h"
#include "product/DialogClass.h"
#include "product/LanguageModule.h"
#include "product/Messages.h"
#include "product/resource_ids.h"

namespace {

const wchar_t* const kModules[] = {
    L"vq7100smzhcn.dll", L"vq7100smzhtw.dll", L"vq7100smenus.dll", L"vq7100smru.dll",
    L"vq7100smar.dll",   L"vq7100smfr.dll",   L"vq7100smit.dll",   L"vq7100smesmx.dll",
    L"vq7100smde.dll",   L"vq7100smtr.dll",   L"vq7100smpl.dll",   L"vq7100smhe.dll",
};

const UINT kStatusTexts[] = {
    IDS_STATUS_CANCELLING,   IDS_STATUS_OFFLINE,         IDS_STATUS_SERVICE_CALL,
    IDS_STATUS_PRINTING,     IDS_STATUS_PAUSED,          IDS_STATUS_BUSY,
    IDS_STATUS_WARMING_UP,   IDS_STATUS_SLEEP,           IDS_STATUS_TONER_LOW,
    IDS_STATUS_READY,        IDS_STATUS_TONER_MISSING,   IDS_STATUS_TONER_EMPTY,
    IDS_STATUS_TRAY_1,       IDS_STATUS_TRAY_2,          IDS_STATUS_MANUAL_FEED,
    IDS_STATUS_FRONT_COVER_OPEN, IDS_STATUS_REAR_COVER_OPEN, IDS_STATUS_PAPER_JAM,
    IDS_STATUS_OUT_OF_PAPER, IDS_STATUS_PAPER_SIZE_MISMATCH,
};

class SilentShell : public TrayShell {
public:
    bool NotifyIcon(DWORD, NOTIFYICONDATAW*) override { return true; }
};

void KeepTemporaryPath() {}

// One row per status text of the module, with the longest port names.
std::vector<PrinterStatusRecord> EveryStatusText()
{
    std::vector<PrinterStatusRecord> records;
    for (UINT text : kStatusTexts) {
        PrinterStatusRecord record = {};
        BoundedCopy(record.szPrinterName, (L"Printer " + std::to_wstring(text)).c_str());
        BoundedCopy(record.szPortName, L"192.168.100.200");
        LoadModuleString(text, record.szStatusText, STATUS_TEXT_CAPACITY);
        record.byStatus = STATUS_NO_ERROR;
        records.push_back(record);
    }
    return records;
}

SIZE IconSize(HICON icon)
{
    ICONINFO info = {};
    if (icon == nullptr || !GetIconInfo(icon, &info)) {
        return {0, 0};
    }
    BitmapHandle colour(info.hbmColor);
    BitmapHandle mask(info.hbmMask);
    BITMAP bitmap = {};
    GetObjectW(info.hbmMask, sizeof bitmap, &bitmap);
    return {bitmap.bmWidth, info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

class MonitorAccessibilityTest : public ::testing::Test {
protected:
    ~MonitorAccessibilityTest() override { CWinApp::SetMainWindow(nullptr); }

    std::unique_ptr<CStatusMonitorDlg> OpenShown()
    {
        RegisterDialogClass(CStatusMonitorApp::kWindowClass);
        auto monitor = std::make_unique<CStatusMonitorDlg>(platform, L"-GS1941", L"PC1");
        if (!monitor->Create()) {
            return nullptr;
        }
        const std::vector<PrinterStatusRecord> records = EveryStatusText();
        PrinterStatusRecord* batch = CreateRecords(records.size());
        std::copy(records.begin(), records.end(), batch);
        monitor->SendMessage(WM_UPDATE_TRAY, reinterpret_cast<WPARAM>(batch),
                             static_cast<LPARAM>(records.size()));
        monitor->PostMessage(WM_SHOW_MONITOR);
        PumpUntil([&] { return IsWindowVisible(monitor->m_hWnd) != FALSE; }, 30000);
        return monitor;
    }

    // Status texts and ports wider than their column, at the list's font.
    static std::vector<std::wstring> CellsThatDoNotFit(const CListCtrlLink& list, UINT dpi)
    {
        std::vector<std::wstring> out;
        HDC dc = GetDC(list.m_hWnd);
        {
            SelectObjectScope font(dc, list.GetFont());
            for (int row = 0; row < list.GetItemCount(); ++row) {
                for (int column = 1; column <= 2; ++column) {
                    wchar_t text[260] = L"";
                    list.GetItemText(row, column, text, 260);
                    SIZE size = {};
                    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
                    // The cell keeps a little room on either side of its text.
                    if (size.cx + ScaleForDpi(4, dpi) > ListView_GetColumnWidth(list.m_hWnd, column)) {
                        out.push_back(L"column " + std::to_wstring(column) + L": " + text);
                    }
                }
            }
        }
        ReleaseDC(list.m_hWnd, dc);
        return out;
    }

    TempStatusFile file;
    FakeSpooler spooler;
    FakeExchange exchange;
    FakeUsbPlatform usb;
    SilentShell shell;
    MonitorPlatform platform{spooler, exchange, usb, shell, Win32NotificationAreaPlatform(),
                             &KeepTemporaryPath};
};

TEST_F(MonitorAccessibilityTest, EveryLanguageFitsAtEveryScale)
{
    for (const wchar_t* fileName : kModules) {
        LoadedLanguageModule module(DistFile(fileName));
        ASSERT_NE(module.Get(), nullptr);
        SCOPED_TRACE(Narrow({fileName}));
        std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown();
        ASSERT_NE(monitor, nullptr);
        std::vector<std::wstring> problems = ProblemsAtEveryDpi(monitor->m_hWnd, {IDC_MONITOR_TITLE});
        std::set<std::wstring> cells;
        for (UINT dpi : kCheckedDpis) {
            ChangeDpi(monitor->m_hWnd, dpi);
            for (const std::wstring& cell : CellsThatDoNotFit(monitor->m_list, dpi)) {
                cells.insert(L"at " + std::to_wstring(dpi) + L" dpi: " + cell);
            }
        }
        problems.insert(problems.end(), cells.begin(), cells.end());
        EXPECT_TRUE(problems.empty()) << Narrow(problems);
        monitor->DestroyWindow();
    }
}

TEST_F(MonitorAccessibilityTest, WindowAndRowsFollowTheDpi)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown();
    ASSERT_NE(monitor, nullptr);
    std::vector<LONG> widths;
    std::vector<LONG> rowHeights;
    for (UINT dpi : kCheckedDpis) {
        SCOPED_TRACE(dpi);
        ChangeDpi(monitor->m_hWnd, dpi);
        const auto small = reinterpret_cast<HICON>(monitor->SendMessage(WM_GETICON, ICON_SMALL));
        const auto big = reinterpret_cast<HICON>(monitor->SendMessage(WM_GETICON, ICON_BIG));
        EXPECT_EQ(IconSize(small).cx, SystemMetricForDpi(SM_CXSMICON, dpi));
        EXPECT_EQ(IconSize(big).cx, SystemMetricForDpi(SM_CXICON, dpi));
        RECT client = {};
        GetClientRect(monitor->m_hWnd, &client);
        widths.push_back(client.right);
        RECT row = {};
        ListView_GetItemRect(monitor->m_list.m_hWnd, 0, &row, LVIR_BOUNDS);
        rowHeights.push_back(row.bottom - row.top);
    }
    // The notification area shows small icons at the system's DPI.
    EXPECT_EQ(IconSize(monitor->m_tray.IconData().hIcon).cx,
              SystemMetricForDpi(SM_CXSMICON, SystemDpiForWindow(nullptr)));
    // Twice the DPI, twice the size (to a pixel or two of rounding in the font).
    EXPECT_NEAR(widths[2], 2 * widths[0], 2);
    EXPECT_NEAR(rowHeights[2], 2 * rowHeights[0], 3);
    EXPECT_NEAR(widths[1] * 2, widths[0] * 3, 3);
    monitor->DestroyWindow();
}

TEST_F(MonitorAccessibilityTest, HighContrastDrawsTheSystemColoursOnlyWhileItIsOn)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown();
    ASSERT_NE(monitor, nullptr);
    RECT client = {};
    GetClientRect(monitor->m_hWnd, &client);
    const std::vector<std::wstring> problems = HighContrastProblems(
        monitor->m_hWnd, {{{client.right / 2, client.bottom - 3}, COLOR_BTNFACE},
                          {PointOf(monitor->m_hWnd, IDC_HIDE_BUTTON, 0.15, 0.5), COLOR_BTNFACE}});
    EXPECT_TRUE(problems.empty()) << Narrow(problems);
    monitor->DestroyWindow();
}

// Keys as the user's keyboard gives them: to the focused control, through the framework's loop.
void Press(HWND control, WPARAM key)
{
    SetFocus(control);
    PostMessageW(control, WM_KEYDOWN, key, 0);
    PostMessageW(control, WM_KEYUP, key, 0xC0000000);
    PumpWindowMessages();
}

TEST_F(MonitorAccessibilityTest, TabLeadsFromTheListThroughTheButtons)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown();
    ASSERT_NE(monitor, nullptr);
    const int kOrder[] = {IDC_PRINTER_LIST, IDC_HIDE_BUTTON, IDC_ABOUT_BUTTON, IDC_HIDE_BUTTON_2,
                          IDC_PRINTER_LIST};
    for (size_t i = 0; i + 1 < std::size(kOrder); ++i) {
        HWND next = GetNextDlgTabItem(monitor->m_hWnd, monitor->GetDlgItem(kOrder[i]), FALSE);
        EXPECT_EQ(GetDlgCtrlID(next), kOrder[i + 1]) << "after " << kOrder[i];
    }
    monitor->DestroyWindow();
}

TEST_F(MonitorAccessibilityTest, NoKeyEndsTheWindowButSpacePressesTheFocusedButton)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown();
    ASSERT_NE(monitor, nullptr);
    HWND hide = monitor->GetDlgItem(IDC_HIDE_BUTTON);
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        Press(hide, key);
        EXPECT_TRUE(IsWindowVisible(monitor->m_hWnd)) << "key " << key;
    }
    Press(hide, VK_SPACE);
    EXPECT_FALSE(IsWindowVisible(monitor->m_hWnd)) << "Space hides it through the hide button";
    EXPECT_EQ(monitor->m_nShown, 0);
    EXPECT_NE(monitor->m_hWnd, nullptr);
    monitor->DestroyWindow();
}

TEST_F(MonitorAccessibilityTest, ScreenReadersHearEveryRowAndButton)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown();
    ASSERT_NE(monitor, nullptr);
    const std::vector<AccessibleNode> list = ReadAccessible(monitor->m_list.m_hWnd);
    ASSERT_EQ(list.size(), std::size(kStatusTexts) + 1);
    EXPECT_EQ(list[0].role, ROLE_SYSTEM_LIST);
    for (size_t row = 0; row < std::size(kStatusTexts); ++row) {
        const AccessibleNode& item = list[row + 1];
        wchar_t status[STATUS_TEXT_CAPACITY];
        LoadModuleString(kStatusTexts[row], status, STATUS_TEXT_CAPACITY);
        EXPECT_EQ(item.role, ROLE_SYSTEM_LISTITEM);
        EXPECT_EQ(item.name, L"Printer " + std::to_wstring(kStatusTexts[row]) + L", " + status +
                                 L", 192.168.100.200");
        EXPECT_NE(item.state & STATE_SYSTEM_LINKED, 0) << "a printer that answers is a link";
    }
    const struct {
        int control;
        const wchar_t* name;
    } kButtons[] = {{IDC_ABOUT_BUTTON, L"About"}, {IDC_HIDE_BUTTON, L"Hide"},
                    {IDC_HIDE_BUTTON_2, L"Hide"}};
    for (const auto& button : kButtons) {
        const std::vector<AccessibleNode> read = ReadAccessible(monitor->GetDlgItem(button.control));
        ASSERT_FALSE(read.empty()) << button.control;
        EXPECT_EQ(read[0].role, ROLE_SYSTEM_PUSHBUTTON);
        EXPECT_EQ(read[0].name, button.name);
    }
    monitor->DestroyWindow();
}

}  // namespace
