#include "scenario/ScenarioRun.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "fixtures/PollUntil.h"
#include "product/Messages.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"
#include "scenario/ProductView.h"
#include "statusfile/StatusFile.h"

namespace scenario {

namespace {

// Two query cycles of 2 s, each with a silent printer's exchange (tries and pauses of about a
// second in all), with room for a loaded machine: a bound, not an expectation.
constexpr DWORD SETTLE_MS = 15000;
constexpr DWORD POLL_MS = 100;
// After the exit a status window that comes up late would come within this time.
constexpr DWORD AFTER_EXIT_WATCH_MS = 3000;
constexpr UINT SEND_TIMEOUT_MS = 5000;
constexpr size_t MAX_QUEUES = 4;
constexpr int MAX_DRAWS = 200;
constexpr int GARBAGE_BYTES = 64;
// A list longer than the window shows, as on a print server's desk.
constexpr size_t LONG_LIST_QUEUES = 30;
constexpr int MAX_LIST_KEYS = 12;
constexpr int MAX_SCROLL_LINES = 6;

}  // namespace

// What happens on a desk in a day. Pausing a queue is not among them: Wine's spooler cannot
// pause one (SetPrinterW), and a queue whose every job is paused needs a job that the port
// monitor does not take at once.
enum class ScenarioRun::Event {
    PrinterChanges,
    PagePrinted,
    QueueAdded,
    QueueDeleted,
    QueueRenamed,
    PortMoved,
    Show,
    Hide,
    OpenAbout,
    OpenDeviceInfo,
    CloseDialog,
    StatusFromMenu,
    StatusFromList,
    TickDontShowAgain,
    ClearDontShowAgain,
    CloseStatusWindow,
    ExplorerRestart,
    WorkAreaChange,
    StatusFileDeleted,
    StatusFileGarbage,
    SecondMonitor,
    ExitAndRestart,
    CloseLowerDialog,
    StatusFileBusy,
    SessionEnd,
    EndWhileStatusWindowStarts,
    QueueDeletedWithWindow,
    MuteAndCloseOnBusyFile,
    ClearAndProblemAgainOnBusyFile,
    StartOnBusyStaleFile,
    RestartDuringExit,
};

namespace {

// Each event's name (for --without) and how often it is drawn, relative to the others:
// printers change most.
struct EventKind {
    const char* name;
    int weight;
};
constexpr EventKind kEvents[] = {
    {"printer-changes", 8},     {"page-printed", 3},        {"queue-added", 2},
    {"queue-deleted", 2},       {"queue-renamed", 1},       {"port-moved", 2},
    {"show", 2},                {"hide", 2},                {"open-about", 1},
    {"open-device-info", 1},    {"close-dialog", 2},        {"status-from-menu", 1},
    {"status-from-list", 2},    {"tick-dont-show", 2},      {"clear-dont-show", 1},
    {"close-status-window", 2}, {"explorer-restart", 1},    {"work-area-change", 1},
    {"status-file-deleted", 1}, {"status-file-garbage", 1}, {"second-monitor", 1},
    {"exit-and-restart", 1},    {"close-lower-dialog", 1},  {"status-file-busy", 1},
    {"session-end", 1},
    {"end-while-status-starts", 1},
    {"queue-deleted-with-window", 1},
    {"mute-close-on-busy-file", 1},
    {"clear-and-problem-again-on-busy-file", 1},
    {"start-on-busy-stale-file", 1},
    {"restart-during-exit", 1},
};
// The long list comes from a draw of its own, about once in this many steps, so that the
// other events of a seed are drawn as they always were.
constexpr const char* LONG_LIST_EVENT = "long-list";
constexpr int LONG_LIST_ODDS = 40;

// Another program keeps the status file busy for 1 to 30 s.
constexpr int MIN_BUSY_MS = 1000;
constexpr int MAX_BUSY_MS = 30000;

}  // namespace

bool ScenarioRun::KnownEvent(const std::string& name)
{
    if (name == LONG_LIST_EVENT) {
        return true;
    }
    for (const auto& kind : kEvents) {
        if (name == kind.name) {
            return true;
        }
    }
    return false;
}

ScenarioRun::ScenarioRun(Desk& desk, uint64_t seed, int steps, std::set<std::string> without)
    : m_desk(desk),
      m_promises(desk),
      m_random(seed),
      m_longListRandom(~seed),
      m_seed(seed),
      m_stepCount(steps),
      m_without(std::move(without))
{
}

bool ScenarioRun::Run()
{
    std::string failure;
    m_promises.ForgetProcesses();
    if (!m_desk.Reset(failure)) {
        return Fail({failure});
    }
    Log("start: queues " + Narrow(m_desk.Model().queues[0].name) + " and " +
        Narrow(m_desk.Model().queues[1].name) + " on the printers at 127.0.0.1 and ::1");
    std::vector<std::string> failures = Settle();
    if (!failures.empty()) {
        return Fail(failures);
    }
    int total = 0;
    for (const auto& kind : kEvents) {
        total += kind.weight;
    }
    for (m_step = 1; m_step <= m_stepCount; ++m_step) {
        bool applied = false;
        if (m_without.count(LONG_LIST_EVENT) == 0 && m_longListRandom.Below(LONG_LIST_ODDS) == 0) {
            m_eventName = LONG_LIST_EVENT;
            applied = LongList();
        }
        for (int draw = 0; draw < MAX_DRAWS && !applied; ++draw) {
            int pick = m_random.Below(total);
            int event = 0;
            while (pick >= kEvents[event].weight) {
                pick -= kEvents[event].weight;
                ++event;
            }
            m_eventName = kEvents[event].name;
            applied = m_without.count(m_eventName) == 0 && Apply(static_cast<Event>(event));
        }
        if (applied) {
            ++m_applied[m_eventName];
        }
        if (!m_actionFailure.empty()) {
            return Fail({m_actionFailure});
        }
        failures = m_desk.MonitorRunning() ? Settle() : std::vector<std::string>{"the monitor is gone"};
        if (!failures.empty()) {
            return Fail(failures);
        }
    }
    // What happened while the file was busy must show once it is free.
    if (m_desk.StatusFileBusy()) {
        m_step = m_stepCount;
        m_eventName = "status file free";
        if (!m_desk.WaitForStatusFileFree(m_actionFailure)) {
            return Fail({m_actionFailure});
        }
        failures = Settle();
        if (!failures.empty()) {
            return Fail(failures);
        }
    }
    std::string drawn;
    std::vector<const char*> names = {LONG_LIST_EVENT};
    for (const auto& kind : kEvents) {
        names.push_back(kind.name);
    }
    for (const char* name : names) {
        const auto count = m_applied.find(name);
        if (count != m_applied.end()) {
            drawn += (drawn.empty() ? "" : ", ") + count->first + " " + std::to_string(count->second);
        }
    }
    std::printf("seed %llu: %d steps, every promise held (%s)\n",
                static_cast<unsigned long long>(m_seed), m_stepCount, drawn.c_str());
    std::fflush(stdout);
    return true;
}

void ScenarioRun::Log(const std::string& step)
{
    m_steps.push_back("step " + std::to_string(m_step) + " (" + m_eventName + "): " + step);
}

bool ScenarioRun::Fail(const std::vector<std::string>& failures)
{
    const int step = std::min(m_step, m_stepCount);
    std::printf("scenario FAILED: seed %llu at step %d of %d\n",
                static_cast<unsigned long long>(m_seed), step, m_stepCount);
    for (const auto& step : m_steps) {
        std::printf("  %s\n", step.c_str());
    }
    std::printf("promises that did not hold:\n");
    for (const auto& failure : failures) {
        std::printf("  - %s\n", failure.c_str());
    }
    std::string without;
    for (const auto& name : m_without) {
        without += (without.empty() ? " --without " : ",") + name;
    }
    std::printf("replay: scenario_tests.exe --seed %llu --steps %d%s\n",
                static_cast<unsigned long long>(m_seed), step, without.c_str());
    std::fflush(stdout);
    return false;
}

std::vector<std::string> ScenarioRun::Settle()
{
    // While another program keeps the status file busy, the file, the list and the status
    // windows wait for it; the monitor still answers its user.
    std::vector<std::string> failures;
    PollUntil(
        [&] {
            failures = m_promises.CheckRunning(m_desk.StatusFileBusy());
            return failures.empty();
        },
        SETTLE_MS);
    return failures;
}

std::vector<std::string> ScenarioRun::SettleEnded()
{
    std::vector<std::string> failures;
    PollUntil(
        [&] {
            failures = m_promises.CheckEnded();
            return failures.empty();
        },
        SETTLE_MS);
    if (failures.empty()) {
        // Nothing may come back: keep looking for a while.
        PollUntil(
            [&] {
                failures = m_promises.CheckEnded();
                return !failures.empty();
            },
            AFTER_EXIT_WATCH_MS);
    }
    return failures;
}

bool ScenarioRun::Apply(Event event)
{
    switch (event) {
    case Event::PrinterChanges:
    case Event::PagePrinted: return ApplyPrinterEvent(event);
    case Event::QueueAdded:
    case Event::QueueDeleted:
    case Event::QueueRenamed:
    case Event::PortMoved: return ApplyQueueEvent(event);
    case Event::Show:
    case Event::Hide:
    case Event::OpenAbout:
    case Event::OpenDeviceInfo:
    case Event::CloseDialog:
    case Event::CloseLowerDialog: return ApplyWindowEvent(event);
    case Event::StatusFromMenu:
    case Event::StatusFromList:
    case Event::TickDontShowAgain:
    case Event::ClearDontShowAgain:
    case Event::CloseStatusWindow: return ApplyStatusWindowEvent(event);
    case Event::ExplorerRestart:
    case Event::WorkAreaChange:
    case Event::StatusFileDeleted:
    case Event::StatusFileGarbage:
    case Event::SecondMonitor:
    case Event::ExitAndRestart:
    case Event::StatusFileBusy:
    case Event::SessionEnd: return ApplySystemEvent(event);
    case Event::EndWhileStatusWindowStarts:
        // As the other ends: one while the file is busy leaves it behind for a while.
        return !m_desk.StatusFileBusy() && EndWhileStatusWindowStarts();
    case Event::QueueDeletedWithWindow: return DeleteQueueWithOpenWindow();
    // Each makes its own busy hold, from a free file.
    case Event::MuteAndCloseOnBusyFile: return !m_desk.StatusFileBusy() && MuteAndCloseOnBusyFile();
    case Event::ClearAndProblemAgainOnBusyFile:
        return !m_desk.StatusFileBusy() && ClearAndProblemAgainOnBusyFile();
    case Event::StartOnBusyStaleFile: return !m_desk.StatusFileBusy() && StartOnBusyStaleFile();
    case Event::RestartDuringExit: return !m_desk.StatusFileBusy() && RestartDuringExit();
    }
    return false;
}

bool ScenarioRun::ApplyPrinterEvent(Event event)
{
    DeskModel& model = m_desk.Model();
    const int printer = m_random.Below(static_cast<int>(model.printers.size()));
    const std::string where = Narrow(model.printers[printer].address);
    const std::vector<ExpectedState> before = model.States();
    if (event == Event::PagePrinted) {
        if (model.printers[printer].mood == PrinterMood::Silent) {
            return false;
        }
        m_desk.PrintPage(printer);
        Log("the printer at " + where + " prints a page (count " +
            std::to_string(model.printers[printer].paperCount) + ")");
        return true;
    }
    const PrinterMood mood = static_cast<PrinterMood>(m_random.Below(static_cast<int>(PrinterMood::Count)));
    if (mood == model.printers[printer].mood) {
        return false;
    }
    const bool wasSilent = model.printers[printer].mood == PrinterMood::Silent;
    m_desk.SetMood(printer, mood);
    model.ForgetMutesOfChanged(before);
    Log("the printer at " + where + (wasSilent ? " answers again: " : ": ") + MoodName(mood));
    return true;
}

bool ScenarioRun::ApplyQueueEvent(Event event)
{
    DeskModel& model = m_desk.Model();
    const size_t count = model.queues.size();
    switch (event) {
    case Event::QueueAdded: {
        if (count >= MAX_QUEUES) {
            return false;
        }
        // One new queue in three is on "FILE:".
        const int printer = m_random.Below(3) - 1;
        if (m_desk.AddQueue(printer, m_actionFailure)) {
            Log("queue " + Narrow(model.queues.back().name) + " added on " +
                Narrow(model.PortText(model.queues.back())));
        }
        return true;
    }
    case Event::QueueDeleted: {
        if (count == 0) {
            return false;
        }
        const size_t queue = static_cast<size_t>(m_random.Below(static_cast<int>(count)));
        const std::string name = Narrow(model.queues[queue].name);
        if (m_desk.DeleteQueue(queue, m_actionFailure)) {
            Log("queue " + name + " deleted");
        }
        return true;
    }
    case Event::QueueRenamed: {
        if (count == 0 || !m_desk.CanRename()) {
            return false;
        }
        const size_t queue = static_cast<size_t>(m_random.Below(static_cast<int>(count)));
        const std::string name = Narrow(model.queues[queue].name);
        if (m_desk.RenameQueue(queue, m_actionFailure)) {
            Log("queue " + name + " renamed " + Narrow(model.queues[queue].name));
        }
        return true;
    }
    case Event::PortMoved: {
        std::vector<size_t> network;
        for (size_t i = 0; i < count; ++i) {
            if (model.queues[i].printer >= 0) {
                network.push_back(i);
            }
        }
        if (network.empty()) {
            return false;
        }
        const size_t queue = network[static_cast<size_t>(m_random.Below(static_cast<int>(network.size())))];
        const int printer = 1 - model.queues[queue].printer;
        const std::vector<ExpectedState> before = model.States();
        if (m_desk.MovePort(queue, printer, m_actionFailure)) {
            model.ForgetMutesOfChanged(before);
            Log("the port of " + Narrow(model.queues[queue].name) + " moves to " +
                Narrow(model.printers[printer].address));
        }
        return true;
    }
    default: return false;
    }
}

bool ScenarioRun::ApplyWindowEvent(Event event)
{
    DeskModel& model = m_desk.Model();
    HWND monitor = ProductView::MonitorWindow();
    switch (event) {
    case Event::Show:
    case Event::Hide: {
        const bool show = event == Event::Show;
        PostMessageW(monitor, show ? WM_SHOW_MONITOR : WM_HIDE_MONITOR, 0, 0);
        Log(std::string(show ? "show" : "hide") + " the monitor window" +
            (model.dialogs.empty() ? "" : " while a dialog of it is open"));
        // A show ends the monitor's dialogs, which keep its window from the user, and then
        // shows it; a hide takes them off the screen with the window.
        if (show) {
            model.dialogs.clear();
        }
        model.AskShown(show);
        return true;
    }
    case Event::OpenAbout:
    case Event::OpenDeviceInfo: {
        const MonitorDialog dialog =
            event == Event::OpenAbout ? MonitorDialog::About : MonitorDialog::DeviceInfo;
        if (model.DialogOpen(dialog)) {
            return false;
        }
        PostMessageW(monitor, WM_COMMAND,
                     dialog == MonitorDialog::About ? ID_TRAY_ABOUT : ID_TRAY_DEVICE_INFO, 0);
        model.dialogs.push_back(dialog);
        Log(dialog == MonitorDialog::About ? "open About from the menu"
                                           : "open the device information from the menu");
        return true;
    }
    case Event::CloseDialog:
    case Event::CloseLowerDialog: {
        // The lower one of two, by its OK button: it ends at once although the other is on top.
        const bool lower = event == Event::CloseLowerDialog;
        if (model.dialogs.size() < (lower ? 2u : 1u)) {
            return false;
        }
        const size_t index = lower ? 0 : model.dialogs.size() - 1;
        const bool about = model.dialogs[index] == MonitorDialog::About;
        const int ok = about ? IDC_ABOUT_OK : IDC_MESSAGE_OK;
        HWND dialog = ProductView::MonitorDialog(monitor, ok);
        if (dialog == nullptr) {
            m_actionFailure = "the dialog to close is gone";
            return true;
        }
        if (lower) {
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(ok, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, ok)));
        } else {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        model.CloseDialog(index);
        Log(std::string(lower ? "OK in " : "close ") + (about ? "About" : "the device information") +
            (lower ? ", under the other dialog" : ""));
        return true;
    }
    default: return false;
    }
}

