/*
 * Drives the real spooler, a monitor process and two simulated printers, and keeps a DeskModel in
 * step with them. The constructor sets up what lasts the whole run and leaves a text in m_problem
 * when a part is missing; Reset then gives a scenario two new queues and a started monitor. Queue
 * and monitor operations act on the real thing first and update the model afterwards, returning
 * false with a reason in failure when a step does not work. Moods and page counts go the other
 * way: the model is set, then Serve builds the simulator's answer from it.
 */
#include "scenario/Desk.h"

#include <winsock2.h>
#include <windows.h>
#include <winspool.h>

#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/PollUntil.h"
#include "fixtures/SessionEnd.h"
#include "fixtures/SpoolerQueue.h"
#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/TestModule.h"
#include "product/Messages.h"
#include "scenario/ProductView.h"
#include "statusfile/StatusFile.h"

namespace scenario {

namespace {

const wchar_t kSupportedDriver[] = L"Velmar Q7100 Series PCL6";
const wchar_t kUnsupportedDriver[] = L"Velmar Q7100 Series PS";
const wchar_t kUnsupportedQueue[] = L"Scenario Q7100 PS";
const wchar_t kQueuePrefix[] = L"Scenario Q";
const wchar_t kRenameProbe[] = L"Scenario rename probe";
const char kOtherComputer[] = "OTHER-DESK";
constexpr USHORT SNMP_PORT = 161;
// The printers answer for the whole run: a long scenario takes hours.
constexpr DWORD PRINTER_LIFETIME_MS = 24 * 60 * 60 * 1000;
// Bounds, not expectations: a Wine process may take many seconds to start on a loaded machine,
// and the monitor's exit waits for its status windows for a few seconds.
constexpr DWORD START_WAIT_MS = 30000;
constexpr DWORD END_WAIT_MS = 30000;
// Exclusive bound of the sweep for left queues, which covers 1 to 999. The rename test in the
// constructor borrows 999, so a probe left by an ended run is swept too.
constexpr int MAX_QUEUE_NUMBER = 1000;
// The longest another program keeps the status file busy.
constexpr DWORD MAX_BUSY_MS = 30000;

std::wstring QueueName(int number)
{
    return kQueuePrefix + std::to_wstring(number);
}

std::wstring PortName(int number)
{
    return L"VQSCENARIO_" + std::to_wstring(number);
}

// Opening a queue is the test for its existence; the handle serves no other purpose and is closed
// at once.
bool QueueExists(const std::wstring& name)
{
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &handle, nullptr)) {
        return false;
    }
    ClosePrinter(handle);
    return true;
}

// Queues a run of the scenario may have left: every "Scenario Q<n>".
void DeleteLeftQueues()
{
    for (int number = 1; number < MAX_QUEUE_NUMBER; ++number) {
        DeleteSpoolerQueue(QueueName(number));
    }
    DeleteSpoolerQueue(kRenameProbe);
}

}  // namespace

// Each early return leaves m_problem set and the later parts undone, so Problem() must be empty
// before Reset, which relies on printers 0 and 1.
Desk::Desk()
    : m_ports(BesideTestProgram(L"loopback_portmonitor.dll")),
      m_folder(L"vq_scenario", DistFile(L"vq7100sd.exe"))
{
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof computer;
    GetComputerNameA(computer, &size);
    m_computerNameAnsi = computer;
    m_computerName = std::wstring(m_computerNameAnsi.begin(), m_computerNameAnsi.end());
    BuildStatusFilePath();
    m_language.SetText(L"English");
    if (!m_ports.Installed()) {
        m_problem = "the loopback port monitor could not be registered";
        return;
    }
    PrinterSimulator::Behaviour behaviour;
    behaviour.port = SNMP_PORT;
    behaviour.lifetimeMs = PRINTER_LIFETIME_MS;
    const StatusBlockBuilder ready = StatusBlockBuilder().Category(1);
    const std::pair<int, const wchar_t*> places[] = {{AF_INET, L"127.0.0.1"}, {AF_INET6, L"::1"}};
    for (const auto& place : places) {
        // Simulator and printer are pushed in the same order, so one index serves both lists: 0 is
        // the IPv4 address, 1 the IPv6 one.
        m_simulators.push_back(std::make_unique<PrinterSimulator>(place.first, ready.bytes, behaviour));
        if (!m_simulators.back()->Running()) {
            m_problem = "UDP port 161 of " + Narrow(place.second) + " is taken";
            return;
        }
        DeskPrinter printer;
        printer.address = place.second;
        m_model.printers.push_back(printer);
    }
    DeleteLeftQueues();
    // DeleteLeftQueues does not cover this name, so a queue that already exists from an earlier
    // run is accepted as it is.
    if (!AddSpoolerQueue(kUnsupportedQueue, kUnsupportedDriver, L"FILE:") &&
        GetLastError() != ERROR_PRINTER_ALREADY_EXISTS) {
        m_problem = "the queue of the unsupported driver could not be added";
        return;
    }
    // Whether this spooler renames a queue: Wine's may not.
    if (AddSpoolerQueue(QueueName(MAX_QUEUE_NUMBER - 1), kSupportedDriver, L"FILE:")) {
        // The renaming call's own answer is not enough: the new name must also open. A spooler
        // that fails either test leaves m_canRename false, which is no problem of the desk.
        m_canRename = RenameSpoolerQueue(QueueName(MAX_QUEUE_NUMBER - 1), kRenameProbe) &&
                      QueueExists(kRenameProbe);
        // Either name may be the one that exists now, depending on how the renaming went, so both
        // are deleted.
        DeleteSpoolerQueue(QueueName(MAX_QUEUE_NUMBER - 1));
        DeleteSpoolerQueue(kRenameProbe);
    }
}

