// The events that go at the monitor's own record of its printers through a status file that
// another program keeps busy: a mute made and its window closed on a busy file, a printer
// that clears and has its problem again during one, a start on a busy file that an earlier
// session left, and a start while the monitor's exit still waits for a busy file.
#include "scenario/ScenarioRun.h"

#include <string>

#include "fixtures/PollUntil.h"
#include "product/Messages.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"
#include "scenario/ProductView.h"
#include "statusfile/StatusFile.h"

namespace scenario {

namespace {

// The holds these events make, long enough for what they do inside them.
constexpr int MIN_HOLD_MS = 4000;
constexpr int MAX_HOLD_MS = 15000;
// The clear of a printer during a hold, and the time the monitor is given to see it: the
// worker's writes of a changed value wait for the file.
constexpr DWORD CLEAR_HOLD_MS = 25000;
constexpr DWORD CLEAR_SEEN_WAIT_MS = 15000;
// The start comes this long after the exit request, at most: the exit then still waits for
// the busy file (5 s).
constexpr int LONGEST_RESTART_DELAY_MS = 3000;
constexpr DWORD EXIT_HOLD_MS = 8000;
constexpr DWORD SEND_WAIT_MS = 5000;

bool IsProblem(PrinterMood mood)
{
    return mood == PrinterMood::JamOwn || mood == PrinterMood::JamOther ||
           mood == PrinterMood::CoverOpen;
}

// The status text that the list shows for the queue, or empty when it is not read.
std::wstring ListedStatus(const std::wstring& queue)
{
    std::vector<ListRow> rows;
    if (!ProductView::ReadList(ProductView::MonitorWindow(), rows)) {
        return L"";
    }
    for (const ListRow& row : rows) {
        if (row.name == queue) {
            return row.status;
        }
    }
    return L"";
}

}  // namespace

bool ScenarioRun::MuteAndCloseOnBusyFile()
{
    const int queue = QueueWithOpenWindow(false);
    if (queue < 0) {
        return false;
    }
    DeskQueue& desk = m_desk.Model().queues[static_cast<size_t>(queue)];
    const int holdMs = MIN_HOLD_MS + m_random.Below(MAX_HOLD_MS - MIN_HOLD_MS + 1);
    if (!m_desk.KeepStatusFileBusy(static_cast<DWORD>(holdMs), m_actionFailure)) {
        return true;
    }
    HWND window = FindStatusDialogWindow(desk.name.c_str());
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(GetDlgItem(window, IDC_SD_DONT_SHOW_AGAIN), BM_CLICK, 0, 0,
                        SMTO_ABORTIFHUNG, SEND_WAIT_MS, &ignored);
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    desk.muted = true;
    desk.mutedWindowGone = false;
    desk.userOpened = false;
    Log("another program keeps the status file busy for " + std::to_string(holdMs) +
        " ms; meanwhile tick \"do not show this again\" of " + Narrow(desk.name) +
        " and close its window");
    return true;
}

bool ScenarioRun::ClearAndProblemAgainOnBusyFile()
{
    DeskModel& model = m_desk.Model();
    std::vector<size_t> candidates;
    for (size_t i = 0; i < model.queues.size(); ++i) {
        const int printer = model.queues[i].printer;
        if (printer >= 0 && IsProblem(model.printers[static_cast<size_t>(printer)].mood)) {
            candidates.push_back(i);
        }
    }
    if (candidates.empty()) {
        return false;
    }
    const size_t queue =
        candidates[static_cast<size_t>(m_random.Below(static_cast<int>(candidates.size())))];
    const std::wstring name = model.queues[queue].name;
    const int printer = model.queues[queue].printer;
    const PrinterMood problem = model.printers[static_cast<size_t>(printer)].mood;
    const std::string where = Narrow(model.printers[static_cast<size_t>(printer)].address);
    const std::wstring shownBefore = ListedStatus(name);
    if (!m_desk.KeepStatusFileBusy(CLEAR_HOLD_MS, m_actionFailure)) {
        return true;
    }
    std::vector<ExpectedState> before = model.States();
    m_desk.SetMood(printer, PrinterMood::Ready);
    model.ForgetMutesOfChanged(before);
    // The problem comes back only once the monitor has seen the ready in its list: a clear it
    // never saw would be no clear.
    if (!PollUntil([&] { return ListedStatus(name) != shownBefore; }, CLEAR_SEEN_WAIT_MS)) {
        Log("another program keeps the status file busy; the printer at " + where +
            " is ready, which the monitor did not list within the hold");
        return true;
    }
    before = model.States();
    m_desk.SetMood(printer, problem);
    model.ForgetMutesOfChanged(before);
    Log("another program keeps the status file busy for " + std::to_string(CLEAR_HOLD_MS) +
        " ms; meanwhile the printer at " + where + " is ready (listed) and then " +
        MoodName(problem) + " again");
    return true;
}

bool ScenarioRun::StartOnBusyStaleFile()
{
    DeskModel& model = m_desk.Model();
    if (model.queues.empty() || !m_desk.ExitMonitor(m_actionFailure)) {
        return !model.queues.empty();
    }
    // What an earlier monitor that ended during a busy file may leave: every queue in a jam
    // that the user muted.
    for (const DeskQueue& queue : model.queues) {
        WriteStatusValue(queue.name.c_str(), L"Status", L"4");
        WriteStatusValue(queue.name.c_str(), L"ValueCode", L"5");
        WriteStatusValue(queue.name.c_str(), L"ShowDlgAgain", L"1");
    }
    const int holdMs = MIN_HOLD_MS + m_random.Below(MAX_HOLD_MS - MIN_HOLD_MS + 1);
    if (!m_desk.KeepStatusFileBusy(static_cast<DWORD>(holdMs), m_actionFailure)) {
        return true;
    }
    m_promises.ForgetProcesses();
    if (m_desk.StartMonitor(m_actionFailure)) {
        Log("the monitor ends; an earlier session's file (every queue a muted jam) is kept busy "
            "for " + std::to_string(holdMs) + " ms, and the monitor starts on it");
    }
    return true;
}

bool ScenarioRun::RestartDuringExit()
{
    const int delayMs = 500 + m_random.Below(LONGEST_RESTART_DELAY_MS - 500 + 1);
    if (!m_desk.KeepStatusFileBusy(EXIT_HOLD_MS, m_actionFailure)) {
        return true;
    }
    m_promises.ForgetProcesses();
    if (m_desk.RestartDuringExit(static_cast<DWORD>(delayMs), m_actionFailure)) {
        Log("another program keeps the status file busy for " + std::to_string(EXIT_HOLD_MS) +
            " ms; the monitor ends on WM_EXIT_MONITOR and starts again " +
            std::to_string(delayMs) + " ms later, while its exit waits");
    }
    return true;
}

}  // namespace scenario
