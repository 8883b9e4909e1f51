// The monitor window for every user: at 100, 150 and 200 % in every language module nothing
// overlaps or leaves the window, every status text and port fits its list column, the
// pictures and the window's icons have the sizes made for the DPI (each scale reached by a
// DPI change, the way the system tells a window that moved to another monitor); under high
// contrast it draws no pictures of colour; the keyboard reaches every control; a screen
// reader hears every row and button.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/CStatusMonitorApp.h"
#include "fixtures/AccessibleReader.h"
#include "fixtures/DialogTextFit.h"
#include "fixtures/FakeExchange.h"
#include "fixtures/MonitorHandover.h"
#include "fixtures/FakeSpooler.h"
#include "fixtures/FakeUsbPlatform.h"
#include "fixtures/HighContrastCheck.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/TempStatusFile.h"
#include "fixtures/WinEventRecorder.h"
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

// EveryLanguageFitsAtEveryScale loads these one after another. The other tests use the English
// module alone, as some of them compare with English words.
const wchar_t* const kModules[] = {
    L"vq7100smzhcn.dll", L"vq7100smzhtw.dll", L"vq7100smenus.dll", L"vq7100smru.dll",
    L"vq7100smar.dll",   L"vq7100smfr.dll",   L"vq7100smit.dll",   L"vq7100smesmx.dll",
    L"vq7100smde.dll",   L"vq7100smtr.dll",   L"vq7100smpl.dll",   L"vq7100smhe.dll",
};

// The order is the order of the rows: row 0 shows the first text, and tests reach a row by its
// place here. There must be more texts than rows on one page, since the screen reader test also
// needs rows out of view.
const UINT kStatusTexts[] = {
    IDS_STATUS_CANCELLING,   IDS_STATUS_OFFLINE,         IDS_STATUS_SERVICE_CALL,
    IDS_STATUS_PRINTING,     IDS_STATUS_PAUSED,          IDS_STATUS_BUSY,
    IDS_STATUS_WARMING_UP,   IDS_STATUS_SLEEP,           IDS_STATUS_TONER_LOW,
    IDS_STATUS_READY,        IDS_STATUS_TONER_MISSING,   IDS_STATUS_TONER_EMPTY,
    IDS_STATUS_TRAY_1,       IDS_STATUS_TRAY_2,          IDS_STATUS_MANUAL_FEED,
    IDS_STATUS_FRONT_COVER_OPEN, IDS_STATUS_REAR_COVER_OPEN, IDS_STATUS_PAPER_JAM,
    IDS_STATUS_OUT_OF_PAPER, IDS_STATUS_PAPER_SIZE_MISMATCH,
};