// The monitor goes before the queues it watches. Nobody is left to report to, so a failed exit is
// ignored and the queues are deleted all the same.
Desk::~Desk()
{
    std::string ignored;
    if (MonitorRunning()) {
        ExitMonitor(ignored);
    }
    m_monitor.reset();
    for (const auto& queue : m_model.queues) {
        DeleteSpoolerQueue(queue.name);
    }
    DeleteSpoolerQueue(kUnsupportedQueue);
}

// The order matters: the monitor's exit waits for the status file, so the program holding it must
// finish first, and the file is deleted only once no monitor of this desk runs. nextQueueNumber
// and the paper counts carry on, so the new queues get names this desk has not used before.
bool Desk::Reset(std::string& failure)
{
    if (!WaitForStatusFileFree(failure)) {
        return false;
    }
    if (MonitorRunning() && !ExitMonitor(failure)) {
        return false;
    }
    m_monitor.reset();
    for (const auto& queue : m_model.queues) {
        DeleteSpoolerQueue(queue.name);
    }
    m_model.queues.clear();
    for (size_t printer = 0; printer < m_model.printers.size(); ++printer) {
        SetMood(static_cast<int>(printer), PrinterMood::Ready);
    }
    DeleteFileW(g_szStatusFilePath);
    // Every run starts with a queue on each printer.
    return AddQueue(0, failure) && AddQueue(1, failure) && StartMonitor(failure);
}

void Desk::Serve(int printer)
{
    const DeskPrinter& desk = m_model.printers[printer];
    // The count is sent as two bytes, low one first: 1000 is 0x03E8, so paperLow is 0xE8 and
    // paperHigh 0x03. PrintPage then makes it 1001, which changes paperLow to 0xE9.
    const BYTE paperLow = static_cast<BYTE>(desk.paperCount & 0xFF);
    const BYTE paperHigh = static_cast<BYTE>(desk.paperCount >> 8);
    const char* own = m_computerNameAnsi.c_str();
    StatusBlockBuilder block;
    block.Toner(80, 0).Paper(paperLow, paperHigh);
    // DeskModel::Expected holds the other half of this table. A jam served here with flag 4 clear
    // and code 5 is expected there as status 4, value 5, so a mood must be changed in both places.
    switch (desk.mood) {
    case PrinterMood::Ready: block.Category(1); break;
    case PrinterMood::PrintingOwn: block.Category(7).Owner(own); break;
    case PrinterMood::PrintingOther: block.Category(7).Owner(kOtherComputer); break;
    // Condition flag 4 clear with code 5: a paper jam in tray 1.
    case PrinterMood::JamOwn: block.Category(6).Flags(0x0B).Codes(0, 0, 5, 0).Owner(own); break;
    case PrinterMood::JamOther:
        block.Category(6).Flags(0x0B).Codes(0, 0, 5, 0).Owner(kOtherComputer);
        break;
    case PrinterMood::TonerLowOwn: block.Category(5).Toner(5, 3).Owner(own); break;
    // Condition flag 8 clear with code 1: the front cover is open.
    case PrinterMood::CoverOpen: block.Category(6).Flags(0x07).Codes(0, 0, 0, 1); break;
    case PrinterMood::Sleep: block.Category(4).Sleep(30); break;
    case PrinterMood::Silent:
    case PrinterMood::Count: break;
    }
    m_simulators[printer]->Serve(block.bytes);
    // Set on every call, not just for Silent, so that a printer leaving that mood answers again.
    m_simulators[printer]->SetSilent(desk.mood == PrinterMood::Silent);
}

