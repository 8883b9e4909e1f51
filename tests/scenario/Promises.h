#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "scenario/Desk.h"

namespace scenario {

// What the product promises on a desk at every moment it has settled, checked from outside
// against the desk's model. Each check gives the promises that do not hold, in words.
class Promises {
public:
    explicit Promises(Desk& desk) : m_desk(desk) {}

    // While the monitor runs. While another program keeps the status file busy, only what
    // does not wait for the file: one monitor, its window as asked and answering within
    // 1 s, its tray icon, idle processes.
    std::vector<std::string> CheckRunning(bool statusFileBusy);
    // After the monitor ended: no status file and no status window left.
    std::vector<std::string> CheckEnded() const;
    // A new monitor process starts its own measurement of idle use.
    void ForgetProcesses() { m_cpu.clear(); }

private:
    void CheckMonitorWindow(HWND monitor, std::vector<std::string>& failures) const;
    // Once the window took longer than the bound while the file was busy, that stays a
    // failure: the next look finding it quick again does not undo it.
    void CheckAnswers(HWND monitor, bool statusFileBusy, std::vector<std::string>& failures);
    void CheckList(HWND monitor, std::vector<std::string>& failures) const;
    void CheckStatusWindows(std::vector<std::string>& failures);
    void CheckStatusFile(std::vector<std::string>& failures) const;
    void CheckIdle(HWND monitor, std::vector<std::string>& failures);

    struct CpuMark {
        ULONGLONG cpu;
        ULONGLONG at;
    };

    Desk& m_desk;
    std::map<DWORD, CpuMark> m_cpu;
    std::string m_slowWhileBusy;
};

}  // namespace scenario
