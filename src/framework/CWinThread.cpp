/*
 * Runs a message loop on a second thread and routes its windowless messages to member handlers.
 * CreateThread passes the object to ThreadMain and waits until Run signals m_ready; StopAndWait
 * posts WM_QUIT and waits for the thread to end.
 */
#include "framework/CWinThread.h"

CWinThread::~CWinThread()
{
    StopAndWait(INFINITE);
}

bool CWinThread::CreateThread()
{
    // A finished thread keeps its handle, so a restart needs a successful StopAndWait first.
    if (m_thread) {
        return false;
    }
    m_ready.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_ready) {
        return false;
    }
    m_thread.Reset(::CreateThread(nullptr, 0, &CWinThread::ThreadMain, this, 0, &m_threadId));
    if (!m_thread) {
        return false;
    }
    HANDLE waits[2] = {m_ready.Get(), m_thread.Get()};
    // Waiting on the thread too avoids hanging if it dies before signalling. When both are
    // signalled the lower index wins, so a thread that ended quickly still counts as started.
    return WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
}

bool CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return m_threadId != 0 && ::PostThreadMessageW(m_threadId, message, wParam, lParam) != FALSE;
}

bool CWinThread::StopAndWait(DWORD timeoutMs)
{
    if (!m_thread) {
        return true;
    }
    ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(m_thread.Get(), timeoutMs) != WAIT_OBJECT_0) {
        // The handle stays after a timeout, so the call can be repeated.
        return false;
    }
    m_thread.Reset();
    m_threadId = 0;
    return true;
}

const ThreadMessageMap* CWinThread::GetMessageMap() const
{
    return nullptr;
}

DWORD WINAPI CWinThread::ThreadMain(void* self)
{
    return static_cast<DWORD>(static_cast<CWinThread*>(self)->Run());
}

int CWinThread::Run()
{
    // The first peek creates this thread's message queue; only then may others post to it.
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    // Set before InitInstance, so CreateThread's result does not tell whether InitInstance
    // succeeded.
    SetEvent(m_ready.Get());
    if (!InitInstance()) {
        return ExitInstance();
    }
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && DispatchThreadMessage(msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return ExitInstance();
}

bool CWinThread::DispatchThreadMessage(const MSG& msg)
{
    // The most derived table comes first, and its first match hides a base's entry.
    for (const ThreadMessageMap* map = GetMessageMap(); map != nullptr; map = map->base) {
        for (size_t i = 0; i < map->count; ++i) {
            if (map->entries[i].message == msg.message) {
                (this->*(map->entries[i].handler))(msg.wParam, msg.lParam);
                return true;
            }
        }
    }
    return false;
}
