/*
 * Implements the SpoolerApi interface with calls to the Windows spooler. A handle from OpenPrinter
 * serves the job, stress and Xcv queries and goes back through ClosePrinter.
 */
#pragma once

#include "query/SpoolerApi.h"

// The spooler view over the real print spooler.
class Win32SpoolerApi : public SpoolerApi {
public:
    // A buffer that is too small fails the call and puts the required size into needed.
    BOOL EnumPrinters(DWORD flags, BYTE* buffer, DWORD size, DWORD* needed,
                      DWORD* returned) override;
    BOOL EnumPorts(BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) override;
    BOOL OpenPrinter(const wchar_t* name, HANDLE* printer, PRINTER_DEFAULTSW* defaults) override;
    BOOL XcvData(HANDLE xcv, const wchar_t* dataName, BYTE* output, DWORD outputSize,
                 DWORD* needed, DWORD* status) override;
    BOOL EnumJobs(HANDLE printer, DWORD firstJob, DWORD jobCount, BYTE* buffer, DWORD size,
                  DWORD* needed, DWORD* returned) override;
    BOOL GetPrinterStress(HANDLE printer, BYTE* buffer, DWORD size, DWORD* needed) override;
    BOOL ClosePrinter(HANDLE printer) override;
};
