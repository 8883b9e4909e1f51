#include "tray/CSystemTray.h"

#include <cwchar>

#include "framework/BoundedCopy.h"
#include "framework/CWinApp.h"
#include "framework/Dpi.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"

const UINT g_uTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");

namespace {

constexpr UINT kIconFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
constexpr UINT_PTR ADD_RETRY_TIMER = 1;
constexpr int kLabelCapacity = 256;

// The four menu items whose labels come from the string table rather than the menu.
struct MenuLabel {
    UINT command;
    UINT string;
};
const MenuLabel kMenuLabels[] = {
    {ID_TRAY_SHOW, IDS_MENU_SHOW},
    {ID_TRAY_OPEN_LINK, IDS_MENU_OPEN_LINK},
    {ID_TRAY_ABOUT, IDS_ABOUT_TITLE},
    {ID_TRAY_EXIT, IDS_MENU_EXIT},
};

}  // namespace

const WndMessageEntry CSystemTray::kMessageEntries[] = {
    ON_WND_REGISTERED(g_uTaskbarCreated, CSystemTray, OnTaskbarCreated),
    ON_WND_MESSAGE(WM_SETTINGCHANGE, CSystemTray, OnSettingChange),
    ON_WND_MESSAGE(WM_TIMER, CSystemTray, OnTimer),
};
IMPLEMENT_WND_MESSAGE_MAP(CSystemTray, CWnd)

CSystemTray::CSystemTray() : CSystemTray(Win32TrayShell()) {}

CSystemTray::CSystemTray(TrayShell& shell, UINT addRetryPeriodMs)
    : m_shell(shell), m_uAddRetryPeriodMs(addRetryPeriodMs), m_tnd()
{
    m_Menu.CreateMenu();
}

CSystemTray::~CSystemTray()
{
    m_Menu.DestroyMenu();
    RemoveTrayIcon();
    DestroyWindow();
}

int CSystemTray::CreateTrayIcon(UINT callbackMessage, const wchar_t* tooltip, HICON icon, UINT id)
{
    if (LOBYTE(LOWORD(GetVersion())) < 4) {
        m_bEnabled = 0;
        return 0;
    }
    m_bEnabled = 1;
    // Without its window the icon could neither be added nor answer the mouse.
    if (m_hWnd == nullptr && !CreateEx(0, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr)) {
        return 0;
    }
    m_tnd.cbSize = sizeof m_tnd;
    m_tnd.hWnd = m_hWnd;
    m_tnd.hIcon = icon;
    m_uShownImageId = 0;
    m_tnd.uID = id;
    m_tnd.uFlags = kIconFlags;
    m_tnd.uCallbackMessage = callbackMessage;
    BoundedCopy(m_tnd.szTip, tooltip);
    m_bHidden = 0;
    m_bRemoved = 0;
    m_uSavedFlags = m_tnd.uFlags;
    // The icon shows from the start, not only after the next taskbar restart.
    if (!m_shell.NotifyIcon(NIM_ADD, &m_tnd) &&
        SetTimer(m_hWnd, ADD_RETRY_TIMER, m_uAddRetryPeriodMs, nullptr) != 0) {
        m_nAddRetriesLeft = ADD_RETRY_ATTEMPTS;
    }
    return 1;
}

int CSystemTray::SetTrayIconImage(UINT iconResourceId)
{
    // A cycle asks for the error image once for every printer that has just failed: the
    // image the shell already shows is neither loaded nor handed over again.
    if (iconResourceId == m_uShownImageId && m_bEnabled && !m_bRemoved) {
        return 1;
    }
    m_uShownImageId = 0;
    // The notification area shows small icons at the system's DPI: the icon's image made
    // for that size, not a larger one shrunk.
    IconHandle image(LoadIconForDpi(CWinApp::ResourceHandle(), iconResourceId, true,
                                    SystemDpiForWindow(nullptr)));
    if (!image || !m_bEnabled) {
        return 0;
    }
    m_tnd.uFlags = NIF_ICON;
    m_tnd.hIcon = image.Get();
    const int result = m_shell.NotifyIcon(NIM_MODIFY, &m_tnd) ? 1 : 0;
    // The shell keeps its own copy of what it was given: the replaced image can go now.
    m_ownedImage = std::move(image);
    if (result == 1) {
        m_uShownImageId = iconResourceId;
    }
    return result;
}

int CSystemTray::SetTooltip(const wchar_t* tooltip)
{
    wchar_t tip[ARRAYSIZE(m_tnd.szTip)];
    BoundedCopy(tip, tooltip);
    if (wcscmp(tip, m_tnd.szTip) == 0) {
        return 1;
    }
    // Kept also while the shell cannot take it: every later add gives it the current one.
    BoundedCopy(m_tnd.szTip, tip);
    if (!m_bEnabled || m_bRemoved) {
        return 0;
    }
    m_tnd.uFlags = NIF_TIP;
    return m_shell.NotifyIcon(NIM_MODIFY, &m_tnd) ? 1 : 0;
}

