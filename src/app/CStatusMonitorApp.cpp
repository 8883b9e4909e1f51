#include "app/CStatusMonitorApp.h"

#include <commctrl.h>

#include "app/DialogClass.h"
#include "app/LanguageModule.h"
#include "app/Messages.h"
#include "app/resource_ids.h"
#include "framework/Handles.h"

namespace {

using ChangeWindowMessageFilterFn = BOOL(WINAPI*)(UINT message, DWORD flag);
constexpr DWORD MSGFLT_ADD_MESSAGE = 1;

// Until the monitor window exists, its template is shown and closed at once, which proves
// the module's main dialog can be created.
INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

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

    AllowShowMessage();

    // One monitor per logon: the name has no global prefix, so each session has its own.
    // The handle stays open for the life of the process.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kMutexName);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return FALSE;
    }

    RegisterDialogClass(kWindowClass);

    DWORD size = COMPUTER_NAME_CAPACITY;
    if (!GetComputerNameW(m_szComputerName, &size)) {
        m_szComputerName[0] = L'\0';
    }

    RunMainWindow();
    return FALSE;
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
    DialogBoxParamW(g_hLanguageModule, MAKEINTRESOURCEW(IDD_STATUS_MONITOR), nullptr,
                    &EndAtOnce, 0);
    FreeLibrary(g_hLanguageModule);
    g_hLanguageModule = nullptr;
}
