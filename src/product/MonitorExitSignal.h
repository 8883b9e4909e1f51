#pragma once

#include <windows.h>

#include "framework/Handles.h"

// Tells the status dialog programs that their monitor has begun to exit: a program that gets
// its printer's window only now (its start was slow, or another start for the same printer
// held the window until the exit closed it) must not open a window the exit will never close.
//
// A named event of the logon session. The monitor makes it, cleared, when it starts and
// raises it when its exit begins; each status dialog program opens it first thing, and so
// still sees it raised after that monitor has ended. A program that finds no event started
// after its monitor had ended (an exit can come before a slow start runs its first line, and
// the event ends with the last handle): its window is not wanted either, since nobody would
// ever close it.
class MonitorExitSignal {
public:
    // The monitor's: made, or taken over from status dialog programs of an earlier monitor,
    // and cleared.
    static MonitorExitSignal ForMonitor();
    // A status dialog program's: the running monitor's; none without one.
    static MonitorExitSignal ForStatusDialog();
    // A new monitor's, before it takes over: the one that runs now, if any.
    static MonitorExitSignal OfRunningMonitor();
    // The monitor's process holds its signal until the process ends, as it holds the instance
    // mutex: the window's own handle goes before the process has ended, and a start that then
    // found the ending monitor's mutex but no raised signal would end silently.
    static void KeepUntilProcessEnds();

    void Raise() const;
    // True while a monitor ran when the signal was opened and has not begun to exit.
    bool MonitorRunning() const;
    // True when a monitor has begun to exit (and may still be ending).
    bool ExitBegun() const;

private:
    explicit MonitorExitSignal(HANDLE event) : m_event(event) {}

    KernelHandle m_event;
};
