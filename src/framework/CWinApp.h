#pragma once

#include <windows.h>

// The application object: start-up work in InitInstance; Run() drives it the way the
// program's entry point needs. A false InitInstance means "no message loop of the
// framework's own": the application has done its work (or failed) and the process ends.
class CWinApp {
public:
    CWinApp() = default;
    virtual ~CWinApp() = default;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    // InitInstance, then (only when it succeeded) a message loop until WM_QUIT, which offers
    // each message to the windows' PreTranslateMessage first, then ExitInstance, whose
    // result is the process's exit code.
    int Run();

    // The module that every dialog template, string, icon, bitmap and menu comes from.
    static void SetResourceHandle(HMODULE module);
    static HMODULE ResourceHandle();

    // The name under which framework-kept per-user settings would live.
    void SetRegistryKey(const wchar_t* name) { m_registryKey = name; }
    const wchar_t* RegistryKey() const { return m_registryKey; }

    // The application's main window: the owner of dialogs run without a parent and the
    // window that notification-area commands go to.
    static void SetMainWindow(HWND hWnd);
    static HWND MainWindow();

private:
    const wchar_t* m_registryKey = nullptr;
};
