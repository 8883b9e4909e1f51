#include "monitor/CStatusMonitorDlg.h"


#include <algorithm>
#include <new>

#include "controls/BitmapSurface.h"
#include "framework/CWinApp.h"
#include "framework/Dpi.h"
#include "monitor/PrinterListRefresh.h"
#include "product/LanguageModule.h"
#include "product/Messages.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"
#include "statusfile/StatusFile.h"
#include "tray/NotificationArea.h"

namespace {

constexpr wchar_t HIDE_ARGUMENT[] = L"-GS1941";
constexpr int TITLE_CAPACITY = 260;
constexpr DWORD CLOSE_POLL_MS = 50;
constexpr DWORD DELETE_TRY_MS = 100;

// Runs the messages that other threads and programs send to this thread (which would
// otherwise wait for us) for up to timeoutMs; posted messages stay queued.
void HandleSentMessages(DWORD timeoutMs)
{
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_SENDMESSAGE);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace

const WndMessageEntry CStatusMonitorDlg::kMessageEntries[] = {
    ON_WND_MESSAGE(WM_CREATE, CStatusMonitorDlg, OnCreate),
    ON_WND_MESSAGE(WM_PAINT, CStatusMonitorDlg, OnPaint),
    ON_WND_MESSAGE(WM_QUERYDRAGICON, CStatusMonitorDlg, OnQueryDragIcon),
    ON_WND_MESSAGE(WM_ERASEBKGND, CStatusMonitorDlg, OnEraseBackground),
    ON_WND_MESSAGE(WM_CTLCOLORDLG, CStatusMonitorDlg, OnControlColour),
    ON_WND_MESSAGE(WM_CTLCOLORSTATIC, CStatusMonitorDlg, OnControlColour),
    ON_WND_MESSAGE(WM_CTLCOLORBTN, CStatusMonitorDlg, OnControlColour),
    ON_WND_MESSAGE(WM_CTLCOLOREDIT, CStatusMonitorDlg, OnControlColour),
    ON_WND_MESSAGE(WM_CTLCOLORLISTBOX, CStatusMonitorDlg, OnControlColour),
    ON_WND_MESSAGE(WM_CTLCOLORSCROLLBAR, CStatusMonitorDlg, OnControlColour),
    ON_WND_MESSAGE(WM_NCHITTEST, CStatusMonitorDlg, OnHitTest),
    ON_WND_MESSAGE(WM_HELP, CStatusMonitorDlg, OnHelp),
    ON_WND_MESSAGE(WM_TIMER, CStatusMonitorDlg, OnTimer),
    ON_WND_MESSAGE(WM_CLOSE, CStatusMonitorDlg, OnClose),
    ON_WND_COMMAND(IDC_HIDE_BUTTON, CStatusMonitorDlg, OnHideCommand),
    ON_WND_COMMAND(IDC_HIDE_BUTTON_2, CStatusMonitorDlg, OnHideCommand),
    ON_WND_COMMAND(IDC_ABOUT_BUTTON, CStatusMonitorDlg, OnAboutCommand),
    ON_WND_COMMAND(ID_TRAY_ABOUT, CStatusMonitorDlg, OnAboutCommand),
    ON_WND_COMMAND(ID_TRAY_SHOW, CStatusMonitorDlg, OnShowCommand),
    ON_WND_COMMAND(ID_TRAY_OPEN_LINK, CStatusMonitorDlg, OnOpenLinkCommand),
    ON_WND_COMMAND(ID_TRAY_EXIT, CStatusMonitorDlg, OnExitCommand),
    ON_WND_COMMAND(ID_TRAY_DEVICE_INFO, CStatusMonitorDlg, OnDeviceInfoCommand),
    ON_WND_COMMAND(ID_TRAY_STATUS_DIALOG, CStatusMonitorDlg, OnStatusDialogCommand),
    ON_WND_MESSAGE(WM_UPDATE_TRAY, CStatusMonitorDlg, OnHandoverNotice),
    ON_WND_MESSAGE(WM_STATUS_RESULT, CStatusMonitorDlg, OnHandoverNotice),
    ON_WND_MESSAGE(WM_COPYDATA, CStatusMonitorDlg, OnCopyData),
    ON_WND_MESSAGE(WM_OPEN_STATUS_DIALOG, CStatusMonitorDlg, OnOpenStatusDialogMessage),
    // Acted on here rather than only in the pre-translation, so that a message loop that
    // does not pre-translate (the tray menu's, another program's send) cannot lose them.
    ON_WND_MESSAGE(WM_HIDE_MONITOR, CStatusMonitorDlg, OnHideMessage),
    ON_WND_MESSAGE(WM_SHOW_MONITOR, CStatusMonitorDlg, OnShowMessage),
    ON_WND_MESSAGE(WM_EXIT_MONITOR, CStatusMonitorDlg, OnExitMessage),
    ON_WND_MESSAGE(WM_DESTROY, CStatusMonitorDlg, OnDestroy),
    ON_WND_MESSAGE(WM_QUERYENDSESSION, CStatusMonitorDlg, OnQueryEndSession),
    ON_WND_MESSAGE(WM_ENDSESSION, CStatusMonitorDlg, OnEndSession),
};
IMPLEMENT_WND_MESSAGE_MAP(CStatusMonitorDlg, CDialog)

CStatusMonitorDlg::CStatusMonitorDlg(MonitorPlatform& platform, const wchar_t* arguments,
                                     const wchar_t* computerName)
    : CDialog(IDD_STATUS_MONITOR),
      m_tray(platform.trayShell),
      m_platform(platform),
      m_pszArguments(arguments),
      m_pszComputerName(computerName)
{
    m_hIcon = LoadIconW(g_hLanguageModule, MAKEINTRESOURCEW(IDI_MONITOR));
    // A host window: initialisation hides it and only a show request makes it visible.
    m_bShowWhenRun = false;
}

CStatusMonitorDlg::~CStatusMonitorDlg()
{
    if (m_hWnd != nullptr) {
        DestroyWindow();
    }
    // A worker still here was in a cycle for the whole wait at WM_DESTROY: the process is
    // about to end and takes the thread with it, while destroying the object would wait for
    // the thread without a bound. Its handover stays with it.
    if (m_pWorker != nullptr) {
        m_pWorker.release();
        m_pHandover.release();
    }
}

void CStatusMonitorDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_PRINTER_LIST, m_list);
    DDX_Control(dx, IDC_ABOUT_BUTTON, m_aboutButton);
    DDX_Control(dx, IDC_HIDE_BUTTON, m_hideButton);
    DDX_Control(dx, IDC_HIDE_BUTTON_2, m_hideButton2);
}

