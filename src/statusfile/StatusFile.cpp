#include "statusfile/StatusFile.h"

#include <shlobj.h>

#include <cwchar>

#include "framework/BoundedCopy.h"
#include "framework/Handles.h"
#include "statusfile/StatusFileLock.h"
#include "statusfile/StatusWriteMemory.h"

wchar_t g_szStatusFilePath[STATUS_FILE_PATH_CAPACITY];
ProfileWriteFn g_pfnWriteProfile = &WritePrivateProfileStringW;

namespace {

constexpr int WRITE_ATTEMPTS = 5;
// Longer than any value the system writes (the longest is a device path of 259 units).
constexpr size_t CLEAN_TEXT_CAPACITY = 512;

void AppendFolder(const wchar_t* name)
{
    BoundedAppend(g_szStatusFilePath, name);
    if (GetFileAttributesW(g_szStatusFilePath) == INVALID_FILE_ATTRIBUTES) {
        CreateDirectoryW(g_szStatusFilePath, nullptr);
        SetFileAttributesW(g_szStatusFilePath, FILE_ATTRIBUTE_NORMAL);
    }
}

// The profile functions keep a file in the encoding they find. Starting every file with the
// UTF-16LE byte-order mark keeps names outside the ANSI code page intact. A file that lacks
// the mark is none that this product wrote (cut short, or overwritten by another program):
// its content cannot be trusted, and the profile functions would go on writing it in the
// ANSI code page, so it is started afresh with the mark, as a missing one is. Runs under the
// lock, so no delete or reader comes between the mark and the profile write; the handle
// shares read and write all the same, so that nobody is ever refused the file because of it.
// True when the file was started afresh.
bool StartUnicodeFileIfNeeded()
{
    static const BYTE bom[2] = {0xFF, 0xFE};
    FileHandle file(CreateFileW(g_szStatusFilePath, GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return false;
    }
    BYTE mark[2] = {};
    DWORD read = 0;
    if (ReadFile(file.Get(), mark, sizeof mark, &read, nullptr) && read == sizeof mark &&
        mark[0] == bom[0] && mark[1] == bom[1]) {
        return false;
    }
    // The profile functions may still hold the file as they last read it, in its encoding,
    // known by its time, which two writes within one tick of the clock share: they are made to
    // read it anew.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, g_szStatusFilePath);
    DWORD written = 0;
    if (SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN) == 0 && SetEndOfFile(file.Get())) {
        WriteFile(file.Get(), bom, sizeof bom, &written, nullptr);
    }
    return true;
}

bool WriteOnce(const wchar_t* section, const wchar_t* key, const wchar_t* value)
{
    StartUnicodeFileIfNeeded();
    if (g_pfnWriteProfile(section, key, value, g_szStatusFilePath) == FALSE) {
        return false;
    }
    // A write from what the profile functions held of a file without the mark leaves it
    // without the mark: started afresh once more, the key is written again.
    return !StartUnicodeFileIfNeeded() ||
           g_pfnWriteProfile(section, key, value, g_szStatusFilePath) != FALSE;
}

void DeleteLocked()
{
    SetFileAttributesW(g_szStatusFilePath, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(g_szStatusFilePath);
}

// The write policy, with the lock held: up to five attempts, then the file is given up whole
// rather than left half-written, and the key written once more. False when the file was
// given up.
bool WriteLocked(const wchar_t* section, const wchar_t* key, const wchar_t* value)
{
    for (int attempt = 0; attempt < WRITE_ATTEMPTS; ++attempt) {
        if (WriteOnce(section, key, value)) {
            return true;
        }
    }
    DeleteLocked();
    WriteOnce(section, key, value);
    return false;
}

bool IsKnown(StatusWriteMemory& memory, const wchar_t* section, const wchar_t* key,
             const wchar_t* value)
{
    const wchar_t* known = memory.Known(section, key);
    return known != nullptr && wcscmp(known, value) == 0;
}

// A number as "%d" writes it, which the profile functions read back unchanged.
bool IsDecimal(const wchar_t* text)
{
    const wchar_t* digits = text[0] == L'-' ? text + 1 : text;
    if (digits[0] == L'\0' || wcslen(digits) > 9) {
        return false;
    }
    for (const wchar_t* p = digits; *p != L'\0'; ++p) {
        if (*p < L'0' || *p > L'9') {
            return false;
        }
    }
    return true;
}

}  // namespace

void BuildStatusFilePath()
{
    g_szStatusFilePath[0] = L'\0';
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0,
                                g_szStatusFilePath))) {
        g_szStatusFilePath[0] = L'\0';
    }
    AppendFolder(L"\\Velmar");
    AppendFolder(L"\\vq7100");
    BoundedAppend(g_szStatusFilePath, L"\\vq7100sm.dat");
}

