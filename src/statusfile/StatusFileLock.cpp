#include "statusfile/StatusFileLock.h"

const wchar_t STATUS_FILE_LOCK_NAME[] = L"Local\\Velmar vq7100 status file";

namespace {

// How many WindowThreadStatusFileWait the thread keeps.
thread_local int t_windowWaits = 0;
// Until when a window's thread found the file busy (GetTickCount64).
thread_local ULONGLONG t_busyUntil = 0;
// Set by EndStatusFileWaits; every wait for the lock also waits for it.
const KernelHandle g_waitsEnded(CreateEventW(nullptr, TRUE, FALSE, nullptr));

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
        // The mutex first: a free lock is taken even after the waits have ended.
        const HANDLE handles[] = {m_mutex.Get(), g_waitsEnded.Get()};
        const DWORD wait = g_waitsEnded
                               ? WaitForMultipleObjects(2, handles, FALSE, waitMs)
                               : WaitForSingleObject(m_mutex.Get(), waitMs);
        m_held = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED_0;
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

void EndStatusFileWaits()
{
    SetEvent(g_waitsEnded.Get());
}
