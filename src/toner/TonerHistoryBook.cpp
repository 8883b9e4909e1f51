/*
 * Turns each toner and page reading into a forecast, keeping one in-memory history per printer. A
 * printer's first reading loads its history from the folder; each reading after that goes through
 * Record, is written back if the history changed, and ends in Forecast. With an empty folder name
 * the histories live in memory only. Sweep, at most once a day by the book's clock, deletes files
 * of queues no longer seen. Code deeper in a call chain reaches the book through a per-thread
 * pointer that a scope object sets and restores.
 */
#include "toner/TonerHistoryBook.h"

#include <cwchar>
#include <new>

#include "framework/BoundedCopy.h"
#include "framework/FindHandle.h"
#include "framework/Handles.h"

namespace {

thread_local TonerHistoryBook* t_current = nullptr;

constexpr long long SECONDS_PER_DAY = 86400;
// FILETIME of 1970-01-01, in 100 ns steps.
constexpr long long UNIX_EPOCH_FILETIME = 116444736000000000LL;
constexpr long long FILETIME_PER_SECOND = 10000000;

long long SecondsOf(const FILETIME& time)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    const long long ticks =
        static_cast<long long>(static_cast<ULONGLONG>(time.dwHighDateTime) << 32 |
                               time.dwLowDateTime);
    return (ticks - UNIX_EPOCH_FILETIME) / FILETIME_PER_SECOND;
}

FILETIME FileTimeOf(long long seconds)
{
    const ULONGLONG ticks =
        static_cast<ULONGLONG>(seconds * FILETIME_PER_SECOND + UNIX_EPOCH_FILETIME);
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Marks a queue's file as seen now, without touching its content.
void MarkSeen(const wchar_t* path, long long now)
{
    // OPEN_EXISTING keeps a queue without a history from getting an empty file, and the full
    // sharing lets others read, replace or delete the file meanwhile.
    FileHandle file(CreateFileW(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    const FILETIME seen = FileTimeOf(now);
    if (file) {
        SetFileTime(file.Get(), nullptr, nullptr, &seen);
    }
}

}  // namespace

long long TonerHistoryBook::SystemClock()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return SecondsOf(now);
}

TonerHistoryBook::TonerHistoryBook(const wchar_t* folder, Clock clock) : m_clock(clock)
{
    BoundedCopy(m_szFolder, folder);
}

// Scopes may nest: each remembers the book it displaced, so they must end in reverse order, on the
// thread that began them, and before their book is destroyed.
TonerHistoryBook::ForThisThread::ForThisThread(TonerHistoryBook* book) : m_previous(t_current)
{
    t_current = book;
}

TonerHistoryBook::ForThisThread::~ForThisThread()
{
    t_current = m_previous;
}

TonerHistoryBook* TonerHistoryBook::Current()
{
    return t_current;
}

TonerForecast TonerHistoryBook::Observe(const wchar_t* printer, int toner, int pages)
{
    Entry* entry = Find(printer);
    if (entry == nullptr) {
        entry = Add(printer);
        if (entry == nullptr) {
            return {TONER_UNKNOWN, TONER_UNKNOWN};
        }
    }
    const long long now = m_clock();
    // One clock value serves the reading and the forecast, so no time passes between them.
    const TonerSample reading = {now, toner, pages};
    // A file that cannot be written now is written with the next reading kept.
    if (entry->history.Record(reading) && entry->path[0] != L'\0') {
        WriteTonerHistory(entry->path, entry->history);
    }
    return entry->history.Forecast(reading, now);
}

TonerHistoryBook::Entry* TonerHistoryBook::Find(const wchar_t* printer) const
{
    for (size_t i = 0; i < m_count; ++i) {
        if (wcscmp(m_entries[i]->printer, printer) == 0) {
            return m_entries[i].get();
        }
    }
    return nullptr;
}

// Null when the book is full or memory is short: that printer then has no forecast.
TonerHistoryBook::Entry* TonerHistoryBook::Add(const wchar_t* printer)
{
    // A name cut to fit would never match in Find, so every reading would add another entry.
    if (m_count == MAX_PRINTERS || wcslen(printer) >= PRINTER_UNITS) {
        return nullptr;
    }
    if (!m_entries) {
        m_entries.reset(new (std::nothrow) std::unique_ptr<Entry>[MAX_PRINTERS]);
        if (!m_entries) {
            return nullptr;
        }
    }
    std::unique_ptr<Entry> entry(new (std::nothrow) Entry);
    if (!entry || !entry->history.Allocate()) {
        return nullptr;
    }
    BoundedCopy(entry->printer, printer);
    if (m_szFolder[0] == L'\0' || !TonerHistoryPath(m_szFolder, printer, entry->path)) {
        entry->path[0] = L'\0';
    } else {
        // A missing or spoilt file starts the history afresh; the first reading replaces it.
        // Readings dated later than now stay: the clock may be the one that is wrong.
        ReadTonerHistory(entry->path, entry->history);
    }
    // The count grows only here, so a failed attempt leaves the book unchanged and the next
    // reading tries again.
    m_entries[m_count] = std::move(entry);
    return m_entries[m_count++].get();
}

void TonerHistoryBook::Sweep(const wchar_t* const* printers, size_t count)
{
    const long long now = m_clock();
    if (m_szFolder[0] == L'\0' || now < m_nextSweep) {
        return;
    }
    // Set before the work, so a sweep that fails also waits a day.
    m_nextSweep = now + SECONDS_PER_DAY;

    // Marking comes before the search: a listed queue that has been silent for months gets a fresh
    // write time and survives the deletion below.
    for (size_t i = 0; i < count; ++i) {
        wchar_t path[TONER_PATH_CAPACITY];
        if (TonerHistoryPath(m_szFolder, printers[i], path)) {
            MarkSeen(path, now);
        }
    }
    wchar_t pattern[TONER_PATH_CAPACITY];
    if (_snwprintf(pattern, TONER_PATH_CAPACITY, L"%ls\\*%ls*", m_szFolder, TONER_FILE_SUFFIX) <
        0) {
        return;
    }
    pattern[TONER_PATH_CAPACITY - 1] = L'\0';
    WIN32_FIND_DATAW found;
    const FindHandle search(FindFirstFileW(pattern, &found));
    if (!search) {
        return;
    }
    do {
        // A history file, or a temporary one that a crash left behind.
        const long long unseen = now - SecondsOf(found.ftLastWriteTime);
        const bool temporary = wcsstr(found.cFileName, L".tmp") != nullptr;
        // A temporary file goes once 86400 seconds old, while one of 86399 stays, as it may still
        // be in use. A write time ahead of the clock gives a negative age, which keeps the file.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
            unseen < (temporary ? SECONDS_PER_DAY : TONER_UNSEEN_DAYS * SECONDS_PER_DAY)) {
            continue;
        }
        wchar_t path[TONER_PATH_CAPACITY];
        if (_snwprintf(path, TONER_PATH_CAPACITY, L"%ls\\%ls", m_szFolder, found.cFileName) > 0) {
            path[TONER_PATH_CAPACITY - 1] = L'\0';
            DeleteFileW(path);
        }
    } while (FindNextFileW(search.Get(), &found));
}