bool CStatusMonitorDlg::OnCreate(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (DefWindowProc(WM_CREATE, wParam, lParam) == -1) {
        result = -1;
        return true;
    }
    CWinApp::SetMainWindow(m_hWnd);
    m_platform.buildStatusFilePath();
    // A file found now was left by a monitor whose exit found it busy for longer than it
    // could wait; its "do not show this again" would hide a printer that fails today. The
    // record's first publication replaces it, now or as soon as the file is free.
    PublishRecords();

    wchar_t title[TITLE_CAPACITY];
    LoadModuleString(IDS_PRODUCT_TITLE, title, TITLE_CAPACITY);
    SetWindowText(title);

    m_trayIcon.Reset(LoadIconForDpi(g_hLanguageModule, IDI_TRAY_NORMAL, true,
                                    SystemDpiForWindow(nullptr)));
    if (!m_tray.CreateTrayIcon(WM_TRAY_CALLBACK, title, m_trayIcon.Get(), IDR_TRAY_MENU)) {
        result = -1;
        return true;
    }

    const bool delayFirstCycle = wcscmp(m_pszArguments, HIDE_ARGUMENT) == 0;
    if (delayFirstCycle) {
        PostMessage(WM_HIDE_MONITOR);
    }
    // Without its timer or its worker the monitor would never ask a printer and say nothing:
    // it ends as without a tray icon. The timer comes first, so that nothing has to be
    // undone when it cannot be had; a tick before the worker runs asks nobody.
    m_nTimer = m_platform.setTimer(m_hWnd, ID_QUERY_TIMER, QUERY_PERIOD_MS, nullptr);
    if (m_nTimer == 0 || !StartWorker()) {
        result = -1;
        return true;
    }
    // Registered now: an installer's Restart Manager asks for it before it closes programs.
    if (m_platform.registerRestart != nullptr) {
        m_platform.registerRestart(RESTART_ARGUMENTS, RESTART_FLAGS);
    }
    if (!delayFirstCycle) {
        m_pWorker->PostThreadMessage(WM_QUERY_STATUS, 0, 0);
    }
    result = 0;
    return true;
}

