#pragma once

#include <windows.h>

#include "framework/Handles.h"

// How long a reader or writer waits for the status file.
constexpr DWORD STATUS_FILE_LOCK_WAIT_MS = 2000;
// How long a window's thread waits for it: a window answers its user whatever another
// program does with the file.
constexpr DWORD STATUS_FILE_WINDOW_WAIT_MS = 50;
// After a short wait found the file busy, how long that thread only tries the lock without
// waiting: a handler of many reads and writes then waits once, not once for each.
constexpr DWORD STATUS_FILE_BUSY_MEMORY_MS = 500;

// The mutex's name; the same in every program that opens the status file.
extern const wchar_t STATUS_FILE_LOCK_NAME[];

// The one lock of the status file, shared by the monitor's threads and the status dialog
// program: a named mutex in the user's session. Every read, create, write, delete and reset
// of the file happens while it is held, so that no writer meets another's half-done change
// (a file just deleted, a byte-order mark not yet written).
//
// Taking it waits at most STATUS_FILE_LOCK_WAIT_MS; the caller then does without the file
// (a write is dropped, a read gives the missing-key default, nothing is deleted). A lock left
// by a writer that died is taken over: otherwise no program could use the file again until
// the user logs off.
//
// After EndStatusFileWaits no lock of the process waits: a free one is still taken, a busy one
// is given up at once.
class StatusFileLock {
public:
    // Waits as long as the calling thread's WindowThreadStatusFileWait says, else the full
    // wait.
    StatusFileLock();
    // Waits waitMs whatever the thread's scope says.
    explicit StatusFileLock(DWORD waitMs);
    ~StatusFileLock();
    StatusFileLock(const StatusFileLock&) = delete;
    StatusFileLock& operator=(const StatusFileLock&) = delete;

    bool Held() const { return m_held; }

private:
    KernelHandle m_mutex;
    bool m_held = false;
};

// While one lives, every StatusFileLock of the calling thread waits at most
// STATUS_FILE_WINDOW_WAIT_MS, and none at all for STATUS_FILE_BUSY_MEMORY_MS after a wait that
// found the file busy. A window's thread keeps one, so that a file another program keeps busy
// costs it a short moment now and then instead of the full wait for every read and write.
// Made and ended on the same thread; they may overlap in any order.
class WindowThreadStatusFileWait {
public:
    WindowThreadStatusFileWait();
    ~WindowThreadStatusFileWait();
    WindowThreadStatusFileWait(const WindowThreadStatusFileWait&) = delete;
    WindowThreadStatusFileWait& operator=(const WindowThreadStatusFileWait&) = delete;
};

// The session ends: from now on no wait of this process for the status file lasts, on any
// thread, including waits under way. The system ends the process moments later, and the
// monitor's next start removes a file left behind; a thread that waited on would keep the
// logoff waiting. Nothing undoes it.
void EndStatusFileWaits();
