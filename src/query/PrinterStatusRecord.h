#pragma once

#include <windows.h>

#include <new>

// Status classes (byStatus). Classes 1, 2, 4 and 8 are device conditions: the class is the
// value of the first clear condition flag of the printer's answer.
constexpr BYTE STATUS_CONDITION_1 = 1;
constexpr BYTE STATUS_CONDITION_2 = 2;
constexpr BYTE STATUS_CONDITION_4 = 4;
constexpr BYTE STATUS_CONDITION_8 = 8;
constexpr BYTE STATUS_OFFLINE = 126;
constexpr BYTE STATUS_NO_ERROR = 128;

// Value codes (byValueCode) under STATUS_NO_ERROR. 135 never occurs.
constexpr BYTE CODE_READY = 128;
constexpr BYTE CODE_PAUSED = 129;
constexpr BYTE CODE_WARMING_UP = 130;
constexpr BYTE CODE_SLEEP = 131;
constexpr BYTE CODE_TONER_LOW = 132;
constexpr BYTE CODE_BUSY = 133;
constexpr BYTE CODE_PRINTING = 134;
constexpr BYTE CODE_CANCELLING = 136;

constexpr int PRINTER_NAME_CAPACITY = 260;
constexpr int DRIVER_NAME_CAPACITY = 260;
constexpr int PORT_NAME_CAPACITY = 64;
constexpr int STATUS_TEXT_CAPACITY = 256;

// What one query cycle learnt about one supported printer queue. Created zero-filled by the
// worker, posted to the monitor window, released by the window with the cycle's array.
struct PrinterStatusRecord {
    wchar_t szPrinterName[PRINTER_NAME_CAPACITY];
    wchar_t szDriverName[DRIVER_NAME_CAPACITY];
    wchar_t szPortName[PORT_NAME_CAPACITY];
    wchar_t szStatusText[STATUS_TEXT_CAPACITY];
    BYTE byStatus;
    BYTE byValueCode;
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