bool CStatusMonitorDlg::StartWorker()
{
    std::unique_ptr<StatusHandover> handover(new (std::nothrow) StatusHandover);
    std::unique_ptr<CThreadQueryStatus> worker(
        new (std::nothrow) CThreadQueryStatus(m_platform.spooler, m_platform.exchange,
                                            m_platform.cycleObserver,
                                            m_platform.tonerHistories));
    if (worker == nullptr || handover == nullptr) {
        return false;
    }
    // Set before the thread runs: every result goes through the handover, every notice to
    // this window.
    worker->SetMainWnd(m_hWnd);
    worker->SetHandover(*handover);
    if (!worker->CreateThread()) {
        return false;
    }
    m_pHandover = std::move(handover);
    m_pWorker = std::move(worker);
    return true;
}

BOOL CStatusMonitorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowIcons();
    m_hCtlBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));

    m_hideButton.SetBitmaps(IDB_HIDE_BUTTON_NORMAL, IDB_HIDE_BUTTON_PRESSED,
                            IDB_HIDE_BUTTON_HOVER);
    m_aboutButton.SetBitmaps(IDB_ABOUT_BUTTON_NORMAL, IDB_ABOUT_BUTTON_PRESSED,
                             IDB_ABOUT_BUTTON_HOVER);
    m_hideButton2.SetBitmaps(IDB_CLOSE_BUTTON_NORMAL, IDB_CLOSE_BUTTON_PRESSED_HOVER,
                             IDB_CLOSE_BUTTON_PRESSED_HOVER);
    m_aboutButton.SetPlainGlyph(CPictureButton::PlainGlyph::Info);
    m_hideButton2.SetPlainGlyph(CPictureButton::PlainGlyph::Close);
    // The buttons went first in the order with their pictures: the list leads again.
    SetTabOrder({IDC_PRINTER_LIST, IDC_HIDE_BUTTON, IDC_ABOUT_BUTTON, IDC_HIDE_BUTTON_2});

    InsertListColumns();
    m_list.SetBkColor(CListCtrlLink::BackgroundColour());

    wchar_t title[TITLE_CAPACITY];
    LoadModuleString(IDS_PRODUCT_TITLE, title, TITLE_CAPACITY);
    SetDlgItemText(IDC_MONITOR_TITLE, title);

    RECT rect;
    GetWindowRect(&rect);
    m_templateSize = {rect.right - rect.left, rect.bottom - rect.top};
    MoveWindow(m_hWnd, 0, 0, 0, 0, TRUE);
    ShowWindow(SW_HIDE);
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    return TRUE;
}

