#include "scenario/Promises.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <utility>
#include <vector>

#include "product/LanguageModule.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"
#include "query/PrinterStatusRecord.h"
#include "query/StatusText.h"
#include "scenario/ProductView.h"
#include "statusdialog/StatusDialogModel.h"
#include "statusfile/StatusFile.h"
#include "statusfile/StatusFileLock.h"

namespace scenario {

namespace {

// Idle use is judged over at least this long, so that one query cycle weighs little.
constexpr ULONGLONG IDLE_SPAN_MS = 3000;
// A process that keeps more than this share of a core busy over the span is not idle: a
// monitor with a handful of printers needs a few per cent.
constexpr ULONGLONG BUSY_PERCENT = 50;
// The longest the monitor window may take to answer its user.
constexpr UINT ANSWER_BOUND_MS = 1000;

// The status text the list shows for a state: the composed text, or string 1041 when there
// is none.
std::wstring ListText(BYTE status, BYTE valueCode)
{
    PrinterStatusRecord record = {};
    record.byStatus = status;
    record.byValueCode = valueCode;
    ComposeStatusText(record);
    if (record.szStatusText[0] != L'\0') {
        return record.szStatusText;
    }
    wchar_t busy[STATUS_TEXT_CAPACITY] = L"";
    LoadStringW(g_hLanguageModule, IDS_STATUS_BUSY, busy, STATUS_TEXT_CAPACITY);
    return busy;
}

std::string Describe(const std::vector<ListRow>& rows)
{
    std::string text;
    for (const auto& row : rows) {
        text += "\n      [" + Narrow(row.name) + " | " + Narrow(row.status) + " | " +
                Narrow(row.port) + "]";
    }
    return rows.empty() ? " (none)" : text;
}

// The printer of a status window, from its title.
std::wstring PrinterOfWindow(HWND window)
{
    wchar_t suffix[STATUS_DIALOG_TITLE_CAPACITY] = L"";
    LoadStringW(g_hLanguageModule, IDS_STATUS_DIALOG_TITLE_SUFFIX, suffix,
                STATUS_DIALOG_TITLE_CAPACITY);
    const std::wstring title = ProductView::Text(window);
    const size_t length = wcslen(suffix);
    return title.size() >= length ? title.substr(0, title.size() - length) : title;
}

bool StatusFileExists()
{
    return GetFileAttributesW(g_szStatusFilePath) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::vector<std::string> Promises::CheckRunning(bool statusFileBusy)
{
    std::vector<std::string> failures;
    const int monitors = ProductView::CountMonitorWindows();
    if (monitors != 1) {
        failures.push_back("exactly one monitor: " + std::to_string(monitors) +
                           " monitor windows");
    }
    HWND monitor = ProductView::MonitorWindow();
    if (monitor == nullptr) {
        return failures;
    }
    CheckAnswers(monitor, statusFileBusy, failures);
    CheckMonitorWindow(monitor, failures);
    if (!ProductView::TrayIconPresent(monitor)) {
        failures.push_back("the tray icon is not in the notification area");
    }
    if (!statusFileBusy) {
        CheckList(monitor, failures);
        CheckStatusWindows(failures);
        CheckStatusFile(failures);
    }
    CheckIdle(monitor, failures);
    return failures;
}

void Promises::CheckAnswers(HWND monitor, bool statusFileBusy, std::vector<std::string>& failures)
{
    // Whatever another program does with the status file: a correctness bound, not a speed.
    const ULONGLONG start = GetTickCount64();
    DWORD_PTR answer = 0;
    const bool answered =
        SendMessageTimeoutW(monitor, WM_NULL, 0, 0, SMTO_NORMAL, ANSWER_BOUND_MS, &answer) != 0;
    const ULONGLONG took = GetTickCount64() - start;
    if (answered && took <= ANSWER_BOUND_MS) {
        if (!m_slowWhileBusy.empty()) {
            failures.push_back(m_slowWhileBusy);
        }
        return;
    }
    const std::string failure = "the monitor window did not answer within " +
                                std::to_string(ANSWER_BOUND_MS) + " ms" +
                                (statusFileBusy ? " while the status file was busy" : "");
    if (statusFileBusy && m_slowWhileBusy.empty()) {
        m_slowWhileBusy = failure;
    }
    failures.push_back(failure);
}

void Promises::CheckMonitorWindow(HWND monitor, std::vector<std::string>& failures) const
{
    const DeskModel& model = m_desk.Model();
    const bool visible = IsWindowVisible(monitor) != FALSE;
    // A dialog the user closed is gone from the screen, whatever is open over it.
    const std::pair<MonitorDialog, int> kinds[] = {{MonitorDialog::About, IDC_ABOUT_OK},
                                                   {MonitorDialog::DeviceInfo, IDC_MESSAGE_OK}};
    for (const auto& kind : kinds) {
        if (!model.DialogOpen(kind.first) &&
            IsWindowVisible(ProductView::MonitorDialog(monitor, kind.second))) {
            failures.push_back(std::string(kind.first == MonitorDialog::About
                                               ? "About"
                                               : "the device information") +
                               " was closed but is still on the screen");
        }
    }
    if (!model.dialogs.empty()) {
        // With a dialog of the monitor open, the user must be able to reach it: it is on the
        // screen, or, after a request to show, the window is. Only a request to hide made
        // while it was open may take it off the screen.
        const int innermost = model.dialogs.back() == MonitorDialog::About ? IDC_ABOUT_OK
                                                                           : IDC_MESSAGE_OK;
        const bool dialogShown =
            IsWindowVisible(ProductView::MonitorDialog(monitor, innermost)) != FALSE;
        const bool hiddenOnRequest = model.askedDuringDialog && model.shown == ShownState::Hidden;
        const bool windowShownOnRequest = model.shown == ShownState::Shown && visible;
        if (!hiddenOnRequest && !dialogShown && !windowShownOnRequest) {
            failures.push_back("the open dialog of the monitor cannot be reached: neither it nor "
                               "the window is on the screen");
        }
        return;
    }
    if (model.shown == ShownState::Shown && !visible) {
        failures.push_back("the window was asked to show but is hidden");
    }
    if (model.shown == ShownState::Hidden && visible) {
        failures.push_back("the window was asked to hide but is shown");
    }
}

void Promises::CheckList(HWND monitor, std::vector<std::string>& failures) const
{
    const DeskModel& model = m_desk.Model();
    std::vector<ListRow> expected;
    for (const auto& queue : model.queues) {
        const ExpectedState state = model.Expected(queue);
        expected.push_back({queue.name, ListText(state.status, state.valueCode),
                            model.PortText(queue)});
    }
    std::vector<ListRow> rows;
    if (!ProductView::ReadList(monitor, rows)) {
        failures.push_back("the printer list could not be read");
        return;
    }
    std::sort(expected.begin(), expected.end());
    std::sort(rows.begin(), rows.end());
    if (rows != expected) {
        failures.push_back("the list holds exactly the supported queues with their states:" +
                           std::string("\n    expected") + Describe(expected) +
                           "\n    listed" + Describe(rows));
    }
}

void Promises::CheckStatusWindows(std::vector<std::string>& failures)
{
    // The model remembers which muted queue's window has been seen gone.
    DeskModel& model = m_desk.Model();
    for (auto& queue : model.queues) {
        const bool open = FindStatusDialogWindow(queue.name.c_str()) != nullptr;
        const ExpectedState state = model.Expected(queue);
        if (state.wanted && !queue.muted && !open) {
            failures.push_back(Narrow(queue.name) + " needs attention but has no status window");
        }
        if (queue.userOpened && !open) {
            failures.push_back("the user opened the status window of " + Narrow(queue.name) +
                               ", but it is not there");
        }
        if (queue.muted && !queue.userOpened) {
            if (open && queue.mutedWindowGone) {
                failures.push_back(Narrow(queue.name) +
                                   " is muted (\"do not show this again\"), yet its status "
                                   "window came back by itself");
            }
            queue.mutedWindowGone = queue.mutedWindowGone || !open;
        }
    }
    for (HWND window : ProductView::StatusWindows()) {
        const std::wstring printer = PrinterOfWindow(window);
        const bool queued = std::any_of(model.queues.begin(), model.queues.end(),
                                        [&](const DeskQueue& queue) { return queue.name == printer; });
        if (!queued) {
            failures.push_back("the status window of " + Narrow(printer) +
                               " stays open after its queue has left the list");
            continue;
        }
        StatusDialogModel file = {};
        ReadStatusDialogModel(printer.c_str(), m_desk.ComputerName().c_str(), file);
        const std::wstring shown = ProductView::ControlText(window, IDC_SD_STATUS_TEXT);
        if (shown != file.szStatusText) {
            failures.push_back("the status window of " + Narrow(printer) + " shows \"" +
                               Narrow(shown) + "\", the status file holds \"" +
                               Narrow(file.szStatusText) + "\"");
        }
        const std::wstring paper = ProductView::ControlText(window, IDC_SD_PAPER_VALUE);
        if (file.answered && paper != std::to_wstring(file.paperCount)) {
            failures.push_back("the status window of " + Narrow(printer) + " shows page count " +
                               Narrow(paper) + ", the status file holds " +
                               std::to_string(file.paperCount));
        }
    }
}

void Promises::CheckStatusFile(std::vector<std::string>& failures) const
{
    if (!StatusFileExists()) {
        if (!m_desk.Model().queues.empty()) {
            failures.push_back("no status file while the monitor watches supported queues");
        }
        return;
    }
    // Without a queue the monitor writes nothing: a file there is whatever was left in it
    // (garbage that nobody wrote since is no file of the product's).
    if (m_desk.Model().queues.empty()) {
        return;
    }
    // Read as the product's readers read: under the lock, since a write rewrites the whole
    // file and a look amid it sees a file cut short. A lock held past the full wait is not
    // this check's matter (the answers are).
    const StatusFileLock lock(STATUS_FILE_LOCK_WAIT_MS);
    if (!lock.Held()) {
        return;
    }
    HANDLE file = CreateFileW(g_szStatusFilePath, GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;  // deleted between the two looks
    }
    std::vector<BYTE> bytes(1 << 20);
    DWORD size = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &size, nullptr);
    CloseHandle(file);
    bytes.resize(size);
    if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) {
        std::string start;
        for (DWORD i = 0; i < size && i < 16; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", bytes[i]);
            start += hex;
        }
        failures.push_back("the status file does not start with the UTF-16 mark (" +
                           std::to_string(size) + " bytes:" + start + ")");
        return;
    }
    if (size % 2 != 0) {
        failures.push_back("the status file has an odd number of bytes");
        return;
    }
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (size - 2) / 2);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        std::wstring line = text.substr(at, end - at);
        if (!line.empty() && line.back() == L'\r') {
            line.pop_back();
        }
        const bool section = !line.empty() && line.front() == L'[' && line.back() == L']';
        const bool key = line.find(L'=') != std::wstring::npos && line.front() != L'=';
        if (!line.empty() && !section && !key) {
            failures.push_back("the status file does not parse at the line \"" + Narrow(line) +
                               "\"");
            return;
        }
        at = end + 1;
    }
}