int ScenarioRun::QueueWithOpenWindow(bool muted)
{
    const DeskModel& model = m_desk.Model();
    std::vector<int> candidates;
    for (size_t i = 0; i < model.queues.size(); ++i) {
        if (model.queues[i].muted == muted &&
            FindStatusDialogWindow(model.queues[i].name.c_str()) != nullptr) {
            candidates.push_back(static_cast<int>(i));
        }
    }
    return candidates.empty()
               ? -1
               : candidates[static_cast<size_t>(m_random.Below(static_cast<int>(candidates.size())))];
}

bool ScenarioRun::ApplyStatusWindowEvent(Event event)
{
    DeskModel& model = m_desk.Model();
    HWND monitor = ProductView::MonitorWindow();
    switch (event) {
    case Event::StatusFromMenu:
    case Event::StatusFromList: {
        std::vector<ListRow> rows;
        if (model.queues.empty() || !ProductView::ReadList(monitor, rows) || rows.empty()) {
            return false;
        }
        // The menu opens the list's first printer; the list any of them.
        size_t queue = 0;
        int row = 0;
        if (event == Event::StatusFromList) {
            queue = static_cast<size_t>(m_random.Below(static_cast<int>(model.queues.size())));
            row = -1;
            for (size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].name == model.queues[queue].name) {
                    row = static_cast<int>(i);
                }
            }
            if (row < 0) {
                return false;
            }
            PostMessageW(monitor, WM_OPEN_STATUS_DIALOG, static_cast<WPARAM>(row), 0);
        } else {
            for (size_t i = 0; i < model.queues.size(); ++i) {
                if (model.queues[i].name == rows[0].name) {
                    queue = i;
                }
            }
            PostMessageW(monitor, WM_COMMAND, ID_TRAY_STATUS_DIALOG, 0);
        }
        model.queues[queue].userOpened = true;
        model.queues[queue].mutedWindowGone = false;
        Log("open the status window of " + Narrow(model.queues[queue].name) +
            (event == Event::StatusFromList ? " from the list" : " from the menu"));
        return true;
    }
    case Event::TickDontShowAgain:
    case Event::ClearDontShowAgain: {
        // While the file is busy the box keeps its choice and writes it only once the file is
        // free, after this step's check, which is not what this event looks at.
        if (m_desk.StatusFileBusy()) {
            return false;
        }
        const bool tick = event == Event::TickDontShowAgain;
        const int queue = QueueWithOpenWindow(!tick);
        if (queue < 0) {
            return false;
        }
        DeskQueue& desk = model.queues[static_cast<size_t>(queue)];
        HWND box = GetDlgItem(FindStatusDialogWindow(desk.name.c_str()), IDC_SD_DONT_SHOW_AGAIN);
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(box, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &ignored);
        desk.muted = tick;
        desk.mutedWindowGone = false;
        Log(std::string(tick ? "tick" : "clear") + " \"do not show this again\" of " +
            Narrow(desk.name));
        return true;
    }
    case Event::CloseStatusWindow: {
        const int queue = QueueWithOpenWindow(m_random.Below(2) == 1);
        if (queue < 0) {
            return false;
        }
        DeskQueue& desk = model.queues[static_cast<size_t>(queue)];
        PostMessageW(FindStatusDialogWindow(desk.name.c_str()), WM_COMMAND, IDCANCEL, 0);
        desk.userOpened = false;
        Log("close the status window of " + Narrow(desk.name));
        return true;
    }
    default: return false;
    }
}