bool WriteStatusValue(const wchar_t* section, const wchar_t* key, const wchar_t* value)
{
    wchar_t cleanSection[CLEAN_TEXT_CAPACITY];
    wchar_t cleanValue[CLEAN_TEXT_CAPACITY];
    BoundedCopyPrintable(cleanSection, section);
    BoundedCopyPrintable(cleanValue, value);

    // Without the lock the write is dropped: its writer writes the key again next time.
    // A value the file is known to hold needs neither the lock nor a write.
    StatusWriteMemory* memory = StatusWriteMemory::Current();
    if (memory != nullptr && IsKnown(*memory, cleanSection, key, cleanValue)) {
        return true;
    }
    const StatusFileLock lock;
    if (!lock.Held()) {
        return false;
    }
    if (memory == nullptr) {
        WriteLocked(cleanSection, key, cleanValue);
    } else if (!IsKnown(*memory, cleanSection, key, cleanValue)) {
        memory->Wrote(cleanSection, key, cleanValue, WriteLocked(cleanSection, key, cleanValue));
    }
    return true;
}

void WriteStatusNumber(const wchar_t* section, const wchar_t* key, int value)
{
    wchar_t text[16];
    swprintf(text, 16, L"%d", value);
    WriteStatusValue(section, key, text);
}

bool TryReadStatusInt(const wchar_t* section, const wchar_t* key, int& value)
{
    wchar_t cleanSection[CLEAN_TEXT_CAPACITY];
    BoundedCopyPrintable(cleanSection, section);
    // A number this thread's writer wrote reads back as it was written, as long as the file
    // is the one it left.
    StatusWriteMemory* memory = StatusWriteMemory::Current();
    const wchar_t* known = memory != nullptr ? memory->Known(cleanSection, key) : nullptr;
    if (known != nullptr && IsDecimal(known)) {
        value = static_cast<int>(wcstol(known, nullptr, 10));
        return true;
    }
    value = 0;
    const StatusFileLock lock;
    if (!lock.Held()) {
        return false;
    }
    value = static_cast<int>(GetPrivateProfileIntW(cleanSection, key, 0, g_szStatusFilePath));
    return true;
}

bool TryReadStatusText(const wchar_t* section, const wchar_t* key, wchar_t* out, DWORD capacity)
{
    if (capacity == 0) {
        return true;
    }
    wchar_t cleanSection[CLEAN_TEXT_CAPACITY];
    BoundedCopyPrintable(cleanSection, section);
    out[0] = L'\0';
    const StatusFileLock lock;
    if (!lock.Held()) {
        return false;
    }
    const DWORD length =
        GetPrivateProfileStringW(cleanSection, key, L"", out, capacity, g_szStatusFilePath);
    // A value longer than out was cut by the read, maybe within a pair.
    if (length + 1 >= capacity) {
        EndOnWholeCharacter(out, length);
    }
    return true;
}

int ReadStatusInt(const wchar_t* section, const wchar_t* key)
{
    int value = 0;
    TryReadStatusInt(section, key, value);
    return value;
}

void ReadStatusText(const wchar_t* section, const wchar_t* key, wchar_t* out, DWORD capacity)
{
    TryReadStatusText(section, key, out, capacity);
}

bool DeleteStatusFile(DWORD lockWaitMs)
{
    // The monitor's end: worth the wait it asks for, also on the window's thread.
    const StatusFileLock lock(lockWaitMs);
    if (lock.Held()) {
        DeleteLocked();
    }
    return lock.Held();
}
