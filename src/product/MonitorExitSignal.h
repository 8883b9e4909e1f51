#pragma once

#include <windows.h>

#include "framework/Handles.h"

// Tells the status dialog programs that their monitor has begun to exit: a program that gets
// its printer's window only now (its start was slow, or another start for the same printer
// held the window until the exit closed it) must not open a window the exit will never close.
//
// A named event of the logon session. The monitor makes it, cleared, when it starts and
// raises it when its exit begins; each status dialog program opens it when it starts, while
// the monitor that started it runs, and so still sees it raised after that monitor has ended.
class MonitorExitSignal {
public:
    // The monitor's: made, or taken over from status dialog programs of an earlier monitor,
    // and cleared.
    static MonitorExitSignal ForMonitor();
    // A status dialog program's: the running monitor's; none (never raised) without one.
    static MonitorExitSignal ForStatusDialog();

    void Raise() const;
    bool Raised() const;

private:
    explicit MonitorExitSignal(HANDLE event) : m_event(event) {}

    KernelHandle m_event;
};