bool ScenarioRun::ApplySystemEvent(Event event)
{
    DeskModel& model = m_desk.Model();
    HWND monitor = ProductView::MonitorWindow();
    switch (event) {
    case Event::ExplorerRestart:
        // An ending Explorer takes every icon with it; the new one announces itself.
        ProductView::RemoveTrayIcon(monitor);
        PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
        Log("Explorer restarts (TaskbarCreated)");
        return true;
    case Event::WorkAreaChange: {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0,
                            SMTO_ABORTIFHUNG, SEND_TIMEOUT_MS, &ignored);
        Log("the work area changes (WM_SETTINGCHANGE, SPI_SETWORKAREA)");
        return true;
    }
    case Event::StatusFileDeleted:
        DeleteFileW(g_szStatusFilePath);
        model.ForgetStatusFile();
        Log("the status file is deleted");
        return true;
    case Event::StatusFileGarbage: {
        // Without a queue nothing writes the file again, and garbage that nobody wrote
        // since is no file of the product's.
        if (model.queues.empty()) {
            return false;
        }
        BYTE garbage[GARBAGE_BYTES];
        const int length = 1 + m_random.Below(GARBAGE_BYTES);
        for (int i = 0; i < length; ++i) {
            garbage[i] = static_cast<BYTE>(m_random.Below(256));
        }
        HANDLE file = CreateFileW(g_szStatusFilePath, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        if (file != INVALID_HANDLE_VALUE) {
            WriteFile(file, garbage, static_cast<DWORD>(length), &written, nullptr);
            CloseHandle(file);
        }
        model.ForgetStatusFile();
        Log("the status file is cut to " + std::to_string(length) + " bytes of garbage");
        return true;
    }
    case Event::SecondMonitor:
        if (m_desk.StartSecondMonitor(m_actionFailure)) {
            Log("a second monitor starts and ends");
        }
        return true;
    case Event::ExitAndRestart:
    case Event::SessionEnd:
        // An end while the file is busy leaves it behind for a while: another matter than
        // these events'.
        return !m_desk.StatusFileBusy() && ExitAndRestart(event == Event::SessionEnd);
    case Event::StatusFileBusy: {
        if (m_desk.StatusFileBusy()) {
            return false;
        }
        const int holdMs = MIN_BUSY_MS + m_random.Below(MAX_BUSY_MS - MIN_BUSY_MS + 1);
        if (m_desk.KeepStatusFileBusy(static_cast<DWORD>(holdMs), m_actionFailure)) {
            Log("another program keeps the status file busy for " + std::to_string(holdMs) +
                " ms");
        }
        return true;
    }
    default: return false;
    }
}

