#pragma once

#include <windows.h>

#include <new>

#include "query/StatusCodes.h"

constexpr int PRINTER_NAME_CAPACITY = 260;
constexpr int DRIVER_NAME_CAPACITY = 260;
constexpr int PORT_NAME_CAPACITY = 64;
constexpr int STATUS_TEXT_CAPACITY = 256;
// As the status file's "JobOwner" is read: at most 63 units.
constexpr int JOB_OWNER_FIELD_CAPACITY = 64;

// What one query cycle learnt about one supported printer queue. Created zero-filled by the
// worker, posted to the monitor window, released by the window with the cycle's array.
struct PrinterStatusRecord {
    wchar_t szPrinterName[PRINTER_NAME_CAPACITY];
    wchar_t szDriverName[DRIVER_NAME_CAPACITY];
    wchar_t szPortName[PORT_NAME_CAPACITY];
    wchar_t szStatusText[STATUS_TEXT_CAPACITY];
    BYTE byStatus;
    BYTE byValueCode;
    // What the decoder of the printer's answer in this cycle wrote as "JobOwner", "TonerLow" and
    // "TonerStatusChange"; set only when bDecoded is. The window decides on these rather than
    // on the file, which another program may keep busy.
    bool bDecoded;
    wchar_t szJobOwner[JOB_OWNER_FIELD_CAPACITY];
    BYTE byTonerLow;
    BYTE byTonerStatusChange;
};

// Sets the "cannot be asked / did not answer" status, which always carries value code 0.
inline void SetOffline(PrinterStatusRecord& record)
{
    record.byStatus = STATUS_OFFLINE;
    record.byValueCode = 0;
}

// A cycle's records are one zero-filled array; the worker creates it and the monitor window
// releases it with the matching call. Null when memory is short.
inline PrinterStatusRecord* CreateRecords(size_t count)
{
    return new (std::nothrow) PrinterStatusRecord[count == 0 ? 1 : count]();
}
inline void ReleaseRecords(PrinterStatusRecord* records)
{
    delete[] records;
}
