// The events at the edges of the monitor's end and of a queue's: an end that comes while a
// status window program the monitor has just started is still starting, and a queue deleted
// while its status window is open.
#include "scenario/ScenarioRun.h"

#include "product/Messages.h"
#include "product/StatusDialogWindow.h"
#include "scenario/ProductView.h"

namespace scenario {

namespace {

// The end comes this long after the request to open a status window, at most: the program
// has then not yet run its first lines, or is making its window.
constexpr int LONGEST_END_DELAY_MS = 500;

}  // namespace

bool ScenarioRun::EndWhileStatusWindowStarts()
{
    HWND monitor = ProductView::MonitorWindow();
    std::vector<ListRow> rows;
    if (!ProductView::ReadList(monitor, rows)) {
        return false;
    }
    // A printer without a status window, so that the monitor starts the program.
    std::vector<int> withoutWindow;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (FindStatusDialogWindow(rows[i].name.c_str()) == nullptr) {
            withoutWindow.push_back(static_cast<int>(i));
        }
    }
    if (withoutWindow.empty()) {
        return false;
    }
    const int row =
        withoutWindow[static_cast<size_t>(m_random.Below(static_cast<int>(withoutWindow.size())))];
    const int delayMs = m_random.Below(LONGEST_END_DELAY_MS + 1);
    const bool sessionEnds = m_random.Below(2) == 1;
    PostMessageW(monitor, WM_OPEN_STATUS_DIALOG, static_cast<WPARAM>(row), 0);
    Sleep(static_cast<DWORD>(delayMs));
    Log("open the status window of " + Narrow(rows[static_cast<size_t>(row)].name) + ", and " +
        std::to_string(delayMs) + " ms later " +
        (sessionEnds ? "the user logs off" : "the monitor ends on WM_EXIT_MONITOR"));
    const bool ended = sessionEnds ? m_desk.EndSession(ENDSESSION_LOGOFF, m_actionFailure)
                                   : m_desk.ExitMonitor(m_actionFailure);
    return !ended || CheckEndAndRestart();
}

bool ScenarioRun::DeleteQueueWithOpenWindow()
{
    DeskModel& model = m_desk.Model();
    std::vector<size_t> withWindow;
    for (size_t i = 0; i < model.queues.size(); ++i) {
        if (FindStatusDialogWindow(model.queues[i].name.c_str()) != nullptr) {
            withWindow.push_back(i);
        }
    }
    if (withWindow.empty()) {
        return false;
    }
    const size_t queue =
        withWindow[static_cast<size_t>(m_random.Below(static_cast<int>(withWindow.size())))];
    const std::string name = Narrow(model.queues[queue].name);
    const bool userOpened = model.queues[queue].userOpened;
    if (m_desk.DeleteQueue(queue, m_actionFailure)) {
        Log("queue " + name + " deleted while its status window" +
            (userOpened ? ", which the user opened," : "") + " is open");
    }
    return true;
}

}  // namespace scenario
