#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/CAboutDlg.h"
#include "controls/CListCtrlLink.h"
#include "controls/CMsgDlg.h"
#include "controls/CPictureButton.h"
#include "framework/CDialog.h"
#include "framework/GdiHandles.h"
#include "monitor/PrinterRecordBook.h"
#include "monitor/StatusDialogProcesses.h"
#include "product/MonitorExitSignal.h"
#include "query/CThreadQueryStatus.h"
#include "query/PrinterStatusRecord.h"
#include "query/StatusHandover.h"
#include "statusfile/StatusFileLock.h"
#include "tray/CSystemTray.h"
#include "tray/NotificationAreaPlatform.h"
#include "tray/TrayShell.h"
#include "usb/UsbPlatform.h"

// What the monitor window works through: the spooler view and the exchanges for its worker,
// the USB side for the device-information command, the shell for the tray icon, the shell's
// layout for the hide and show animation, the composing of the status file's path and the
// polling timer's start. The product uses the real ones; tests replace them.
struct MonitorPlatform {
    SpoolerApi& spooler;
    PrinterExchange& exchange;
    UsbPlatform& usb;
    TrayShell& trayShell;
    NotificationAreaPlatform& notificationArea;
    void (*buildStatusFilePath)();
    UINT_PTR(WINAPI* setTimer)(HWND, UINT_PTR, UINT, TIMERPROC) = &::SetTimer;
    // Told about every query cycle's end (the printer metrics); none when null.
    QueryCycleObserver* cycleObserver = nullptr;
    // The toner histories behind the forecast; none when null.
    TonerHistoryBook* tonerHistories = nullptr;
    // Registers the command line that an installer's restart starts the monitor again with
    // (RegisterApplicationRestart); none when null.
    HRESULT(WINAPI* registerRestart)(PCWSTR commandLine, DWORD flags) = nullptr;
};

// What the monitor registers for the restart after an installer has closed it: started again
// as at logon, and only then (not after a crash, a hang or a reboot, where the logon start
// already brings it back).
constexpr wchar_t RESTART_ARGUMENTS[] = L"-GS1941";
constexpr DWORD RESTART_FLAGS = RESTART_NO_CRASH | RESTART_NO_HANG | RESTART_NO_REBOOT;

constexpr UINT_PTR ID_QUERY_TIMER = 2001;
constexpr UINT QUERY_PERIOD_MS = 2000;
// While the record waits to be published in a status file that another program keeps busy,
// the window tries again this often.
constexpr UINT_PTR ID_RESULT_RETRY_TIMER = 2002;
constexpr UINT RESULT_RETRY_PERIOD_MS = 250;
// How long the end of the monitor waits for status dialog windows to go, for the worker to
// finish its cycle (a cycle takes far less) and for a busy status file to delete it.
constexpr DWORD EXIT_WAIT_MS = 5000;
// An ended status dialog program's windows go with it; the exit waits this long for that.
constexpr DWORD TERMINATION_WAIT_MS = 1000;
// At logoff and shutdown, how long the status windows and their programs may take in all; a
// busy status file is not waited for at all. The logoff waits for the monitor, and the next
// start removes a file left behind.
constexpr DWORD SESSION_END_WAIT_MS = 500;

// The application's main window: a host that is normally hidden. It owns the tray icon, starts
// and paces the status worker, handles each status result and each cycle's batch, carries out
// the tray menu's commands and ends the application through its exit sequence.
class CStatusMonitorDlg : public CDialog {
public:
    // arguments: the command line after the program name ("-GS1941" delays the first cycle
    // and hides the window once more); computerName: this computer's name, may be empty.
    CStatusMonitorDlg(MonitorPlatform& platform, const wchar_t* arguments,
                      const wchar_t* computerName);
    ~CStatusMonitorDlg() override;

    // False when the worker was still running after the exit wait: then nothing that it uses
    // (the language module, the platform objects) may be released before the process ends.
    bool WorkerEnded() const { return m_pWorker == nullptr; }
    // Where the worker's results and batches wait for this window (tests hand over their own);
    // null before creation and after the worker has ended.
    StatusHandover* Handover() const { return m_pHandover.get(); }

    BOOL PreTranslateMessage(MSG* msg) override;

    // Operations that the tray menu commands and the messages share.
    void HideMonitor();
    // Every show request (the menu's and the double-click's command, WM_SHOW_MONITOR): ends an
    // open About or device-information dialog first and shows the window once they are gone.
    void RequestShow();
    // sessionEnds: logoff or shutdown, which waits for nothing that another program keeps busy.
    void ExitMonitor(bool sessionEnds = false);
    void BeginSessionEnd();
    void OpenStatusDialog(int row);

    static const WndMessageMap kMessageMap;

    // What other parts and tests reach.
    CSystemTray m_tray;
    CListCtrlLink m_list;
    int m_nCurrentRow = 0;
    int m_nShown = 0;
    // The open About and device-information dialogs, null when none is. Each object belongs
    // to the command that runs it: a dialog ended under another one returns only after that
    // one, and one of its kind may be opened again meanwhile.
    CAboutDlg* m_pAboutDlg = nullptr;
    CMsgDlg* m_pMsgDlg = nullptr;
    wchar_t m_szDeviceText[DEVICE_TEXT_CAPACITY] = {};

protected:
    const WndMessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnDpiChanged() override;

private:
    // Display scaling (MonitorLayout.cpp)
    void InsertListColumns();
    void SetWindowIcons();