bool ScenarioRun::ExitAndRestart(bool sessionEnd)
{
    const bool dialogOpen = !m_desk.Model().dialogs.empty();
    if (sessionEnd) {
        Log(std::string("the session ends (WM_QUERYENDSESSION, WM_ENDSESSION)") +
            (dialogOpen ? " while a dialog of the monitor is open" : ""));
        if (!m_desk.EndSession(ENDSESSION_LOGOFF, m_actionFailure)) {
            return true;
        }
    } else {
        Log("the monitor ends on WM_EXIT_MONITOR");
        if (!m_desk.ExitMonitor(m_actionFailure)) {
            return true;
        }
    }
    return CheckEndAndRestart();
}

bool ScenarioRun::CheckEndAndRestart()
{
    const std::vector<std::string> failures = SettleEnded();
    if (!failures.empty()) {
        m_actionFailure = failures.front();
        for (size_t i = 1; i < failures.size(); ++i) {
            m_actionFailure += "; " + failures[i];
        }
        return true;
    }
    m_promises.ForgetProcesses();
    if (m_desk.StartMonitor(m_actionFailure)) {
        Log("the monitor starts again");
    }
    return true;
}

bool ScenarioRun::ReadListPlace(std::wstring (&names)[3], int& top)
{
    HWND monitor = ProductView::MonitorWindow();
    ListPlace place;
    std::vector<ListRow> rows;
    if (!ProductView::ReadListPlace(monitor, place) || !ProductView::ReadList(monitor, rows)) {
        m_actionFailure = "the place in the printer list could not be read";
        return false;
    }
    const int indices[3] = {place.focused, place.selected, place.top};
    for (int i = 0; i < 3; ++i) {
        const bool valid = indices[i] >= 0 && indices[i] < static_cast<int>(rows.size());
        names[i] = valid ? rows[static_cast<size_t>(indices[i])].name : L"(none)";
    }
    top = place.top;
    return true;
}

