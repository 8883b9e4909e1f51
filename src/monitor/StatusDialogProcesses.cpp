/*
 * Holds the handles of started programs and drops those that have ended when the next one is kept;
 * the final wait runs one program after another, so several can take waitMs each.
 */
#include "monitor/StatusDialogProcesses.h"

#include <algorithm>

namespace {

bool Ended(const KernelHandle& process)
{
    // A wait of 0 returns at once; a failed wait counts as ended too.
    return WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT;
}

}  // namespace

void StatusDialogProcesses::Keep(HANDLE process)
{
    m_processes.erase(std::remove_if(m_processes.begin(), m_processes.end(), Ended),
                      m_processes.end());
    if (process != nullptr) {
        m_processes.emplace_back(process);
    }
}

bool StatusDialogProcesses::AllEnded()
{
    return std::all_of(m_processes.begin(), m_processes.end(), Ended);
}

void StatusDialogProcesses::EndRemaining(DWORD waitMs)
{
    for (const KernelHandle& process : m_processes) {
        if (!Ended(process) && TerminateProcess(process.Get(), 1)) {
            WaitForSingleObject(process.Get(), waitMs);
        }
    }
    m_processes.clear();
}