    // Lifecycle (CStatusMonitorDlg.cpp)
    bool OnCreate(WPARAM, LPARAM, LRESULT& result);
    bool OnPaint(WPARAM, LPARAM, LRESULT& result);
    bool OnQueryDragIcon(WPARAM, LPARAM, LRESULT& result);
    bool OnEraseBackground(WPARAM wParam, LPARAM, LRESULT& result);
    bool OnControlColour(WPARAM wParam, LPARAM, LRESULT& result);
    bool OnHitTest(WPARAM, LPARAM lParam, LRESULT& result);
    bool OnHelp(WPARAM, LPARAM, LRESULT& result);
    bool OnTimer(WPARAM wParam, LPARAM, LRESULT& result);
    bool OnClose(WPARAM, LPARAM, LRESULT& result);
    bool OnHideMessage(WPARAM, LPARAM, LRESULT& result);
    bool OnShowMessage(WPARAM, LPARAM, LRESULT& result);
    bool OnExitMessage(WPARAM, LPARAM, LRESULT& result);
    bool OnDestroy(WPARAM, LPARAM, LRESULT& result);
    bool OnQueryEndSession(WPARAM, LPARAM, LRESULT& result);
    bool OnEndSession(WPARAM wParam, LPARAM, LRESULT& result);
    bool StartWorker();
    void StopWorker();
    // How long a step of the exit may wait: its own bound, at a session end no longer than
    // what is left of the end's.
    DWORD ExitWait(DWORD boundMs) const;
    void ShowMonitor();
    // Closes the status dialog windows and sees every status dialog program this monitor
    // started end, within a bound.
    void CloseStatusDialogWindows();
    // Ends the About and device-information dialogs that are open; true while a run of
    // either has still to return.
    bool EndMenuDialogs();
    // Runs one of them modally, named by `current` while it is open (TrayMenuCommands.cpp).
    template <typename Dialog>
    void RunMenuDialog(std::unique_ptr<Dialog> dialog, Dialog*& current);
    // Carries out a show request that waited for the modal dialogs, once none is left.
    void ShowWhenDialogsHaveEnded();
    void FreeRows();
    void GiveFirstShowItsSize();
    void FocusListRow();

    // Status results (StatusNotificationHandling.cpp)
    // WM_STATUS_RESULT and WM_UPDATE_TRAY: notices that the worker handed something over.
    bool OnHandoverNotice(WPARAM, LPARAM, LRESULT& result);
    void TakeHandedOver();
    void HandleStatusResult(const PrinterStatusRecord& latest, int attention);
    // A status window's "Do not show this again" that a busy file kept it from writing.
    bool OnCopyData(WPARAM, LPARAM lParam, LRESULT& result);
    void ArmRetryTimer();
    // Publishes the record, trying again on the retry timer while the file is busy.
    void PublishRecords();
    // The exit has begun: nothing is published any more.
    void StopPublishing();
    bool OnOpenStatusDialogMessage(WPARAM wParam, LPARAM, LRESULT& result);

    // List refresh (PrinterListRefresh.cpp has the list side)
    void HandleBatch(const PrinterStatusRecord* records, int count);

    // Tray menu commands (TrayMenuCommands.cpp)
    bool OnHideCommand(WPARAM, LPARAM, LRESULT& result);
    bool OnShowCommand(WPARAM, LPARAM, LRESULT& result);
    bool OnOpenLinkCommand(WPARAM, LPARAM, LRESULT& result);
    bool OnAboutCommand(WPARAM, LPARAM, LRESULT& result);
    bool OnExitCommand(WPARAM, LPARAM, LRESULT& result);
    bool OnDeviceInfoCommand(WPARAM, LPARAM, LRESULT& result);
    bool OnStatusDialogCommand(WPARAM, LPARAM, LRESULT& result);

    static const WndMessageEntry kMessageEntries[];

    MonitorPlatform& m_platform;
    const wchar_t* m_pszArguments;
    const wchar_t* m_pszComputerName;
    HICON m_hIcon = nullptr;
    HBRUSH m_hCtlBrush = nullptr;
    CPictureButton m_aboutButton;
    CPictureButton m_hideButton;
    CPictureButton m_hideButton2;
    std::unique_ptr<CThreadQueryStatus> m_pWorker;
    // Where the worker's results and batches wait for this window; it goes with the worker.
    std::unique_ptr<StatusHandover> m_pHandover;
    bool m_bTakingHandover = false;
    UINT_PTR m_nTimer = 0;
    // When a session end's waits are over (GetTickCount64); 0 while the session goes on.
    ULONGLONG m_sessionEndDeadline = 0;
    // The exit has begun: it runs once, whatever is sent to the window during its waits.
    bool m_bExiting = false;
    // The window's thread never waits for the status file more than a short moment.
    const WindowThreadStatusFileWait m_statusFileWait;
    // What the monitor knows of every printer, which its decisions rest on and the status file
    // publishes; the timer that publishes it again while the file is busy.
    PrinterRecordBook m_records;
    UINT_PTR m_nRetryTimer = 0;
    // The template's size, kept from before initialisation shrinks the window; the first show
    // gives it back.
    SIZE m_templateSize = {};
    bool m_bShownBefore = false;
    bool m_bShowPending = false;
    // Modal runs of the menu's dialogs on the stack, ended or not.
    int m_nMenuDialogRuns = 0;
    const MonitorExitSignal m_exitSignal = MonitorExitSignal::ForMonitor();
    StatusDialogProcesses m_statusDialogProcesses;
    // The window's icons at the system's sizes for its DPI.
    IconHandle m_bigIcon;
    IconHandle m_smallIcon;
    // The notification-area icon given at creation: the tray icon refers to it until it
    // sets another image.
    IconHandle m_trayIcon;
};