// Home, Page Down and a few keys in the list, then its bar scrolled by a few lines, each sent
// to the list and so handled before the next (the keys do not depend on which window has the
// keyboard). The list is looked at after each: Home is on the first row, from there Page Down
// moves down, every key after Home leaves the focused row selected, and the list ends
// scrolled from its top.
bool ScenarioRun::MoveThroughList(HWND monitor)
{
    const UINT keys[] = {VK_DOWN, VK_DOWN, VK_NEXT, VK_UP};
    std::vector<std::pair<UINT, UINT>> steps = {{WM_KEYDOWN, VK_HOME}, {WM_KEYDOWN, VK_NEXT}};
    const int presses = 1 + m_longListRandom.Below(MAX_LIST_KEYS);
    const int lines = 1 + m_longListRandom.Below(MAX_SCROLL_LINES);
    for (int i = 0; i < presses; ++i) {
        steps.push_back({WM_KEYDOWN, keys[m_longListRandom.Below(4)]});
    }
    steps.insert(steps.end(), static_cast<size_t>(lines), {WM_VSCROLL, SB_LINEDOWN});
    std::string trace;
    ListPlace place;
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto [message, code] = steps[i];
        const bool sent = message == WM_KEYDOWN ? ProductView::PressListKey(monitor, code)
                                                : ProductView::ScrollList(monitor, code);
        if (!sent || !ProductView::ReadListPlace(monitor, place)) {
            m_actionFailure = "keys could not reach the list";
            return false;
        }
        trace += " " + std::to_string(place.focused) + "/" + std::to_string(place.selected) +
                 "/" + std::to_string(place.top);
        // Home on the first row moves nothing and so selects nothing.
        const bool keyMissed =
            message == WM_KEYDOWN &&
            (i == 0 ? place.focused != 0
                    : place.focused < 0 || place.selected != place.focused ||
                          (i == 1 && place.focused <= 0));
        const bool lastMissed = i + 1 == steps.size() && place.top <= 0;
        if (keyMissed || lastMissed) {
            m_actionFailure = "the keys and the scroll bar did not move through the list " +
                              std::to_string(i + 1) + " steps in (focused/selected/top after " +
                              "each:" + trace + ")";
            return false;
        }
    }
    Log("Home, Page Down and " + std::to_string(presses) + " keys in the list, then " +
        std::to_string(lines) + " line(s) scrolled (focused/selected/top after each:" + trace +
        ")");
    return true;
}

