#pragma once

#include <windows.h>

#include <vector>

#include "framework/Handles.h"

// The status dialog programs this monitor started that may still run. A program started just
// before the exit can get its window only after the exit looked for windows to close, and a
// window that comes after the monitor has ended is never closed: the exit waits for every
// program it started, and ends those that outlast its wait.
class StatusDialogProcesses {
public:
    // Keeps a started program's process (none: the shell gave no process); forgets those that
    // have ended, so that a printer that keeps calling for the program adds nothing up.
    void Keep(HANDLE process);
    // True once every kept program has ended.
    bool AllEnded();
    // For the exit, once its wait is over: a program still running here would open its
    // window after the monitor has ended. Waits up to waitMs for each to be gone, with its
    // window.
    void EndRemaining(DWORD waitMs);

private:
    std::vector<KernelHandle> m_processes;
};
