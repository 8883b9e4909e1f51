/*
 * Reads a monitor's state from one named manual-reset event: unset means running, set means
 * exiting, and without a handle both queries answer false.
 */
#include "product/MonitorExitSignal.h"

namespace {

constexpr wchar_t EXIT_EVENT_NAME[] = L"Local\\Velmar vq7100 monitor exit";

}  // namespace

MonitorExitSignal MonitorExitSignal::ForMonitor()
{
    MonitorExitSignal signal(CreateEventW(nullptr, TRUE, FALSE, EXIT_EVENT_NAME));
    // CreateEventW ignores the initial state when the event already exists, so a signal raised
    // earlier has to be cleared here.
    if (signal.m_event) {
        ResetEvent(signal.m_event.Get());
    }
    return signal;
}

MonitorExitSignal MonitorExitSignal::ForStatusDialog()
{
    return OfRunningMonitor();
}

MonitorExitSignal MonitorExitSignal::OfRunningMonitor()
{
    return MonitorExitSignal(OpenEventW(SYNCHRONIZE, FALSE, EXIT_EVENT_NAME));
}

void MonitorExitSignal::KeepUntilProcessEnds()
{
    // Never closed here: the system closes it with the instance mutex at the process's end.
    static_cast<void>(ForMonitor().m_event.Release());
}

void MonitorExitSignal::Raise() const
{
    if (m_event) {
        SetEvent(m_event.Get());
    }
}

bool MonitorExitSignal::MonitorRunning() const
{
    // A zero timeout only polls, and the manual-reset event stays set for other waiters.
    return m_event && WaitForSingleObject(m_event.Get(), 0) == WAIT_TIMEOUT;
}

bool MonitorExitSignal::ExitBegun() const
{
    return m_event && WaitForSingleObject(m_event.Get(), 0) == WAIT_OBJECT_0;
}