// Reports success without passing anything on, so the tests put no icon in the user's notification
// area.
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
        // The resource number in the name makes each row's name unique, and lets a test work out
        // which name to expect from kStatusTexts.
        BoundedCopy(record.szPrinterName, (L"Printer " + std::to_wstring(text)).c_str());
        // With 15 characters this is as long as a dotted IPv4 address can be.
        BoundedCopy(record.szPortName, L"192.168.100.200");
        // The text comes from the language module loaded at this moment, so a LoadedLanguageModule
        // must exist before this function is called.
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
        // A missing icon measures 0, which no system icon size equals, so the comparison fails
        // instead of the test crashing.
        return {0, 0};
    }
    // GetIconInfo creates both bitmaps and leaves it to the caller to delete them, so each goes
    // into a handle at once.
    BitmapHandle colour(info.hbmColor);
    BitmapHandle mask(info.hbmMask);
    BITMAP bitmap = {};
    GetObjectW(info.hbmMask, sizeof bitmap, &bitmap);
    // An icon without a colour bitmap keeps two masks one above the other in the mask bitmap: a 32
    // by 32 icon then has a mask 64 high, which is halved here.
    return {bitmap.bmWidth, info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

class MonitorAccessibilityTest : public ::testing::Test {
protected:
    // The main window is kept by CWinApp and not by the fixture, so it would outlast the test. The
    // destructor clears it even when a failed ASSERT has left the test early.
    ~MonitorAccessibilityTest() override { CWinApp::SetMainWindow(nullptr); }

    // Opens a monitor window with the given rows and returns it once it is visible, or null if it
    // could not be created, which callers must check. The default rows are built anew at each
    // call, so their texts are in the language loaded at that time.
    std::unique_ptr<CStatusMonitorDlg> OpenShown(
        const std::vector<PrinterStatusRecord>& records = EveryStatusText())
    {
        RegisterDialogClass(CStatusMonitorApp::kWindowClass);
        auto monitor = std::make_unique<CStatusMonitorDlg>(platform, L"-GS1941", L"PC1");
        if (!monitor->Create()) {
            return nullptr;
        }
        SendBatch(*monitor, records);
        // The batch is handed over first, so the window already has its rows when it decides where
        // to put the focus. The show message is only posted, hence the pumping until the window is
        // visible.
        monitor->PostMessage(WM_SHOW_MONITOR);
        PumpUntil([&] { return IsWindowVisible(monitor->m_hWnd) != FALSE; }, 30000);
        return monitor;
    }
    static void SendBatch(CStatusMonitorDlg& monitor, const std::vector<PrinterStatusRecord>& records)
    {
        HandOverBatch(monitor, records);
    }

    // Status texts and ports wider than their column, at the list's font.
    static std::vector<std::wstring> CellsThatDoNotFit(const CListCtrlLink& list, UINT dpi)
    {
        std::vector<std::wstring> out;
        HDC dc = GetDC(list.m_hWnd);
        {
            // The inner block ends before ReleaseDC, so the list's font is no longer selected when
            // the device context is given back.
            SelectObjectScope font(dc, list.GetFont());
            for (int row = 0; row < list.GetItemCount(); ++row) {
                // Column 0, the printer name, is not measured: users choose those names, so no
                // width could hold them all.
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
    // Built from the fakes above, so it must stay declared after them: members are initialised in
    // the order of their declaration.
    MonitorPlatform platform{spooler, exchange, usb, shell, Win32NotificationAreaPlatform(),
                             &KeepTemporaryPath};
};

TEST_F(MonitorAccessibilityTest, EveryLanguageFitsAtEveryScale)
{
    for (const wchar_t* fileName : kModules) {
        // Declared before the window, so the module is still loaded when the window is destroyed
        // at the end of each round.
        LoadedLanguageModule module(DistFile(fileName));
        ASSERT_NE(module.Get(), nullptr);
        SCOPED_TRACE(Narrow({fileName}));
        std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown();
        ASSERT_NE(monitor, nullptr);
        std::vector<std::wstring> problems = ProblemsAtEveryDpi(monitor->m_hWnd, {IDC_MONITOR_TITLE});
        // The port is the same in all rows, so a port column that is too narrow would be reported
        // once per row; the set keeps one entry for each scale.
        std::set<std::wstring> cells;
        for (UINT dpi : kCheckedDpis) {
            ChangeDpi(monitor->m_hWnd, dpi);
            for (const std::wstring& cell : CellsThatDoNotFit(monitor->m_list, dpi)) {
                cells.insert(L"at " + std::to_wstring(dpi) + L" dpi: " + cell);
            }
        }
        problems.insert(problems.end(), cells.begin(), cells.end());
        // Everything found for a language is reported together, and the loop goes on to the next
        // one, so a single run shows all texts that are too wide.
        EXPECT_TRUE(problems.empty()) << Narrow(problems);
        monitor->DestroyWindow();
    }
}

TEST_F(MonitorAccessibilityTest, WindowAndRowsFollowTheDpi)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown();
    ASSERT_NE(monitor, nullptr);
    // One entry per checked scale, in the order of kCheckedDpis; the comparisons after the loop
    // count on 100, 150 and 200 % at indexes 0, 1 and 2.
    std::vector<LONG> widths;
    std::vector<LONG> rowHeights;
    for (UINT dpi : kCheckedDpis) {
        SCOPED_TRACE(dpi);
        ChangeDpi(monitor->m_hWnd, dpi);
        // Asked again after each DPI change, as the window has to exchange its icons for ones of
        // the new size.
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
    // One and a half times the size, multiplied out to stay in whole numbers: a width of 600 at
    // 100 % should be 900 at 150 %, and 900 * 2 equals 600 * 3.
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
    // Two places are expected in the system's button face colour: the middle of the window just
    // above its bottom edge, and a point on the hide button 15 % from its side and half way down.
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
    // Posted and not sent, because a sent message goes straight to the control and skips the
    // message loop, where dialog keys such as Enter and Escape are handled.
    PostMessageW(control, WM_KEYDOWN, key, 0);
    // Bits 30 and 31 say that the key was down and is now released, as in a real key-up message.
    PostMessageW(control, WM_KEYUP, key, 0xC0000000);
    // Handles both messages before returning, so callers can check the effect at once.
    PumpWindowMessages();
}

TEST_F(MonitorAccessibilityTest, TabLeadsFromTheListThroughTheButtons)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown();
    ASSERT_NE(monitor, nullptr);
    // The list stands at both ends, so the four steps also prove that Tab leads from the last
    // button back to it.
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
    // In a dialog these two keys normally arrive as the OK and Cancel commands, which by default
    // end it.
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        Press(hide, key);
        EXPECT_TRUE(IsWindowVisible(monitor->m_hWnd)) << "key " << key;
    }
    // A button reacts when Space is released, so this relies on Press posting the key-up as well.
    Press(hide, VK_SPACE);
    EXPECT_FALSE(IsWindowVisible(monitor->m_hWnd)) << "Space hides it through the hide button";
    EXPECT_EQ(monitor->m_nShown, 0);
    // The window is hidden and not destroyed, so it can be shown again.
    EXPECT_NE(monitor->m_hWnd, nullptr);
    monitor->DestroyWindow();
}

TEST_F(MonitorAccessibilityTest, ScreenReadersHearEveryRowAndButton)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown();
    ASSERT_NE(monitor, nullptr);
    const std::vector<AccessibleNode> list = ReadAccessible(monitor->m_list.m_hWnd);
    // Entry 0 is the list itself and row n is entry n + 1, so the 20 status texts give 21 entries.
    ASSERT_EQ(list.size(), std::size(kStatusTexts) + 1);
    EXPECT_EQ(list[0].role, ROLE_SYSTEM_LIST);
    wchar_t listName[64];
    LoadModuleString(IDS_PRINTER_LIST_NAME, listName, 64);
    EXPECT_EQ(list[0].name, listName);
    wchar_t openAction[64];
    LoadModuleString(IDS_OPEN_STATUS_WINDOW, openAction, 64);
    const int top = monitor->m_list.GetTopIndex();
    const int shown = monitor->m_list.CountPerPage();
    // Without a row outside the page, the check of the offscreen state below would only ever see
    // one of its two cases.
    ASSERT_LT(shown, static_cast<int>(std::size(kStatusTexts))) << "rows out of view to check";
    for (size_t row = 0; row < std::size(kStatusTexts); ++row) {
        const AccessibleNode& item = list[row + 1];
        wchar_t status[STATUS_TEXT_CAPACITY];
        LoadModuleString(kStatusTexts[row], status, STATUS_TEXT_CAPACITY);
        EXPECT_EQ(item.role, ROLE_SYSTEM_LISTITEM);
        // The name joins all three columns with commas, so a reader hears printer, status and port
        // in one go.
        EXPECT_EQ(item.name, L"Printer " + std::to_wstring(kStatusTexts[row]) + L", " + status +
                                 L", 192.168.100.200");
        EXPECT_NE(item.state & STATE_SYSTEM_LINKED, 0) << "a printer that answers is a link";
        EXPECT_EQ(item.defaultAction, openAction);
        // With the top row at 0 and 8 rows to a page, rows 0 to 7 are in view and row 8 is the
        // first that must report itself as offscreen.
        const bool inView = static_cast<int>(row) >= top && static_cast<int>(row) < top + shown;
        EXPECT_EQ((item.state & STATE_SYSTEM_OFFSCREEN) != 0, !inView) << "row " << row;
    }
    // These are the words of the English module loaded above; the two hide buttons have different
    // names, so they can be told apart by ear.
    const struct {
        int control;
        const wchar_t* name;
    } kButtons[] = {{IDC_ABOUT_BUTTON, L"About"}, {IDC_HIDE_BUTTON, L"Hide"},
                    {IDC_HIDE_BUTTON_2, L"Hide window"}};
    for (const auto& button : kButtons) {
        const std::vector<AccessibleNode> read = ReadAccessible(monitor->GetDlgItem(button.control));
        ASSERT_FALSE(read.empty()) << button.control;
        EXPECT_EQ(read[0].role, ROLE_SYSTEM_PUSHBUTTON);
        EXPECT_EQ(read[0].name, button.name);
    }
    monitor->DestroyWindow();
}

TEST_F(MonitorAccessibilityTest, RowsThatOpenNoWindowHaveNoDefaultAction)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    std::vector<PrinterStatusRecord> records = EveryStatusText();
    // Record 1 is row 1, which the reader sees as entry and child id 2.
    records[1].byStatus = STATUS_OFFLINE;
    std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown(records);
    ASSERT_NE(monitor, nullptr);
    const std::vector<AccessibleNode> list = ReadAccessible(monitor->m_list.m_hWnd);
    ASSERT_GT(list.size(), 2u);
    EXPECT_EQ(list[2].state & STATE_SYSTEM_LINKED, 0);
    EXPECT_EQ(list[2].defaultAction, L"");
    // INFINITE means that no default action was carried out, where a row that opens a window would
    // give the time the call took.
    EXPECT_EQ(TimeAccessibleDefaultAction(monitor->m_list.m_hWnd, 2), INFINITE)
        << "nothing to activate";
    monitor->DestroyWindow();
}

