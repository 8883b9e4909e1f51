/*
 * Keeps each toner history in a file of its own, from finding the folder to swapping in a new
 * version. TonerHistoryFolder yields the folder, TonerHistoryPath turns a queue's name into a path
 * inside it, and the read and write functions work on such a path. The text format belongs to
 * TonerHistory (Parse and Compose); here the text only passes through a buffer of
 * TONER_HISTORY_MOST_BYTES. Failures come back as false, and no state is kept between calls.
 */
#include "toner/TonerHistoryFile.h"

#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <new>

#include "framework/BoundedCopy.h"
#include "framework/Handles.h"

namespace {

// Enough of the name to tell the files apart by eye; the hash tells them apart for sure.
constexpr size_t NAME_PART_UNITS = 64;

bool UnsafeInFileName(wchar_t c)
{
    return c < 0x20 || wcschr(L"\\/:*?\"<>|", c) != nullptr;
}

// Names that open a device whatever extension follows them, in any case.
bool IsDeviceName(const wchar_t* name)
{
    // Only the part before the first dot counts, less its trailing spaces: "con .x" gives length
    // 4, then 3, and matches CON.
    size_t length = wcscspn(name, L".");
    while (length > 0 && name[length - 1] == L' ') {
        --length;
    }
    static const wchar_t* const devices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$",
                                             L"CONOUT$"};
    for (const wchar_t* device : devices) {
        if (length == wcslen(device) && _wcsnicmp(name, device, length) == 0) {
            return true;
        }
    }
    // "COM1" and "lpt1.x" match; "COM10" has length 5 and does not. The superscript digits one to
    // three count as digits too.
    return length == 4 && (_wcsnicmp(name, L"COM", 3) == 0 || _wcsnicmp(name, L"LPT", 3) == 0) &&
           wcschr(L"0123456789\x00b9\x00b2\x00b3", name[3]) != nullptr;
}

// Takes the exact name, case included, before anything is cut or replaced. The result is part of
// the file name, so another constant or step here would leave the existing histories unfound.
unsigned NameHash(const wchar_t* name)
{
    unsigned hash = 2166136261u;
    for (const wchar_t* p = name; *p != L'\0'; ++p) {
        hash = (hash ^ static_cast<unsigned>(*p)) * 16777619u;
    }
    return hash;
}

bool AppendFolder(wchar_t (&path)[TONER_PATH_CAPACITY], const wchar_t* name)
{
    // A sum equal to the capacity is already too long, because the terminator needs a unit as
    // well.
    if (wcslen(path) + wcslen(name) >= TONER_PATH_CAPACITY) {
        return false;
    }
    wcscat(path, name);
    return CreateDirectoryW(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

bool TonerHistoryFolder(wchar_t (&folder)[TONER_PATH_CAPACITY])
{
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0,
                                folder))) {
        folder[0] = L'\0';
        return false;
    }
    // CreateDirectoryW makes one level at a time, so the outer folder has to come first.
    return AppendFolder(folder, L"\\Velmar") && AppendFolder(folder, L"\\vq7100");
}

bool TonerHistoryPath(const wchar_t* folder, const wchar_t* printer,
                      wchar_t (&path)[TONER_PATH_CAPACITY])
{
    // Cut never between the two halves of a pair; a half without its other one is no name.
    wchar_t name[NAME_PART_UNITS + 1];
    size_t units = 0;
    for (const wchar_t* p = printer; *p != L'\0' && units < NAME_PART_UNITS; ++p) {
        // Reading p[1] stays inside the text, since *p is not the terminator. With 63 units taken,
        // a pair would make 65, so the name ends at 63.
        if (IS_HIGH_SURROGATE(*p) && IS_LOW_SURROGATE(p[1])) {
            if (units + 2 > NAME_PART_UNITS) {
                break;
            }
            name[units++] = *p++;
            name[units++] = *p;
            continue;
        }
        const bool unpaired = IS_HIGH_SURROGATE(*p) || IS_LOW_SURROGATE(*p);
        // "A?B" and "A*B" both become "A_B" here; the hash of the uncut name keeps their files
        // apart.
        name[units++] = unpaired || UnsafeInFileName(*p) ? L'_' : *p;
    }
    name[units] = L'\0';
    // A device's name would open the device: a leading "_" makes it a file's.
    const int length = _snwprintf(path, TONER_PATH_CAPACITY, L"%ls\\%ls%ls.%08x%ls", folder,
                                  IsDeviceName(name) ? L"_" : L"", name, NameHash(printer),
                                  TONER_FILE_SUFFIX);
    // _snwprintf gives a negative result when the text is too long, and exactly the capacity when
    // it fits without its terminator; both are refused.
    if (length < 0 || length >= TONER_PATH_CAPACITY) {
        path[0] = L'\0';
        return false;
    }
    return true;
}

bool ReadTonerHistory(const wchar_t* path, TonerHistory& history)
{
    // Cleared first, so that each early return below leaves an empty history.
    history.Clear();
    // Sharing deletion lets a writer move a new file over this one while it is being read.
    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return false;
    }
    LARGE_INTEGER size;
    // This bound also keeps the read below within the buffer and the size within a DWORD.
    if (!GetFileSizeEx(file.Get(), &size) || static_cast<ULONGLONG>(size.QuadPart) > TONER_HISTORY_MOST_BYTES) {
        return false;
    }
    std::unique_ptr<char[]> text(new (std::nothrow) char[TONER_HISTORY_MOST_BYTES]);
    DWORD read = 0;
    if (!text || !ReadFile(file.Get(), text.get(), static_cast<DWORD>(size.QuadPart), &read,
                           nullptr)) {
        return false;
    }
    return history.Parse(text.get(), read);
}

bool WriteTonerHistory(const wchar_t* path, const TonerHistory& history)
{
    std::unique_ptr<char[]> text(new (std::nothrow) char[TONER_HISTORY_MOST_BYTES]);
    if (!text) {
        return false;
    }
    const size_t size = history.Compose(text.get(), TONER_HISTORY_MOST_BYTES);
    // Of this process: a second monitor of the same user never writes into this one's.
    wchar_t temporary[TONER_PATH_CAPACITY + 16];
    // The 16 extra units hold a dot, up to ten digits, ".tmp" and the terminator.
    _snwprintf(temporary, TONER_PATH_CAPACITY + 16, L"%ls.%lu.tmp", path, GetCurrentProcessId());
    temporary[TONER_PATH_CAPACITY + 15] = L'\0';
    {
        // Opened without sharing, so the handle has to be closed by the end of this block or the
        // move below would fail. CREATE_ALWAYS overwrites a leftover of the same name.
        FileHandle file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            return false;
        }
        DWORD written = 0;
        const bool whole = WriteFile(file.Get(), text.get(), static_cast<DWORD>(size), &written,
                                     nullptr) &&
                           written == size && FlushFileBuffers(file.Get());
        if (!whole) {
            // The open handle would block the deletion.
            file.Reset();
            DeleteFileW(temporary);
            return false;
        }
    }
    // Reached only after the whole text was written and flushed, so the old file is never replaced
    // by a partial one.
    if (!MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary);
        return false;
    }
    return true;
}
