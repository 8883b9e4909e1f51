#include "statusdialog/CStatusDialogApp.h"

#include <cwchar>

#include "product/DialogClass.h"
#include "product/LanguageModule.h"
#include "product/LanguageSelection.h"
#include "product/MonitorExitSignal.h"
#include "product/StatusDialogWindow.h"
#include "statusdialog/CShowDlg.h"
#include "statusdialog/PrinterNameArgument.h"
#include "statusfile/StatusFile.h"

namespace {

constexpr DWORD CLAIM_POLL_MS = 100;

// FNV-1a over the title's UTF-16 units.
unsigned long long TitleHash(const wchar_t* title)
{
    unsigned long long hash = 14695981039346656037ULL;
    for (; *title != L'\0'; ++title) {
        hash ^= static_cast<unsigned long long>(*title);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// As the monitor brings a window forward, and out of the taskbar when it was minimised.
void BringForward(HWND window)
{
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
    BringStatusDialogForward(window);
    SetForegroundWindow(window);
}

}  // namespace

void ComposeWindowClaimName(const wchar_t* title, wchar_t (&name)[WINDOW_CLAIM_NAME_CAPACITY])
{
    // Named by a hash, since a title can be longer than a name and hold backslashes.
    swprintf(name, WINDOW_CLAIM_NAME_CAPACITY, L"Velmar Q7100 ShowDlg %016llx", TitleHash(title));
}

BOOL CStatusDialogApp::InitInstance()
{
    // Opened first: from now on it tells whether the monitor that started this program has
    // begun to exit, also after that monitor has ended.
    const MonitorExitSignal monitorExit = MonitorExitSignal::ForStatusDialog();
    wchar_t printerName[PRINTER_NAME_CAPACITY];
    if (!PrinterNameFromCommandLine(GetCommandLineW(), printerName)) {
        return FALSE;
    }

    wchar_t modulePath[MODULE_PATH_CAPACITY];
    GetSharedLanguageModulePath(modulePath);
    ModuleHandle module(LoadLibraryW(modulePath));
    // Without its module the window has no texts or layout. Nothing is shown: the monitor
    // starts the program again on its next cycle, and a message each time would pile up.
    if (!module) {
        return FALSE;
    }
    g_hLanguageModule = module.Get();
    SetResourceHandle(module.Get());

    wchar_t title[STATUS_DIALOG_TITLE_CAPACITY];
    ComposeStatusDialogTitle(printerName, title);
    // Once the monitor's exit has asked every status window to close, a window opened now
    // would stay after the monitor has ended. The window checks once more when it exists.
    if (monitorExit.MonitorRunning() && ClaimPrinterWindow(title) &&
        monitorExit.MonitorRunning()) {
        RegisterDialogClass(STATUS_DIALOG_CLASS);
        BuildStatusFilePath();
        wchar_t computerName[MAX_COMPUTERNAME_LENGTH + 1] = L"";
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        if (!GetComputerNameW(computerName, &size)) {
            computerName[0] = L'\0';
        }
        CShowDlg dialog(printerName, computerName, monitorExit);
        dialog.DoModal();
        dialog.WriteChoiceLeft();
    }

    SetResourceHandle(nullptr);
    g_hLanguageModule = nullptr;
    return FALSE;
}

bool CStatusDialogApp::ClaimPrinterWindow(const wchar_t* title)
{
    // The monitor starts the program on every cycle until the window exists, so a slow start
    // can meet the next one. One mutex per title decides which process shows the window.
    wchar_t name[WINDOW_CLAIM_NAME_CAPACITY];
    ComposeWindowClaimName(title, name);
    m_windowClaim.Reset(CreateMutexW(nullptr, FALSE, name));
    if (!m_windowClaim) {
        return true;
    }
    for (DWORD waited = 0; waited <= kOtherStartWaitMs; waited += CLAIM_POLL_MS) {
        // Abandoned: the process that held it ended without closing it; its window is gone.
        const DWORD claim = WaitForSingleObject(m_windowClaim.Get(), CLAIM_POLL_MS);
        if (claim == WAIT_OBJECT_0 || claim == WAIT_ABANDONED) {
            return true;
        }
        HWND existing = FindWindowW(STATUS_DIALOG_CLASS, title);
        if (existing != nullptr) {
            BringForward(existing);
            return false;
        }
    }
    return false;
}