int CSystemTray::RemoveTrayIcon()
{
    StopAddRetries();
    if (!m_bEnabled || m_bRemoved) {
        return 1;
    }
    m_tnd.uFlags = 0;
    if (m_shell.NotifyIcon(NIM_DELETE, &m_tnd)) {
        m_bHidden = 1;
        m_bRemoved = 1;
    }
    return m_bRemoved;
}

LRESULT CSystemTray::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_tnd.uCallbackMessage != 0 && message == m_tnd.uCallbackMessage) {
        return OnTrayIconMessage(wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CSystemTray::OnTrayIconMessage(WPARAM iconId, LPARAM mouseMessage)
{
    if (iconId != m_tnd.uID) {
        return 0;
    }
    HWND commandWindow = CWinApp::MainWindow();
    if (commandWindow == nullptr) {
        return 0;
    }
    switch (LOWORD(mouseMessage)) {
    case WM_RBUTTONUP:
        return ShowMenu(commandWindow);
    case WM_LBUTTONDBLCLK:
        return PostDefaultCommand(commandWindow);
    default:
        return 1;
    }
}

LRESULT CSystemTray::ShowMenu(HWND commandWindow)
{
    m_Menu.DestroyMenu();
    m_hPopup = nullptr;
    if (!m_Menu.LoadMenu(m_tnd.uID)) {
        return 0;
    }
    for (const MenuLabel& label : kMenuLabels) {
        wchar_t text[kLabelCapacity];
        LoadModuleString(label.string, text, kLabelCapacity);
        m_Menu.SetItemText(label.command, text);
    }
    m_hPopup = m_Menu.GetSubMenu(0);
    if (m_hPopup == nullptr) {
        return 0;
    }
    SetMenuDefaultItem(m_hPopup, m_nDefaultItem, m_bDefaultByPosition);
    AdjustTrayMenu(m_hPopup);

    POINT cursor = {};
    GetCursorPos(&cursor);
    // The menu closes when the user clicks elsewhere only if its owner is in front, and the
    // null message afterwards lets the owner's queue notice that the menu is gone.
    SetForegroundWindow(commandWindow);
    TrackPopupMenu(m_hPopup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, cursor.x, cursor.y,
                   0, commandWindow, nullptr);
    ::PostMessageW(commandWindow, WM_NULL, 0, 0);
    return 1;
}

LRESULT CSystemTray::PostDefaultCommand(HWND commandWindow)
{
    SetForegroundWindow(commandWindow);
    m_Menu.DestroyMenu();
    m_hPopup = nullptr;
    if (!m_Menu.LoadMenu(m_tnd.uID)) {
        return 0;
    }
    HMENU popup = m_Menu.GetSubMenu(0);
    if (popup == nullptr) {
        return 0;
    }
    const UINT command = GetMenuItemID(popup, static_cast<int>(m_nDefaultItem));
    m_Menu.DestroyMenu();
    ::PostMessageW(commandWindow, WM_COMMAND, command, 0);
    return 1;
}

bool CSystemTray::AddAgain()
{
    // The shell refuses to add an icon it still shows (a work-area change leaves it there, and
    // an add that timed out may have taken effect all the same), so the icon is first brought
    // up to date where it is, and added only when the shell does not know it (a new taskbar,
    // or the first add). A refusal does not hide the icon for good: the next taskbar that
    // announces itself gets it again.
    m_tnd.uFlags = m_uSavedFlags;
    const bool shown = m_shell.NotifyIcon(NIM_MODIFY, &m_tnd) || m_shell.NotifyIcon(NIM_ADD, &m_tnd);
    if (shown) {
        StopAddRetries();
    }
    return shown;
}

void CSystemTray::StopAddRetries()
{
    KillTimer(m_hWnd, ADD_RETRY_TIMER);
    m_nAddRetriesLeft = 0;
}

bool CSystemTray::OnTimer(WPARAM wParam, LPARAM, LRESULT& result)
{
    result = 0;
    if (wParam != ADD_RETRY_TIMER) {
        return false;
    }
    if (!AddAgain() && --m_nAddRetriesLeft <= 0) {
        StopAddRetries();
    }
    return true;
}

bool CSystemTray::OnTaskbarCreated(WPARAM, LPARAM, LRESULT& result)
{
    if (!m_bHidden) {
        AddAgain();
    }
    result = 0;
    return true;
}

bool CSystemTray::OnSettingChange(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = DefWindowProc(WM_SETTINGCHANGE, wParam, lParam);
    if (wParam == SPI_SETWORKAREA && !m_bHidden) {
        AddAgain();
    }
    return true;
}
