#include "statusfile/StatusFileLock.h"

const wchar_t STATUS_FILE_LOCK_NAME[] = L"Local\\Velmar vq7100 status file";

namespace {

// How many WindowThreadStatusFileWait the thread keeps.
thread_local int t_windowWaits = 0;
// Until when a window's thread found the file busy (GetTickCount64).
thread_local ULONGLONG t_busyUntil = 0;

DWORD ThreadWait()
{
    if (t_windowWaits == 0) {
        return STATUS_FILE_LOCK_WAIT_MS;
    }
    return GetTickCount64() < t_busyUntil ? 0 : STATUS_FILE_WINDOW_WAIT_MS;
}

}  // namespace

StatusFileLock::StatusFileLock() : StatusFileLock(ThreadWait()) {}

StatusFileLock::StatusFileLock(DWORD waitMs)
    : m_mutex(CreateMutexW(nullptr, FALSE, STATUS_FILE_LOCK_NAME))
{
    if (m_mutex) {
        const DWORD wait = WaitForSingleObject(m_mutex.Get(), waitMs);
        m_held = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    }
    if (t_windowWaits != 0) {
        t_busyUntil = m_held ? 0 : GetTickCount64() + STATUS_FILE_BUSY_MEMORY_MS;
    }
}

StatusFileLock::~StatusFileLock()
{
    if (m_held) {
        ReleaseMutex(m_mutex.Get());
    }
}

WindowThreadStatusFileWait::WindowThreadStatusFileWait()
{
    ++t_windowWaits;
}

WindowThreadStatusFileWait::~WindowThreadStatusFileWait()
{
    --t_windowWaits;
}
