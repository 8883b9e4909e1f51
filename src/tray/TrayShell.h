#pragma once

#include <windows.h>
#include <shellapi.h>

// The shell's notification-area calls of the tray icon, replaceable by a test that records
// them and scripts the answers.
class TrayShell {
public:
    virtual ~TrayShell() = default;
    // NIM_ADD, NIM_MODIFY or NIM_DELETE; true when the shell did it.
    virtual bool NotifyIcon(DWORD message, NOTIFYICONDATAW* data) = 0;
};

// The real shell (Shell_NotifyIconW).
TrayShell& Win32TrayShell();
