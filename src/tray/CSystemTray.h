#pragma once

#include <windows.h>
#include <shellapi.h>

#include "framework/CMenu.h"
#include "framework/CWnd.h"
#include "framework/GdiHandles.h"
#include "tray/TrayShell.h"

// The shell's "TaskbarCreated" message, registered when the process starts.
extern const UINT g_uTaskbarCreated;

// The monitor's icon in the notification area. A hidden pop-up window of its own receives
// the icon's callback and the shell's broadcasts; commands chosen from the icon's menu go to
// the application's main window (CWinApp::MainWindow()) as WM_COMMAND.
//
//   CSystemTray m_tray;                                         // member of the monitor window
//   m_tray.CreateTrayIcon(WM_TRAY_CALLBACK, tip, icon, IDR_TRAY_MENU);  // 0: no notification area
//   m_tray.SetTrayIconImage(IDI_TRAY_ERROR);                    // icon resource of the module
//   m_tray.SetTooltip(L"Printer Status Monitor\nVelmar A: Paper jam");
//   m_tray.RemoveTrayIcon();                                    // also done by the destructor
//
// CreateTrayIcon puts the icon into the notification area at once, and again after every
// taskbar restart and work-area change until RemoveTrayIcon hides it; a shell that refuses it
// once gets it again at the next of these. A first add that fails (at logon the shell is often
// too busy, and no taskbar announces itself afterwards) is tried again every
// ADD_RETRY_PERIOD_MS, ADD_RETRY_ATTEMPTS times at most. The icon passed to CreateTrayIcon
// stays the caller's; images loaded by SetTrayIconImage belong to the object.
class CSystemTray : public CWnd {
public:
    static constexpr UINT ADD_RETRY_PERIOD_MS = 2000;
    static constexpr int ADD_RETRY_ATTEMPTS = 90;  // three minutes

    CSystemTray();
    // addRetryPeriodMs: the wait between the tries of a failed first add (tests shorten it).
    explicit CSystemTray(TrayShell& shell, UINT addRetryPeriodMs = ADD_RETRY_PERIOD_MS);
    ~CSystemTray() override;

    int CreateTrayIcon(UINT callbackMessage, const wchar_t* tooltip, HICON icon, UINT id);
    int SetTrayIconImage(UINT iconResourceId);
    // Shows another tooltip (cut to the shell's 127 characters); a tooltip that the icon
    // already has is not handed over again. 1 when the shell has it.
    int SetTooltip(const wchar_t* tooltip);
    int RemoveTrayIcon();

    virtual LRESULT OnTrayIconMessage(WPARAM iconId, LPARAM mouseMessage);
    // Called with the popup menu just before it is shown; for derived classes.
    virtual void AdjustTrayMenu(HMENU) {}

    const NOTIFYICONDATAW& IconData() const { return m_tnd; }
    bool IsEnabled() const { return m_bEnabled != 0; }
    bool IsHidden() const { return m_bHidden != 0; }
    bool IsRemoved() const { return m_bRemoved != 0; }

    static const WndMessageMap kMessageMap;

protected:
    const WndMessageMap* GetMessageMap() const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static const WndMessageEntry kMessageEntries[];
    bool OnTaskbarCreated(WPARAM, LPARAM, LRESULT& result);
    bool OnSettingChange(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnTimer(WPARAM wParam, LPARAM, LRESULT& result);
    // True when the shell shows the icon now.
    bool AddAgain();
    void StopAddRetries();
    LRESULT ShowMenu(HWND commandWindow);
    LRESULT PostDefaultCommand(HWND commandWindow);

    TrayShell& m_shell;
    const UINT m_uAddRetryPeriodMs;
    int m_nAddRetriesLeft = 0;  // tries of a failed first add still to come
    NOTIFYICONDATAW m_tnd;
    UINT m_uSavedFlags = 0;
    int m_bEnabled = 0;
    int m_bHidden = 1;
    int m_bRemoved = 1;
    CMenu m_Menu;
    HMENU m_hPopup = nullptr;
    const UINT m_nDefaultItem = 0;
    const BOOL m_bDefaultByPosition = TRUE;
    IconHandle m_ownedImage;  // the current image when SetTrayIconImage loaded it
    UINT m_uShownImageId = 0;  // its resource, once the shell has taken it; 0 otherwise
};
