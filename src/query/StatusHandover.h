#pragma once

#include <windows.h>

#include <memory>

#include "query/PrinterStatusRecord.h"

// The road of the worker's results to the monitor window. A posted message carries no pointer
// that another program could forge: the worker puts each printer's result and each cycle's
// batch here, in the order it makes them, and posts only a notice (WM_STATUS_RESULT or
// WM_UPDATE_TRAY, both parameters 0). The window takes out whatever is here at any notice,
// in that order. A notice that another program posts finds the same things here that the
// worker's own would, or nothing: it can neither point the window at memory nor make it
// handle anything twice.
//
// Shared by the worker's thread and the window's, under its own lock.
class StatusHandover {
public:
    enum class Kind { Result, Batch };

    struct Item {
        Kind kind;
        // Result: a copy of the printer's record as it was handed over, and its attention flag.
        PrinterStatusRecord record;
        int attention;
        // Batch: the cycle's records (owned by the item) and their count.
        std::unique_ptr<PrinterStatusRecord[], void (*)(PrinterStatusRecord*)> batch{
            nullptr, &ReleaseRecords};
        int count;
        // The next item in the order they were put here.
        std::unique_ptr<Item> next;
    };

    StatusHandover();
    ~StatusHandover();
    StatusHandover(const StatusHandover&) = delete;
    StatusHandover& operator=(const StatusHandover&) = delete;

    // False when memory is short: nothing was kept.
    bool PutResult(const PrinterStatusRecord& record, int attention);
    // Takes the batch over in every case; false when memory is short and it was released.
    bool PutBatch(PrinterStatusRecord* records, int count);
    // The oldest item, removed; false when there is none.
    bool Take(Item& item);
    // Drops everything: the window will never take it.
    void Clear();

private:
    class Lock;
    bool Put(std::unique_ptr<Item> item);

    SRWLOCK m_lock;
    // Oldest first; m_last is the newest, null when there is none.
    std::unique_ptr<Item> m_first;
    Item* m_last = nullptr;
};
