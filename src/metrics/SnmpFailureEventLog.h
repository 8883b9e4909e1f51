#pragma once

#include <windows.h>

// Reports to the Application event log that the printer `printer` at `address` could not be
// asked over SNMPv3, with the reason in words (never a passphrase: the reasons are a fixed set).
void ReportSnmpFailureToEventLog(const wchar_t* printer, const wchar_t* address,
                                 const char* reason);