// Shown, the window puts the keyboard on a row in view: the printer that needs attention. The
// row shows its focus and reports it only while the list has the keyboard focus, and the
// list's focus answer agrees.
TEST_F(MonitorAccessibilityTest, ShowingPutsTheKeyboardOnTheRowThatNeedsAttention)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    std::vector<PrinterStatusRecord> records = EveryStatusText();
    // The last row but one, index 18 of 20, lies beyond the first page when the list opens, so the
    // list has to scroll to bring it into view.
    const int jammed = static_cast<int>(records.size()) - 2;
    // Only the status byte changes, so the choice of row follows from it and not from the text
    // shown.
    records[static_cast<size_t>(jammed)].byStatus = STATUS_CONDITION_4;
    std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown(records);
    ASSERT_NE(monitor, nullptr);
    CListCtrlLink& list = monitor->m_list;
    EXPECT_EQ(GetFocus(), list.m_hWnd);
    EXPECT_EQ(list.GetFocusedRow(), jammed);
    EXPECT_GE(jammed, list.GetTopIndex());
    EXPECT_LT(jammed, list.GetTopIndex() + list.CountPerPage()) << "the row is in view";
    EXPECT_NE(ReadAccessible(list.m_hWnd)[jammed + 1].state & STATE_SYSTEM_FOCUSED, 0);
    EXPECT_EQ(ReadAccessibleFocus(list.m_hWnd), jammed + 1);
    // The selection as the list's own selection events tell it: on the row selected only.
    list.SetItemState(jammed, LVIS_SELECTED, LVIS_SELECTED);
    const std::vector<AccessibleNode> rows = ReadAccessible(list.m_hWnd);
    for (int row = 0; row < list.GetItemCount(); ++row) {
        const DWORD state = rows[static_cast<size_t>(row) + 1].state;
        EXPECT_NE(state & STATE_SYSTEM_SELECTABLE, 0) << "row " << row;
        EXPECT_EQ((state & STATE_SYSTEM_SELECTED) != 0, row == jammed) << "row " << row;
    }

    // Moves the focus within the same window, so the row remains the list's focused row while the
    // list itself has lost the keyboard.
    SetFocus(monitor->GetDlgItem(IDC_HIDE_BUTTON));
    PumpWindowMessages();
    EXPECT_EQ(ReadAccessible(list.m_hWnd)[jammed + 1].state & STATE_SYSTEM_FOCUSED, 0)
        << "the list no longer has the keyboard focus";
    // With the focus on the button, no child of the list has it, which the helper gives as -1.
    EXPECT_EQ(ReadAccessibleFocus(list.m_hWnd), -1);

    // Without a printer that needs attention: the row the user was on.
    SendBatch(*monitor, EveryStatusText());
    monitor->PostMessage(WM_HIDE_MONITOR);
    PumpWindowMessages();
    monitor->PostMessage(WM_SHOW_MONITOR);
    // The focus was last on the hide button, so this becomes true only after showing the window
    // has moved it to the list.
    PumpUntil([&] { return GetFocus() == list.m_hWnd; }, 30000);
    EXPECT_EQ(list.GetFocusedRow(), jammed);
    monitor->DestroyWindow();
}