// The user scrolls through a list of many queues and moves through it by keyboard; then a
// printer changes. The row the user is on, the selection and the row at the top stay.
bool ScenarioRun::LongList()
{
    DeskModel& model = m_desk.Model();
    std::vector<int> printers;
    for (const auto& queue : model.queues) {
        if (queue.printer >= 0) {
            printers.push_back(queue.printer);
        }
    }
    if (!model.dialogs.empty() || printers.empty()) {
        return false;
    }
    const size_t before = model.queues.size();
    while (model.queues.size() < LONG_LIST_QUEUES) {
        if (!m_desk.AddQueue(-1, m_actionFailure)) {
            return true;
        }
    }
    HWND monitor = ProductView::MonitorWindow();
    PostMessageW(monitor, WM_SHOW_MONITOR, 0, 0);
    model.AskShown(true);
    Log(std::to_string(model.queues.size() - before) + " queues on \"FILE:\" added, " +
        std::to_string(model.queues.size()) + " in all; show the monitor window");
    // While another program keeps the status file busy, the new queues' rows wait for it: the
    // keys would move through the few rows there were.
    if (m_desk.StatusFileBusy()) {
        if (!m_desk.WaitForStatusFileFree(m_actionFailure)) {
            return true;
        }
        Log("the status file is free again");
    }
    std::vector<std::string> failures = Settle();
    if (!failures.empty()) {
        m_actionFailure = "with the long list: " + failures.front();
        return true;
    }
    if (!MoveThroughList(monitor)) {
        return true;
    }
    std::wstring place[3];
    int top = -1;
    if (!ReadListPlace(place, top)) {
        return true;
    }
    // A printer changes into a state that the list shows in other words.
    const int printer = printers[static_cast<size_t>(m_longListRandom.Below(static_cast<int>(printers.size())))];
    const PrinterMood mood = model.printers[printer].mood == PrinterMood::JamOwn
                                 ? PrinterMood::Ready
                                 : PrinterMood::JamOwn;
    const PrinterMood moodBefore = model.printers[printer].mood;
    const std::vector<ExpectedState> states = model.States();
    m_desk.SetMood(printer, mood);
    model.ForgetMutesOfChanged(states);
    Log("the printer at " + Narrow(model.printers[printer].address) + ": " + MoodName(mood));
    failures = Settle();
    std::wstring after[3];
    if (!failures.empty()) {
        m_actionFailure = "with the long list: " + failures.front();
        return true;
    }
    if (!ReadListPlace(after, top)) {
        return true;
    }
    const char* what[3] = {"focused row", "selected row", "top row"};
    for (int i = 0; i < 3; ++i) {
        if (after[i] != place[i]) {
            m_actionFailure += std::string(m_actionFailure.empty() ? "" : "; ") + "the list's " +
                               what[i] + " was " + Narrow(place[i]) + " and is " + Narrow(after[i]);
        }
    }
    if (!m_actionFailure.empty()) {
        return true;
    }
    // Back to the desk as it was: the printer's mood and the few queues.
    const std::vector<ExpectedState> changed = model.States();
    m_desk.SetMood(printer, moodBefore);
    model.ForgetMutesOfChanged(changed);
    const size_t added = model.queues.size() - before;
    while (model.queues.size() > before) {
        if (!m_desk.DeleteQueue(model.queues.size() - 1, m_actionFailure)) {
            return true;
        }
    }
    Log("focused, selected and top row kept; the " + std::to_string(added) +
        " queues on \"FILE:\" deleted, the printer " + MoodName(moodBefore) + " again");
    return true;
}

}  // namespace scenario
