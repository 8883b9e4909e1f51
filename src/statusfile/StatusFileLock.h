#pragma once

#include <windows.h>

#include "framework/Handles.h"

// How long a reader or writer waits for the status file.
constexpr DWORD STATUS_FILE_LOCK_WAIT_MS = 2000;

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
class StatusFileLock {
public:
    StatusFileLock();
    ~StatusFileLock();
    StatusFileLock(const StatusFileLock&) = delete;
    StatusFileLock& operator=(const StatusFileLock&) = delete;

    bool Held() const { return m_held; }

private:
    KernelHandle m_mutex;
    bool m_held = false;
};
