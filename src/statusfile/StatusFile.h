#pragma once

#include <windows.h>

#include "statusfile/StatusFileLock.h"

// The shared INI status file: one section per printer queue. Both threads and the status
// dialog program use it, always through these functions: each holds the status-file lock
// (StatusFileLock) for its whole access, and every write goes through the one write policy
// of WriteStatusValue. When the lock cannot be had in time, a write is dropped, a read says so
// (and gives the missing-key default) and a delete does nothing.

constexpr int STATUS_FILE_PATH_CAPACITY = 260;

// Composed once by the monitor window before the worker starts; only read afterwards.
extern wchar_t g_szStatusFilePath[STATUS_FILE_PATH_CAPACITY];

// The single profile write that the write policy repeats; WritePrivateProfileStringW unless a
// test makes writes fail.
using ProfileWriteFn = BOOL(WINAPI*)(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path);
extern ProfileWriteFn g_pfnWriteProfile;

// Capacities of the text keys, in UTF-16 units including the terminator.
constexpr DWORD PORT_NAME_KEY_CAPACITY = 64;
constexpr DWORD DEVICE_NAME_KEY_CAPACITY = 260;
constexpr DWORD JOB_OWNER_KEY_CAPACITY = 64;

// "<application data>\Velmar\vq7100\vq7100sm.dat"; creates the two folders when missing.
void BuildStatusFilePath();

// Writes one key: up to five attempts, then the file is deleted and the key written once more.
// Control characters are dropped from the section and the value, so that text from a printer
// or the spooler can never add lines, keys or sections of its own. On a thread whose writer
// keeps a StatusWriteMemory, a value the file is known to hold already is not written again.
// False only when the lock could not be had in time and nothing was written.
bool WriteStatusValue(const wchar_t* section, const wchar_t* key, const wchar_t* value);

// WriteStatusValue of a number in decimal ("%d").
void WriteStatusNumber(const wchar_t* section, const wchar_t* key, int value);

// The key's value as a number in value; 0 when the file, section or key is missing. On a
// thread whose writer keeps a StatusWriteMemory, a number it wrote to the unchanged file comes
// from there. False when the lock could not be had in time: nothing was read then (value is
// 0), which a caller that decides something on the value must not take for a missing key.
bool TryReadStatusInt(const wchar_t* section, const wchar_t* key, int& value);

// The key's text cut to capacity less one unit; the empty text when missing. False, with the
// empty text, when the lock could not be had in time.
bool TryReadStatusText(const wchar_t* section, const wchar_t* key, wchar_t* out, DWORD capacity);

// The same for callers to whom a lock that could not be had is as good as a missing key.
int ReadStatusInt(const wchar_t* section, const wchar_t* key);
void ReadStatusText(const wchar_t* section, const wchar_t* key, wchar_t* out, DWORD capacity);

// Deletes the whole file (the monitor's exit, and its start when an earlier monitor left the
// file behind). Waits lockWaitMs for the lock (the full wait unless told), whatever the
// thread's WindowThreadStatusFileWait says. False when the lock could not be had in time: the file may
// still be there.
bool DeleteStatusFile(DWORD lockWaitMs = STATUS_FILE_LOCK_WAIT_MS);