// A screen reader's "activate" returns at once, although the About button's command runs
// About's modal loop.
TEST_F(MonitorAccessibilityTest, DefaultActionReturnsBeforeTheDialogItOpensEnds)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown();
    ASSERT_NE(monitor, nullptr);
    HWND about = monitor->GetDlgItem(IDC_ABOUT_BUTTON);
    // About, once open (its modal loop runs the timer), is closed after 3 s; the call must
    // not wait for that.
    static bool aboutClosed;
    // The timer function captures nothing, as Windows needs a plain function pointer, so it can
    // only reach a static flag. The flag outlives the test and is therefore reset for every run.
    aboutClosed = false;
    SetTimer(monitor->m_hWnd, 77, 3000, [](HWND hWnd, UINT, UINT_PTR id, DWORD) {
        HWND dialog = FindWindowW(nullptr, L"About");
        // If About is not open yet, the timer is left running and looks again 3 s later.
        if (dialog != nullptr) {
            KillTimer(hWnd, id);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            aboutClosed = true;
        }
    });
    // INFINITE stands for a call that has not returned. The value is atomic because the reader
    // thread writes it while this thread polls it.
    std::atomic<DWORD> took{INFINITE};
    // The call runs on a thread of its own because this one owns the window and must keep handling
    // messages for the button to answer.
    std::thread reader([&] {
        took = TimeAccessibleDefaultAction(about, CHILDID_SELF);
        CoUninitialize();
    });
    // Waits for the call to return, for the timer to close About and for the monitor to drop its
    // dialog pointer, so the window is not destroyed while the modal loop still runs.
    PumpUntil([&] { return took != INFINITE && aboutClosed && monitor->m_pAboutDlg == nullptr; },
              30000, 50);
    reader.join();
    // Stops the timer if it never found the dialog; otherwise it has already stopped itself.
    KillTimer(monitor->m_hWnd, 77);
    // Well below the 3 s after which About is closed, so a call that waited for the dialog to end
    // would exceed it.
    EXPECT_LT(took, 1000u);
    EXPECT_TRUE(aboutClosed) << "the press was carried out: About opened";
    monitor->DestroyWindow();
}

