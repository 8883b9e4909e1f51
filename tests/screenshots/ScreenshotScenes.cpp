// Scenes for scripts/screenshots.sh: each shows one window with the chosen language module
// and saves a picture of it. Run by the script only, not by CTest.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cwchar>

#include "ScreenshotScene.h"
#include "controls/CAboutDlg.h"
#include "controls/CListCtrlLink.h"
#include "controls/CMsgDlg.h"
#include "controls/PrinterRowData.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/WindowPump.h"
#include "framework/BoundedCopy.h"
#include "framework/CWinApp.h"
#include "framework/Dpi.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"
#include "tray/CSystemTray.h"

namespace {

TEST_F(ScreenshotTest, About)
{
    Pictured<CAboutDlg> dialog(L"about");
    ModalTimeout timeout(dialog, 20000);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// The text is put together as the label from the language module followed by a fixed version
// number, so the picture shows the translated label but does not change with the product's real
// version.
TEST_F(ScreenshotTest, Message)
{
    wchar_t label[DEVICE_TEXT_CAPACITY];
    LoadModuleString(IDS_VERSION_LABEL, label, DEVICE_TEXT_CAPACITY);
    wchar_t deviceText[DEVICE_TEXT_CAPACITY];
    BoundedCopy(deviceText, label);
    BoundedAppend(deviceText, L"1.4.0.27");
    Pictured<CMsgDlg> dialog(L"message", deviceText);
    ModalTimeout timeout(dialog, 20000);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// The printer list as the monitor window fills it: three printers, the first a link.
class ListHost : public CWnd {
public:
    // The list items keep raw pointers to these rows in their item data. Declared before the list,
    // the rows are destroyed after it, so the pointers stay valid for as long as the list object
    // exists.
    PrinterRowData rows[3] = {};
    CListCtrlLink list;
};

// Builds the list by hand instead of opening the monitor window, so its styles, column widths and
// item data have to be set here.
TEST_F(ScreenshotTest, LinkList)
{
    // No dialog template sets the direction of this plain host window, so it is taken from the
    // module's own dialogs.
    const DWORD layout = ScreenshotModuleIsRightToLeft() ? WS_EX_LAYOUTRTL : 0;
    const UINT dpi = SystemDpiForWindow(nullptr);
    ListHost host;
    ASSERT_TRUE(host.CreateEx(layout, L"", WS_POPUP | WS_BORDER | WS_VISIBLE, 100, 100,
                              ScaleForDpi(444, dpi), ScaleForDpi(120, dpi), nullptr, nullptr));
    // The list is two units smaller than its host each way (442 in 444, 118 in 120), which leaves
    // room for the host's border. The control ID travels in the menu parameter, and
    // SubclassDlgItem below needs it to find the window.
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED |
                                    LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                0, 0, ScaleForDpi(442, dpi), ScaleForDpi(118, dpi), host.m_hWnd,
                                reinterpret_cast<HMENU>(IDC_PRINTER_LIST), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(host.list.SubclassDlgItem(IDC_PRINTER_LIST, &host));
    host.list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    const UINT columns[] = {IDS_COLUMN_0, IDS_COLUMN_1, IDS_COLUMN_2};
    // Widths before scaling: 155 + 170 + 95 = 420, which fits the list's 442 without horizontal
    // scrolling.
    const int widths[] = {155, 170, 95};
    for (int c = 0; c < 3; ++c) {
        wchar_t title[64];
        LoadModuleString(columns[c], title, 64);
        host.list.InsertColumn(c, title, LVCFMT_LEFT, ScaleForDpi(widths[c], dpi));
    }
    host.list.SetBkColor(CListCtrlLink::BackgroundColour());
    const wchar_t* names[] = {L"Velmar Q7100 Office", L"Velmar Q7106 Lab", L"Velmar Q7100 Front Desk"};
    const UINT statuses[] = {IDS_STATUS_PAPER_JAM, IDS_STATUS_OFFLINE, IDS_STATUS_READY};
    const wchar_t* ports[] = {L"USB001", L"USB002", L"LPT1:"};
    for (int i = 0; i < 3; ++i) {
        PrinterRowData& row = host.rows[i];
        BoundedCopy(row.szPrinterName, names[i]);
        LoadModuleString(statuses[i], row.szStatusText, 64);
        BoundedCopy(row.szPortName, ports[i]);
        row.bLink = i == 0 ? 1 : 0;
        host.list.InsertItem(i, names[i]);
        host.list.SetItemText(i, 1, row.szStatusText);
        host.list.SetItemText(i, 2, ports[i]);
        // Each item carries the address of its own row, so the rows must not move or go away while
        // the list is in use.
        host.list.SetItemData(i, reinterpret_cast<DWORD_PTR>(&row));
    }
    // Gives the first row the focus but not the selection, so it is not pictured as selected.
    host.list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SaveWindowScreenshot(L"linklist", host.m_hWnd);
}

// The notification-area menu, pictured while it is open: the menu's own loop runs the timer
// until the menu window is on the screen (at most 40 ticks).
class PicturedTray : public CSystemTray {
public:
    using CSystemTray::CSystemTray;

    // Wine 8 sizes a popup whose items carry MFT_RIGHTORDER as if they were empty (Windows
    // does not): only for the picture, the items are shown in left-to-right order.
    void AdjustTrayMenu(HMENU popup) override
    {
        // TRUE makes both calls address items by position, which also reaches separators and
        // submenus. Only the type is read and written back, with the one flag cleared, so the
        // other type flags stay as they were.
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            MENUITEMINFOW item = {};
            item.cbSize = sizeof item;
            item.fMask = MIIM_FTYPE;
            GetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &item);
            item.fType &= ~static_cast<UINT>(MFT_RIGHTORDER);
            SetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &item);
        }
        s_ticks = 0;
        // The timer must be running before the menu opens, because the menu's loop does not return
        // until the menu is closed. Without a window, Windows ignores the ID given here and
        // chooses its own, which the callback receives.
        SetTimer(nullptr, 0, 50, &PicturedTray::TakePicture);
    }

private:
    static BOOL CALLBACK FindShownMenu(HWND hWnd, LPARAM found)
    {
        wchar_t name[16] = L"";
        GetClassNameW(hWnd, name, 16);
        RECT rect = {};
        ::GetWindowRect(hWnd, &rect);
        // "#32768" is the window class of menus. The visibility and width tests pass over a menu
        // window that is not yet on the screen; returning FALSE ends the search at the first
        // match.
        if (wcscmp(name, L"#32768") == 0 && IsWindowVisible(hWnd) && rect.right - rect.left > 0) {
            *reinterpret_cast<HWND*>(found) = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK TakePicture(HWND, UINT, UINT_PTR timer, DWORD)
    {
        HWND menu = nullptr;
        EnumWindows(&PicturedTray::FindShownMenu, reinterpret_cast<LPARAM>(&menu));
        // With a tick every 50 ms, the search gives up at the 40th tick, after about two seconds.
        if (menu == nullptr && ++s_ticks < 40) {
            return;
        }
        KillTimer(nullptr, timer);
        if (menu != nullptr) {
            SaveWindowScreenshot(L"traymenu", menu);
        }
        // Runs on both paths, with or without a picture: without it the menu would stay open and
        // the test would wait in the menu's loop.
        EndMenu();
    }
    static int s_ticks;
};
int PicturedTray::s_ticks = 0;

// Reports success for each icon request without reaching the real notification area, so the scene
// needs no running shell.
class NoShell : public TrayShell {
public:
    bool NotifyIcon(DWORD, NOTIFYICONDATAW*) override { return true; }
};

TEST_F(ScreenshotTest, TrayMenu)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr));
    CWinApp::SetMainWindow(owner.m_hWnd);
    NoShell shell;
    PicturedTray tray(shell);
    ASSERT_EQ(tray.CreateTrayIcon(WM_USER + 10, L"", LoadIconW(nullptr, IDI_APPLICATION),
                                  IDR_TRAY_MENU),
              1);
    SetCursorPos(400, 300);
    // Blocks while the menu is open; the timer callback takes the picture and closes the menu from
    // inside this call.
    EXPECT_EQ(tray.OnTrayIconMessage(IDR_TRAY_MENU, WM_RBUTTONUP), 1);
    // The owner window dies with this test, so its handle must not remain as the main window for a
    // later one.
    CWinApp::SetMainWindow(nullptr);
}

}  // namespace
