/*
 * Forwards each spooler query to its wide-character Win32 function and returns the BOOL unchanged,
 * so GetLastError still describes a failure. The methods keep no state; they fix the structure
 * level, and with it the layout of the caller's buffer.
 */
#include "query/Win32SpoolerApi.h"

BOOL Win32SpoolerApi::EnumPrinters(DWORD flags, BYTE* buffer, DWORD size, DWORD* needed,
                                   DWORD* returned)
{
    // Level 2 asks for PRINTER_INFO_2W entries.
    return ::EnumPrintersW(flags, nullptr, 2, buffer, size, needed, returned);
}

BOOL Win32SpoolerApi::EnumPorts(BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned)
{
    return ::EnumPortsW(nullptr, 2, buffer, size, needed, returned);
}

BOOL Win32SpoolerApi::OpenPrinter(const wchar_t* name, HANDLE* printer,
                                  PRINTER_DEFAULTSW* defaults)
{
    return ::OpenPrinterW(const_cast<wchar_t*>(name), printer, defaults);
}

BOOL Win32SpoolerApi::XcvData(HANDLE xcv, const wchar_t* dataName, BYTE* output,
                              DWORD outputSize, DWORD* needed, DWORD* status)
{
    // TRUE only says that the call got through; the port monitor's own result is in status.
    return ::XcvDataW(xcv, dataName, nullptr, 0, output, outputSize, needed, status);
}

BOOL Win32SpoolerApi::EnumJobs(HANDLE printer, DWORD firstJob, DWORD jobCount, BYTE* buffer,
                               DWORD size, DWORD* needed, DWORD* returned)
{
    return ::EnumJobsW(printer, firstJob, jobCount, 1, buffer, size, needed, returned);
}

BOOL Win32SpoolerApi::GetPrinterStress(HANDLE printer, BYTE* buffer, DWORD size, DWORD* needed)
{
    return ::GetPrinterW(printer, 0, buffer, size, needed);
}

BOOL Win32SpoolerApi::ClosePrinter(HANDLE printer)
{
    // Without the leading :: this would call itself.
    return ::ClosePrinter(printer);
}