void Desk::SetMood(int printer, PrinterMood mood)
{
    m_model.printers[printer].mood = mood;
    Serve(printer);
}

void Desk::PrintPage(int printer)
{
    ++m_model.printers[printer].paperCount;
    Serve(printer);
}

// The port must have its address before a queue can be put on it. The number is used up even when
// a step fails, so a later try gets a new name and port.
bool Desk::AddQueue(int printer, std::string& failure)
{
    DeskQueue queue;
    const int number = m_model.nextQueueNumber++;
    queue.name = QueueName(number);
    queue.printer = printer;
    queue.port = printer < 0 ? L"FILE:" : PortName(number);
    if (printer >= 0 &&
        !LoopbackPorts::SetAddress(queue.port, m_model.printers[printer].address)) {
        failure = "the port " + Narrow(queue.port) + " could not be added";
        return false;
    }
    if (!AddSpoolerQueue(queue.name, kSupportedDriver, queue.port)) {
        failure = "the queue " + Narrow(queue.name) + " could not be added";
        return false;
    }
    m_model.queues.push_back(queue);
    return true;
}

// The spooler comes first: if it refuses, the model still lists the queue. Success shifts the
// indexes of the queues behind it, so indexes kept by a caller are stale.
bool Desk::DeleteQueue(size_t queue, std::string& failure)
{
    if (!DeleteSpoolerQueue(m_model.queues[queue].name)) {
        failure = "the queue " + Narrow(m_model.queues[queue].name) + " could not be deleted";
        return false;
    }
    m_model.queues.erase(m_model.queues.begin() + static_cast<long>(queue));
    return true;
}

// Only the queue's name changes. Scenario Q3 may become Scenario Q7 while its port stays
// VQSCENARIO_3, so a port's number cannot be derived from the queue's name.
bool Desk::RenameQueue(size_t queue, std::string& failure)
{
    DeskQueue& desk = m_model.queues[queue];
    const std::wstring newName = QueueName(m_model.nextQueueNumber++);
    if (!RenameSpoolerQueue(desk.name, newName)) {
        failure = "the queue " + Narrow(desk.name) + " could not be renamed";
        return false;
    }
    // A new name is a new section of the status file: nothing the user chose goes with it,
    // and a status window of the old name is the old name's.
    desk.name = newName;
    desk.muted = false;
    desk.mutedWindowGone = false;
    desk.userOpened = false;
    return true;
}

// The queue keeps its port name and the port gets another address. The printer must be a real
// index here; unlike in AddQueue, -1 has no meaning.
bool Desk::MovePort(size_t queue, int printer, std::string& failure)
{
    DeskQueue& desk = m_model.queues[queue];
    if (!LoopbackPorts::SetAddress(desk.port, m_model.printers[printer].address)) {
        failure = "the port " + Narrow(desk.port) + " could not be moved";
        return false;
    }
    desk.printer = printer;
    return true;
}

bool Desk::StartMonitor(std::string& failure)
{
    m_monitor = std::make_unique<MonitorProcess>(m_folder.Program());
    return TakeStartedMonitor(failure);
}

bool Desk::TakeStartedMonitor(std::string& failure)
{
    if (!m_monitor->Started()) {
        failure = "the monitor program could not be started";
        return false;
    }
    // The window is looked up by class, not by process, so an earlier monitor must have ended
    // before this wait; otherwise its window would be taken for the new one's.
    if (!PollUntil([] { return ProductView::MonitorWindow() != nullptr; }, START_WAIT_MS)) {
        // Starting from STILL_ACTIVE means that a failed query is reported as a missing window,
        // not as an exit with an invented code.
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_monitor->Handle(), &code);
        failure = code == STILL_ACTIVE ? "the monitor window did not appear"
                                       : "the monitor ended at start with code " +
                                             std::to_string(code);
        return false;
    }
    m_model.shown = ShownState::Hidden;
    m_model.askedDuringDialog = false;
    m_model.dialogs.clear();
    for (auto& queue : m_model.queues) {
        queue.userOpened = false;
    }
    return true;
}