// The row of a printer whose state changes tells a screen reader, with the system's child id
// of that row; an unchanged cycle tells nothing.
TEST_F(MonitorAccessibilityTest, RowWhoseStateChangesAnnouncesItsNewName)
{
    LoadedLanguageModule module(DistFile(L"vq7100smenus.dll"));
    std::vector<PrinterStatusRecord> records = EveryStatusText();
    std::unique_ptr<CStatusMonitorDlg> monitor = OpenShown(records);
    ASSERT_NE(monitor, nullptr);
    // The same event is given as the lowest and highest of the range, so only name changes in this
    // process are recorded.
    WinEventRecorder events(GetCurrentProcessId(), EVENT_OBJECT_NAMECHANGE,
                            EVENT_OBJECT_NAMECHANGE);
    ASSERT_TRUE(events.Hooked());
    SendBatch(*monitor, records);
    // The condition never comes true, so this pumps for the full 300 and gives an unwanted event
    // time to arrive.
    PumpUntil([] { return false; }, 300, 50);
    EXPECT_TRUE(events.Of(EVENT_OBJECT_NAMECHANGE, monitor->m_list.m_hWnd).empty());

    // Row 3 showed the printing text until now, so both its text and its status change, while the
    // other records stay as they were.
    LoadModuleString(IDS_STATUS_PAPER_JAM, records[3].szStatusText, STATUS_TEXT_CAPACITY);
    records[3].byStatus = STATUS_CONDITION_4;
    SendBatch(*monitor, records);
    // Child ids start at 1, so row 3 is announced as child 4.
    EXPECT_TRUE(events.WaitFor(EVENT_OBJECT_NAMECHANGE, monitor->m_list.m_hWnd, OBJID_CLIENT, 4,
                               5000));
    // Exactly one event: the 19 unchanged rows stay silent although the whole batch was sent
    // again.
    EXPECT_EQ(events.Of(EVENT_OBJECT_NAMECHANGE, monitor->m_list.m_hWnd).size(), 1u);
    wchar_t jam[64];
    LoadModuleString(IDS_STATUS_PAPER_JAM, jam, 64);
    // A reader asks for the name after the event, so the new text must already be there; entry 4
    // is row 3, as entry 0 is the list.
    EXPECT_NE(ReadAccessible(monitor->m_list.m_hWnd)[4].name.find(jam), std::wstring::npos);
    monitor->DestroyWindow();
}

}  // namespace