BOOL CStatusMonitorDlg::PreTranslateMessage(MSG* msg)
{
    // No key may end or close the host window. Space still presses the focused picture
    // button, which gives only that button's command.
    if (msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE || msg->wParam == VK_SPACE)) {
        const bool onButton = dynamic_cast<CPictureButton*>(CWnd::FromHandle(msg->hwnd)) != nullptr;
        return msg->wParam == VK_SPACE && onButton ? CDialog::PreTranslateMessage(msg) : TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

bool CStatusMonitorDlg::OnPaint(WPARAM, LPARAM, LRESULT& result)
{
    if (!IsIconic(m_hWnd)) {
        return false;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(&client);
    const int width = SystemMetricForDpi(SM_CXICON, Dpi());
    const int height = SystemMetricForDpi(SM_CYICON, Dpi());
    const int x = (client.right - width + 1) / 2;
    const int y = (client.bottom - height + 1) / 2;
    DrawIconEx(dc, x, y, m_bigIcon ? m_bigIcon.Get() : m_hIcon, width, height, 0, nullptr, DI_NORMAL);
    EndPaint(m_hWnd, &paint);
    result = 0;
    return true;
}

bool CStatusMonitorDlg::OnQueryDragIcon(WPARAM, LPARAM, LRESULT& result)
{
    result = reinterpret_cast<LRESULT>(m_hIcon);
    return true;
}

bool CStatusMonitorDlg::OnEraseBackground(WPARAM wParam, LPARAM, LRESULT& result)
{
    StretchBitmapOverClient(m_hWnd, reinterpret_cast<HDC>(wParam), IDB_MONITOR_BACKGROUND);
    result = TRUE;
    return true;
}

bool CStatusMonitorDlg::OnControlColour(WPARAM wParam, LPARAM, LRESULT& result)
{
    result = TransparentControlColour(reinterpret_cast<HDC>(wParam), m_hCtlBrush);
    return true;
}

bool CStatusMonitorDlg::OnHitTest(WPARAM, LPARAM lParam, LRESULT& result)
{
    // The window is dragged by its body.
    return ClientAreaDragHitTest(m_hWnd, lParam, result);
}

bool CStatusMonitorDlg::OnHelp(WPARAM, LPARAM, LRESULT& result)
{
    result = TRUE;
    return true;
}

bool CStatusMonitorDlg::OnTimer(WPARAM wParam, LPARAM, LRESULT&)
{
    if (wParam == ID_QUERY_TIMER && m_pWorker != nullptr) {
        m_pWorker->PostThreadMessage(WM_QUERY_STATUS, 0, 0);
    }
    if (wParam == ID_RESULT_RETRY_TIMER && !m_bExiting) {
        PublishRecords();
    }
    return false;
}

bool CStatusMonitorDlg::OnClose(WPARAM, LPARAM, LRESULT& result)
{
    HideMonitor();
    result = 0;
    return true;
}

bool CStatusMonitorDlg::OnHideMessage(WPARAM, LPARAM, LRESULT& result)
{
    HideMonitor();
    result = 0;
    return true;
}

bool CStatusMonitorDlg::OnShowMessage(WPARAM, LPARAM, LRESULT& result)
{
    RequestShow();
    result = 0;
    return true;
}

bool CStatusMonitorDlg::OnExitMessage(WPARAM, LPARAM, LRESULT& result)
{
    ExitMonitor();
    result = 0;
    return true;
}

void CStatusMonitorDlg::HideMonitor()
{
    HideToNotificationArea(m_hWnd, m_platform.notificationArea);
    m_nShown = 0;
}

void CStatusMonitorDlg::RequestShow()
{
    // A modal dialog of the monitor keeps this window disabled, and a disabled window is not
    // restored. The dialogs are ended and the show follows once the last modal run has
    // returned; a show that posted itself again instead would spin for as long as a dialog
    // nested in the one it ended stays open.
    if (EndMenuDialogs()) {
        m_bShowPending = true;
        return;
    }
    ShowMonitor();
}

void CStatusMonitorDlg::ShowWhenDialogsHaveEnded()
{
    if (!m_bShowPending || m_nMenuDialogRuns != 0) {
        return;
    }
    m_bShowPending = false;
    ShowMonitor();
}

bool CStatusMonitorDlg::EndMenuDialogs()
{
    for (CDialog* dialog : {static_cast<CDialog*>(m_pAboutDlg), static_cast<CDialog*>(m_pMsgDlg)}) {
        if (dialog != nullptr && dialog->m_hWnd != nullptr && !dialog->ModalRunEnded()) {
            ::SendMessageW(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
        }
    }
    return m_nMenuDialogRuns != 0;
}

void CStatusMonitorDlg::ShowMonitor()
{
    if (m_nShown == 0) {
        GiveFirstShowItsSize();
        ShowFromNotificationArea(m_hWnd, m_platform.notificationArea);
    }
    SetFocus();
    FocusListRow();
    // The flag says what is on the screen: a show that did not make the window visible is
    // done in full again by the next one.
    m_nShown = IsWindowVisible(m_hWnd) ? 1 : 0;
}

void CStatusMonitorDlg::FocusListRow()
{
    // A keyboard or screen-reader user starts on a row, in view: the printer that needs
    // attention, else the row the user was on, else the first.
    if (m_list.GetItemCount() == 0) {
        return;
    }
    int row = RowNeedingAttention(m_list);
    row = row >= 0 ? row : m_list.GetFocusedRow();
    m_list.FocusRow(row >= 0 ? row : 0);
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_list.m_hWnd), TRUE);
}

void CStatusMonitorDlg::GiveFirstShowItsSize()
{
    // Initialisation shrank the window to nothing; later shows keep what the user made of it.
    if (m_bShownBefore) {
        return;
    }
    m_bShownBefore = true;
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int x = work.left + (work.right - work.left - m_templateSize.cx) / 2;
    const int y = work.top + (work.bottom - work.top - m_templateSize.cy) / 2;
    SetWindowPos(nullptr, x, y, m_templateSize.cx, m_templateSize.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CStatusMonitorDlg::BeginSessionEnd()
{
    // The logoff waits for this process: no thread of it waits on for a file that another
    // program keeps busy, and the wait for the status windows is short. The worker's cycle,
    // whose waits for the file end now, is still waited for: one that went on after the
    // delete would make the file again.
    EndStatusFileWaits();
    if (m_sessionEndDeadline == 0) {
        m_sessionEndDeadline = GetTickCount64() + SESSION_END_WAIT_MS;
    }
}

void CStatusMonitorDlg::ExitMonitor(bool sessionEnds)
{
    if (m_bExiting) {
        return;  // sent again while the exit's waits take the messages sent to this thread
    }
    m_bExiting = true;
    // Before the status dialog windows are asked to go: a program that gets its window only
    // after that must not open it.
    m_exitSignal.Raise();
    if (sessionEnds) {
        BeginSessionEnd();
    }
    if (m_nTimer != 0) {
        KillTimer(m_hWnd, m_nTimer);
        m_nTimer = 0;
    }
    m_bShowPending = false;
    // A publication after the delete would write the file again.
    StopPublishing();
    EndMenuDialogs();
    CloseStatusDialogWindows();
    // A cycle under way, or one already asked for, would write the file again after the
    // delete: the worker ends first, and the delete waits for any other user of the file,
    // longer than one wait of the lock but not without a bound (at a session end, not at all).
    // A file still busy after that is removed by the next start.
    StopWorker();
    // Short tries within the bound, taking the messages sent meanwhile: a logoff that comes
    // during a user's exit is answered at once, and from then on the file is left to the next
    // start, as at any session end.
    const ULONGLONG deleteDeadline = GetTickCount64() + EXIT_WAIT_MS;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = m_sessionEndDeadline != 0 || now >= deleteDeadline
                               ? 0
                               : static_cast<DWORD>(deleteDeadline - now);
        if (DeleteStatusFile(std::min(left, DELETE_TRY_MS)) || left == 0) {
            break;
        }
        HandleSentMessages(std::min(left, CLOSE_POLL_MS));
    }
    EndDialog(IDCANCEL);
}

void CStatusMonitorDlg::CloseStatusDialogWindows()
{
    // A program still starting has no window to find yet; it sees the raised signal and ends
    // without one, but may get its window only after this look, however late its start runs.
    // Its window must not come after the monitor has ended: the exit waits for every program
    // it started. A status dialog window or program that does not go must not keep the
    // monitor from ending: a program of this monitor still running then is ended.
    const ULONGLONG deadline = GetTickCount64() + ExitWait(EXIT_WAIT_MS);
    for (;;) {
        HWND window = FindWindowW(STATUS_DIALOG_CLASS, nullptr);
        if (window == nullptr && m_statusDialogProcesses.AllEnded()) {
            return;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            break;
        }
        if (window != nullptr) {
            ::PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
        }
        HandleSentMessages(static_cast<DWORD>(std::min<ULONGLONG>(CLOSE_POLL_MS, deadline - now)));
    }
    m_statusDialogProcesses.EndRemaining(ExitWait(TERMINATION_WAIT_MS));
}

bool CStatusMonitorDlg::OnDestroy(WPARAM, LPARAM, LRESULT& result)
{
    DefWindowProc(WM_DESTROY, 0, 0);
    if (m_nTimer != 0) {
        KillTimer(m_hWnd, m_nTimer);
        m_nTimer = 0;
    }
    StopPublishing();
    StopWorker();
    if (m_platform.cycleObserver != nullptr) {
        m_platform.cycleObserver->OnQueryingEnded();
    }
    FreePrinterRows(m_list);
    // The About and device-information objects are not the window's: their modal runs may go
    // on below this on the thread's stack (a session end comes in through their loops), end
    // now that their windows, owned by this one, are gone, and free them when they return.
    if (CWinApp::MainWindow() == m_hWnd) {
        CWinApp::SetMainWindow(nullptr);
    }
    result = 0;
    return true;
}

DWORD CStatusMonitorDlg::ExitWait(DWORD boundMs) const
{
    if (m_sessionEndDeadline == 0) {
        return boundMs;
    }
    const ULONGLONG now = GetTickCount64();
    return now >= m_sessionEndDeadline
               ? 0
               : static_cast<DWORD>(std::min<ULONGLONG>(boundMs, m_sessionEndDeadline - now));
}

bool CStatusMonitorDlg::OnQueryEndSession(WPARAM, LPARAM, LRESULT& result)
{
    // Nothing of the user's is open here: the session (or an installer) may always end us.
    result = TRUE;
    return true;
}

bool CStatusMonitorDlg::OnEndSession(WPARAM wParam, LPARAM, LRESULT& result)
{
    result = 0;
    if (wParam == FALSE) {
        return true;  // the end was called off
    }
    if (m_bExiting) {
        // A user's exit is under way below this call (its waits take the messages sent to
        // this thread): it goes on with the session end's short waits and tears down itself.
        BeginSessionEnd();
        return true;
    }
    // At logoff and shutdown the system ends the process as soon as this returns, and an
    // installer waits for it to end: the exit sequence and the teardown (worker stopped,
    // metrics file and tray icon removed) all happen before it returns.
    ExitMonitor(true);
    DestroyWindow();
    m_tray.RemoveTrayIcon();
    return true;
}

void CStatusMonitorDlg::StopWorker()
{
    if (m_pWorker == nullptr || !m_pWorker->StopAndWait(EXIT_WAIT_MS)) {
        return;
    }
    m_pWorker.reset();
    // Results and batches that the worker handed over but this window will never take: a
    // result would write the status file again.
    m_pHandover.reset();
}
