#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/LoopbackPorts.h"
#include "fixtures/MonitorFolder.h"
#include "fixtures/MonitorProcess.h"
#include "fixtures/PrinterSimulator.h"
#include "fixtures/RegistryValue.h"
#include "fixtures/StatusFileBusyProgram.h"
#include "scenario/DeskModel.h"

namespace scenario {

// The real desk of one scenario run: two simulated network printers at the SNMP port of
// 127.0.0.1 and ::1, queues of the supported driver on ports of the loopback port monitor
// (and on "FILE:"), one queue of an unsupported driver, the real spooler, and the real
// monitor and status dialog program run from a folder of their own. Every change goes through
// here, so that the model follows the desk.
class Desk {
public:
    Desk();
    ~Desk();
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // Empty when the desk is ready; otherwise what is missing.
    const std::string& Problem() const { return m_problem; }
    const std::wstring& ComputerName() const { return m_computerName; }
    DeskModel& Model() { return m_model; }
    const DeskModel& Model() const { return m_model; }
    bool CanRename() const { return m_canRename; }

    // A fresh start: no queues but the unsupported one, printers ready, no status file, the
    // monitor started.
    bool Reset(std::string& failure);

    void SetMood(int printer, PrinterMood mood);
    void PrintPage(int printer);
    // printer -1: on "FILE:".
    bool AddQueue(int printer, std::string& failure);
    bool DeleteQueue(size_t queue, std::string& failure);
    bool RenameQueue(size_t queue, std::string& failure);
    bool MovePort(size_t queue, int printer, std::string& failure);

    // The monitor program.
    bool StartMonitor(std::string& failure);
    // WM_EXIT_MONITOR, and the wait until the program has ended.
    bool ExitMonitor(std::string& failure);
    // The session ends (reason: lParam of WM_QUERYENDSESSION and WM_ENDSESSION): both sent as
    // the system sends them, and the process ended once WM_ENDSESSION has returned, as the
    // system ends it (an installer's Restart Manager waits for it to end by itself).
    bool EndSession(LPARAM reason, std::string& failure);
    // WM_EXIT_MONITOR while another program keeps the status file busy, and a new start
    // delayMs later, while the exit still waits for the file: the new monitor must wait for
    // the ending one and then run.
    bool RestartDuringExit(DWORD delayMs, std::string& failure);
    // A second start while the monitor runs; it must end by itself.
    bool StartSecondMonitor(std::string& failure);
    DWORD MonitorProcessId() const;
    bool MonitorRunning() const;

    // Another program keeps the status file busy for holdMs from now on.
    bool KeepStatusFileBusy(DWORD holdMs, std::string& failure);
    bool StatusFileBusy() const;
    // Waits until the program that keeps the file busy has let it go.
    bool WaitForStatusFileFree(std::string& failure);

private:
    void Serve(int printer);
    // The monitor program just started: its window comes, and the model starts its run.
    bool TakeStartedMonitor(std::string& failure);
    // The monitor has ended: its dialogs, the windows the user opened and the status file
    // are gone with it.
    void ForgetMonitorRun();

    std::string m_problem;
    std::wstring m_computerName;
    std::string m_computerNameAnsi;
    DeskModel m_model;
    RegistryValue m_language{L"Language"};
    LoopbackPorts m_ports;
    MonitorFolder m_folder;
    std::vector<std::unique_ptr<PrinterSimulator>> m_simulators;
    std::unique_ptr<MonitorProcess> m_monitor;
    std::unique_ptr<StatusFileBusyProgram> m_busy;
    bool m_canRename = false;
};

}  // namespace scenario
