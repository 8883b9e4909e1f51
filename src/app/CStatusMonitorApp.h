#pragma once

#include <windows.h>

#include "framework/CWinApp.h"
#include "product/HandedOverChoice.h"
#include "product/LanguageSelection.h"

constexpr int COMPUTER_NAME_CAPACITY = 32;

// The monitor process: loads its language module, runs once per logon, records the computer
// name and runs the monitor window until it ends.
class CStatusMonitorApp : public CWinApp {
public:
    // Always false: the monitor window's modal run is the program's whole life.
    BOOL InitInstance() override;

    const wchar_t* ComputerName() const { return m_szComputerName; }

    static constexpr const wchar_t* kFailureText =
        L"Initialization failed, please re-start the printer status monitor.";
    static constexpr const wchar_t* kFailureCaption = L"Status Monitor";
    static constexpr const wchar_t* kMutexName = L"Velmar Q7100";
    static constexpr const wchar_t* kWindowClass = MONITOR_WINDOW_CLASS;

    // How long a start waits for a monitor that has begun its exit to end, and how often it
    // looks.
    static constexpr DWORD ENDING_MONITOR_WAIT_MS = 10000;
    static constexpr DWORD ENDING_MONITOR_POLL_MS = 100;

protected:
    // Seams of the start-up: where the module is, how the failure is shown, and the main
    // window's modal run.
    virtual void LanguageModulePath(wchar_t (&path)[MODULE_PATH_CAPACITY]);
    virtual void ShowFailureMessage();
    virtual void RunMainWindow();

private:
    // False when another monitor runs, or one that is ending has not ended within the wait.
    bool TakeInstanceMutex();

    wchar_t m_szComputerName[COMPUTER_NAME_CAPACITY] = L"";
};

// The command line without the program's name and the blanks after it, as the program's
// entry point is given it.
const wchar_t* CommandLineArguments(const wchar_t* commandLine);

// Lets processes of a lower integrity level send the "show the monitor" message.
void AllowShowMessage();
