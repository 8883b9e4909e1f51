#include "app/CStatusMonitorApp.h"

#include <commctrl.h>

#include <memory>
#include <new>

#include "framework/Handles.h"
#include "metrics/EventLogProblemReport.h"
#include "metrics/MetricsDirectorySetting.h"
#include "monitor/CStatusMonitorDlg.h"
#include "product/DialogClass.h"
#include "product/LanguageModule.h"
#include "product/Messages.h"
#include "product/MonitorExitSignal.h"
#include "product/ProductVersion.h"
#include "product/resource_ids.h"
#include "query/Win32SpoolerApi.h"
#include "statusfile/StatusFile.h"
#include "toner/TonerHistoryBook.h"
#include "toner/TonerHistoryFile.h"
#include "transport/PrinterTransports.h"
#include "usb/Win32UsbPlatform.h"

namespace {

using ChangeWindowMessageFilterFn = BOOL(WINAPI*)(UINT message, DWORD flag);
constexpr DWORD MSGFLT_ADD_MESSAGE = 1;

// The printer metrics file of this monitor, in the folder that the settings name at each
// cycle (none, none written); no metrics at all when memory is short.
std::unique_ptr<MetricsFile> OpenMetricsFile(MetricsProblemReport& report)
{
    wchar_t user[USER_NAME_CAPACITY] = L"";
    DWORD size = USER_NAME_CAPACITY;
    if (!GetUserNameW(user, &size)) {
        user[0] = L'\0';
    }
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return std::unique_ptr<MetricsFile>(new (std::nothrow) MetricsFile(
        &ReadMetricsDirectorySetting, user, session, PRODUCT_VERSION_TEXT, report));
}

}  // namespace

const wchar_t* CommandLineArguments(const wchar_t* commandLine)
{
    const wchar_t* p = commandLine;
    if (*p == L'"') {
        for (++p; *p != L'\0' && *p != L'"'; ++p) {
        }
        if (*p == L'"') {
            ++p;
        }
    } else {
        while (*p != L'\0' && *p != L' ' && *p != L'\t') {
            ++p;
        }
    }
    while (*p == L' ' || *p == L'\t') {
        ++p;
    }
    return p;
}


void AllowShowMessage()
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version) || version.dwMajorVersion <= 5) {
        return;
    }
    ModuleHandle user32(LoadLibraryW(L"user32.dll"));
    if (!user32) {
        return;
    }
    auto change = reinterpret_cast<ChangeWindowMessageFilterFn>(
        reinterpret_cast<void*>(GetProcAddress(user32.Get(), "ChangeWindowMessageFilter")));
    if (change != nullptr) {
        change(WM_SHOW_MONITOR, MSGFLT_ADD_MESSAGE);
    }
}

BOOL CStatusMonitorApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls = {8, 0xFF};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    SetRegistryKey(L"Local AppWizard-Generated Applications");

    wchar_t modulePath[MODULE_PATH_CAPACITY];
    LanguageModulePath(modulePath);
    HMODULE module = LoadLibraryW(modulePath);
    if (module == nullptr) {
        ShowFailureMessage();
        return FALSE;
    }
    g_hLanguageModule = module;
    SetResourceHandle(module);
    ShareLanguageModule(modulePath);

    AllowShowMessage();

    // One monitor per logon: the name has no global prefix, so each session has its own.
    // The handle stays open for the life of the process.
    if (!TakeInstanceMutex()) {
        return FALSE;
    }
    MonitorExitSignal::KeepUntilProcessEnds();

    RegisterDialogClass(kWindowClass);

    DWORD size = COMPUTER_NAME_CAPACITY;
    if (!GetComputerNameW(m_szComputerName, &size)) {
        m_szComputerName[0] = L'\0';
    }

    RunMainWindow();
    return FALSE;
}

bool CStatusMonitorApp::TakeInstanceMutex()
{
    // A monitor that has begun its exit still holds the mutex for a few seconds (a busy status
    // file, status windows that take their time): a start then, as at a quick logoff and logon
    // or a restart by hand, waits for it to end rather than leave the desk without a monitor.
    // A start while one runs ends silently, as before.
    const ULONGLONG deadline = GetTickCount64() + ENDING_MONITOR_WAIT_MS;
    bool waited = false;
    for (;;) {
        HANDLE mutex = CreateMutexW(nullptr, FALSE, kMutexName);
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return true;
        }
        CloseHandle(mutex);
        if ((!waited && !MonitorExitSignal::OfRunningMonitor().ExitBegun()) ||
            GetTickCount64() >= deadline) {
            return false;
        }
        waited = true;
        Sleep(ENDING_MONITOR_POLL_MS);
    }
}

void CStatusMonitorApp::LanguageModulePath(wchar_t (&path)[MODULE_PATH_CAPACITY])
{
    GetLanguageModulePath(path);
}

void CStatusMonitorApp::ShowFailureMessage()
{
    MessageBoxW(nullptr, kFailureText, kFailureCaption, MB_OK);
}

void CStatusMonitorApp::RunMainWindow()
{
    Win32SpoolerApi spooler;
    Win32UsbPlatform usb;
    PrinterTransports transports(usb, NetworkExchangeOptions::FromSettings());
    MonitorPlatform platform = {spooler,          transports,
                                usb,              Win32TrayShell(),
                                Win32NotificationAreaPlatform(), &BuildStatusFilePath};
    EventLogProblemReport metricsReport;
    const std::unique_ptr<MetricsFile> metrics = OpenMetricsFile(metricsReport);
    platform.cycleObserver = metrics.get();
    // Without its folder the forecast still comes, from what this run has seen.
    wchar_t tonerFolder[TONER_PATH_CAPACITY];
    if (!TonerHistoryFolder(tonerFolder)) {
        tonerFolder[0] = L'\0';
    }
    TonerHistoryBook tonerHistories(tonerFolder);
    platform.tonerHistories = &tonerHistories;
    platform.registerRestart = &RegisterApplicationRestart;
    bool workerEnded = false;
    {
        CStatusMonitorDlg monitor(platform, CommandLineArguments(GetCommandLineW()),
                                  m_szComputerName);
        monitor.DoModal();
        workerEnded = monitor.WorkerEnded();
    }
    if (!workerEnded) {
        // The worker is still in a cycle and uses the language module and the objects above:
        // the process ends here, taking the thread with it.
        ExitProcess(0);
    }
    FreeLibrary(g_hLanguageModule);
    g_hLanguageModule = nullptr;
}
