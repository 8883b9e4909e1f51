#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>

#include "toner/TonerHistory.h"
#include "toner/TonerHistoryFile.h"

// The worker's toner histories: one per printer queue it has seen in this run, read from its
// file at the first answer and written back only when a reading was kept, so that a cycle in
// which nothing changed writes nothing. A history file whose queue has not been seen for
// TONER_UNSEEN_DAYS is removed.
//
// While a book is in use on a thread (ForThisThread), the status decoder on that thread
// hands it every answer and writes the forecast it gives into the status file.
class TonerHistoryBook {
public:
    // Seconds since 1970, UTC; the system clock unless a test sets one.
    using Clock = long long (*)();
    static long long SystemClock();

    TonerHistoryBook(const wchar_t* folder, Clock clock = &SystemClock);
    TonerHistoryBook(const TonerHistoryBook&) = delete;
    TonerHistoryBook& operator=(const TonerHistoryBook&) = delete;

    class ForThisThread {
    public:
        explicit ForThisThread(TonerHistoryBook* book);
        ~ForThisThread();
        ForThisThread(const ForThisThread&) = delete;
        ForThisThread& operator=(const ForThisThread&) = delete;

    private:
        TonerHistoryBook* m_previous;
    };
    static TonerHistoryBook* Current();

    // One answer of the printer: keeps the reading when it tells something new (and writes
    // the file then); the forecast with it.
    TonerForecast Observe(const wchar_t* printer, int toner, int pages);

    // After a cycle that listed the queues, with their names: once a day, the files of the
    // queues listed are marked as seen, and those of queues unseen for weeks are removed.
    void Sweep(const wchar_t* const* printers, size_t count);

private:
    static constexpr size_t MAX_PRINTERS = 1024;
    // A queue name's capacity, as the worker's records hold it.
    static constexpr size_t PRINTER_UNITS = 260;

    struct Entry {
        wchar_t printer[PRINTER_UNITS];
        wchar_t path[TONER_PATH_CAPACITY];
        TonerHistory history;
    };
    Entry* Find(const wchar_t* printer) const;
    Entry* Add(const wchar_t* printer);

    wchar_t m_szFolder[TONER_PATH_CAPACITY] = {};
    Clock m_clock;
    std::unique_ptr<std::unique_ptr<Entry>[]> m_entries;
    size_t m_count = 0;
    long long m_nextSweep = 0;
};

constexpr int TONER_UNSEEN_DAYS = 42;
