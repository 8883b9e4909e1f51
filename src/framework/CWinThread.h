#pragma once

#include <windows.h>

#include <cstddef>

#include "framework/Handles.h"

class CWinThread;

// A thread's message table: thread messages (posted with no window) to member handlers.
struct ThreadMessageEntry {
    UINT message;
    void (CWinThread::*handler)(WPARAM, LPARAM);
};
struct ThreadMessageMap {
    const ThreadMessageMap* base;
    const ThreadMessageEntry* entries;
    size_t count;
};

// A worker thread with its own message queue and loop. InitInstance runs on the new thread
// before the loop; a false result ends the thread at once.
class CWinThread {
public:
    CWinThread() = default;
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Starts the thread and returns once its message queue exists, so that posts made right
    // after the start are never lost.
    bool CreateThread();
    bool PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) const;
    // Ends the message loop and waits for the thread (tests and orderly shutdowns only).
    bool StopAndWait(DWORD timeoutMs);

    DWORD ThreadId() const { return m_threadId; }
    HWND GetMainWnd() const { return m_hMainWnd; }
    void SetMainWnd(HWND hWnd) { m_hMainWnd = hWnd; }

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

protected:
    virtual const ThreadMessageMap* GetMessageMap() const;

private:
    static DWORD WINAPI ThreadMain(void* self);
    int Run();
    bool DispatchThreadMessage(const MSG& msg);

    KernelHandle m_thread;
    KernelHandle m_ready;
    DWORD m_threadId = 0;
    HWND m_hMainWnd = nullptr;
};

// Builds a class's table: THREAD_MESSAGE_MAP(Class, Base, entries...).
#define THREAD_MESSAGE_ENTRY(msg, cls, fn) \
    {(msg), static_cast<void (CWinThread::*)(WPARAM, LPARAM)>(&cls::fn)}
