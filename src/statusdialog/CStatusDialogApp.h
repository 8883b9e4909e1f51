#pragma once

#include <windows.h>

#include "framework/CWinApp.h"
#include "framework/Handles.h"
#include "query/PrinterStatusRecord.h"

constexpr int WINDOW_CLAIM_NAME_CAPACITY = 64;

// The name of the mutex that the process showing the window titled `title` holds.
void ComposeWindowClaimName(const wchar_t* title, wchar_t (&name)[WINDOW_CLAIM_NAME_CAPACITY]);

// The status dialog process: one printer's window, shown until the user or the monitor
// closes it. Started by the monitor with the printer name as its whole parameter text.
class CStatusDialogApp : public CWinApp {
public:
    // Always false: the window's modal run is the program's whole life.
    BOOL InitInstance() override;

    // How long a start waits for another start for the same printer to show its window.
    static constexpr DWORD kOtherStartWaitMs = 5000;

private:
    // True when this process may show the printer's window. Otherwise another process has or
    // is making it; its window is brought forward when it appears.
    bool ClaimPrinterWindow(const wchar_t* title);

    // Held for the life of the process by the one process that shows the printer's window.
    KernelHandle m_windowClaim;
};