void Promises::CheckIdle(HWND monitor, std::vector<std::string>& failures)
{
    std::vector<DWORD> processes;
    DWORD monitorProcess = 0;
    GetWindowThreadProcessId(monitor, &monitorProcess);
    processes.push_back(monitorProcess);
    for (HWND window : ProductView::StatusWindows()) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        processes.push_back(process);
    }
    const ULONGLONG now = GetTickCount64();
    for (DWORD process : processes) {
        const ULONGLONG cpu = ProductView::CpuTime(process);
        auto mark = m_cpu.find(process);
        // The first look only marks: a start-up is no idle time.
        if (mark == m_cpu.end()) {
            m_cpu[process] = {cpu, now};
            continue;
        }
        const ULONGLONG span = now - mark->second.at;
        if (span < IDLE_SPAN_MS) {
            continue;
        }
        const ULONGLONG busyMs = (cpu - mark->second.cpu) / 10000;
        if (busyMs * 100 > span * BUSY_PERCENT) {
            failures.push_back("process " + std::to_string(process) + " kept a core busy: " +
                               std::to_string(busyMs) + " ms of CPU in " +
                               std::to_string(span) + " ms");
        }
        mark->second = {cpu, now};
    }
}

std::vector<std::string> Promises::CheckEnded() const
{
    std::vector<std::string> failures;
    if (StatusFileExists()) {
        failures.push_back("a status file is left after the monitor's exit");
    }
    const size_t windows = ProductView::StatusWindows().size();
    if (windows != 0) {
        failures.push_back(std::to_string(windows) +
                           " status windows are left after the monitor's exit");
    }
    if (ProductView::CountMonitorWindows() != 0) {
        failures.push_back("a monitor window is left after the monitor's exit");
    }
    return failures;
}

}  // namespace scenario
