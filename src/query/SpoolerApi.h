#pragma once

#include <windows.h>
#include <winspool.h>

#include "framework/SeamHandle.h"

// The head of what GetPrinterW gives at level 0 (the spooler's stress counters); the
// toolchain's header does not declare that level, and only these first fields are read.
struct PrinterStressHead {
    wchar_t* pPrinterName;
    wchar_t* pServerName;
    DWORD cJobs;
    DWORD cTotalJobs;  // jobs spooled to the queue since the spooler started
};

// The worker's view of the print spooler. The calls keep the spooler's own shape (size
// query, then filling call; last error ERROR_INSUFFICIENT_BUFFER), so the cycle's handling
// of every answer is the same against the real spooler and against a test's scripted one.
class SpoolerApi {
public:
    virtual ~SpoolerApi() = default;
    // EnumPrintersW at level 2 with no name.
    virtual BOOL EnumPrinters(DWORD flags, BYTE* buffer, DWORD size, DWORD* needed,
                              DWORD* returned) = 0;
    // EnumPortsW at level 2 on the local machine.
    virtual BOOL EnumPorts(BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) = 0;
    virtual BOOL OpenPrinter(const wchar_t* name, HANDLE* printer,
                             PRINTER_DEFAULTSW* defaults) = 0;
    // XcvDataW with no input data.
    virtual BOOL XcvData(HANDLE xcv, const wchar_t* dataName, BYTE* output, DWORD outputSize,
                         DWORD* needed, DWORD* status) = 0;
    // EnumJobsW at level 1.
    virtual BOOL EnumJobs(HANDLE printer, DWORD firstJob, DWORD jobCount, BYTE* buffer,
                          DWORD size, DWORD* needed, DWORD* returned) = 0;
    // GetPrinterW at level 0.
    virtual BOOL GetPrinterStress(HANDLE printer, BYTE* buffer, DWORD size, DWORD* needed) = 0;
    virtual BOOL ClosePrinter(HANDLE printer) = 0;
};

// An open printer or port-monitor handle, closed through the same spooler view.
struct SpoolerHandleTraits {
    using Type = HANDLE;
    static HANDLE Invalid() { return nullptr; }
    static void Close(SpoolerApi& spooler, HANDLE printer) { spooler.ClosePrinter(printer); }
};
using SpoolerHandle = SeamHandle<SpoolerApi, SpoolerHandleTraits>;
