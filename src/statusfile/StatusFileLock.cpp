#include "statusfile/StatusFileLock.h"

const wchar_t STATUS_FILE_LOCK_NAME[] = L"Local\\Velmar vq7100 status file";

StatusFileLock::StatusFileLock() : m_mutex(CreateMutexW(nullptr, FALSE, STATUS_FILE_LOCK_NAME))
{
    if (m_mutex) {
        const DWORD wait = WaitForSingleObject(m_mutex.Get(), STATUS_FILE_LOCK_WAIT_MS);
        m_held = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    }
}

StatusFileLock::~StatusFileLock()
{
    if (m_held) {
        ReleaseMutex(m_mutex.Get());
    }
}