// The request is posted, so it returns at once and the wait is on the process itself. m_monitor
// keeps the ended process; MonitorRunning tells the difference through Ended(0).
bool Desk::ExitMonitor(std::string& failure)
{
    HWND window = ProductView::MonitorWindow();
    if (window == nullptr || !PostMessageW(window, WM_EXIT_MONITOR, 0, 0)) {
        failure = "no monitor window took the exit request";
        return false;
    }
    if (!m_monitor->Ended(END_WAIT_MS)) {
        failure = "the monitor did not end after WM_EXIT_MONITOR";
        return false;
    }
    ForgetMonitorRun();
    return true;
}

bool Desk::EndSession(LPARAM reason, std::string& failure)
{
    HWND window = ProductView::MonitorWindow();
    // The leading :: picks the free function from the fixtures; without it the name would mean
    // this member.
    if (window == nullptr || QueryEndSession(window, reason, END_WAIT_MS) != TRUE ||
        !::EndSession(window, true, reason, END_WAIT_MS)) {
        failure = "the monitor did not take the end of the session";
        return false;
    }
    // For ENDSESSION_CLOSEAPP the process is left to end by itself within END_WAIT_MS; for other
    // reasons it is ended here.
    if (reason != ENDSESSION_CLOSEAPP) {
        m_monitor->EndNow();
    }
    if (!m_monitor->Ended(END_WAIT_MS)) {
        failure = "the monitor did not end with the session";
        return false;
    }
    ForgetMonitorRun();
    return true;
}

void Desk::ForgetMonitorRun()
{
    m_model.dialogs.clear();
    for (auto& queue : m_model.queues) {
        queue.userOpened = false;
    }
    m_model.ForgetStatusFile();
}

bool Desk::KeepStatusFileBusy(DWORD holdMs, std::string& failure)
{
    m_busy = std::make_unique<StatusFileBusyProgram>(holdMs);
    if (!m_busy->WaitUntilHeld(START_WAIT_MS)) {
        failure = "the program that keeps the status file busy did not get it";
        return false;
    }
    return true;
}

bool Desk::StatusFileBusy() const
{
    return m_busy != nullptr && !m_busy->Ended(0);
}

// Succeeds at once when no such program was started. The bound adds both limits, 60 seconds in
// all; on a timeout m_busy is kept, so a later call can wait again.
bool Desk::WaitForStatusFileFree(std::string& failure)
{
    if (m_busy != nullptr && !m_busy->Ended(END_WAIT_MS + MAX_BUSY_MS)) {
        failure = "the program that keeps the status file busy did not end";
        return false;
    }
    m_busy.reset();
    return true;
}

bool Desk::RestartDuringExit(DWORD delayMs, std::string& failure)
{
    HWND window = ProductView::MonitorWindow();
    if (window == nullptr || !PostMessageW(window, WM_EXIT_MONITOR, 0, 0)) {
        failure = "no monitor window took the exit request";
        return false;
    }
    Sleep(delayMs);
    // The old process moves to a local owner so that both can be followed at once while m_monitor
    // already stands for the new one.
    const std::unique_ptr<MonitorProcess> ending = std::move(m_monitor);
    m_monitor = std::make_unique<MonitorProcess>(m_folder.Program());
    if (!ending->Ended(END_WAIT_MS)) {
        failure = "the monitor did not end after WM_EXIT_MONITOR";
        return false;
    }
    // The old run is forgotten only after its process has ended, and before TakeStartedMonitor
    // begins the new run in the model.
    ForgetMonitorRun();
    if (m_monitor->Ended(0)) {
        failure = "the start during the exit ended: no monitor is left";
        return false;
    }
    return TakeStartedMonitor(failure);
}

// Works on a local process and leaves m_monitor and the model alone, since the first monitor's run
// goes on. START_WAIT_MS bounds its whole life, from start to end.
bool Desk::StartSecondMonitor(std::string& failure)
{
    MonitorProcess second(m_folder.Program());
    if (!second.Started() || !second.Ended(START_WAIT_MS)) {
        failure = "a second monitor did not end by itself";
        return false;
    }
    return true;
}

DWORD Desk::MonitorProcessId() const
{
    return m_monitor != nullptr ? m_monitor->Id() : 0;
}

bool Desk::MonitorRunning() const
{
    return m_monitor != nullptr && m_monitor->Started() && !m_monitor->Ended(0);
}

}  // namespace scenario
