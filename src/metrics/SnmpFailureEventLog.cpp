#include "metrics/SnmpFailureEventLog.h"

#include "metrics/EventSource.h"

namespace {
// The message of this identifier in the monitor's message table takes the printer, its
// address and the reason as its inserts %1 to %3.
constexpr DWORD EVENT_SNMPV3_FAILURE = 2;
constexpr int REASON_CAPACITY = 64;
}  // namespace

void ReportSnmpFailureToEventLog(const wchar_t* printer, const wchar_t* address,
                                 const char* reason)
{
    wchar_t reasonText[REASON_CAPACITY] = {};
    if (MultiByteToWideChar(CP_UTF8, 0, reason, -1, reasonText, REASON_CAPACITY) == 0) {
        reasonText[0] = L'\0';
    }
    HANDLE source = RegisterEventSourceW(nullptr, EVENT_SOURCE);
    if (source == nullptr) {
        return;
    }
    const wchar_t* strings[] = {printer, address, reasonText};
    ReportEventW(source, EVENTLOG_WARNING_TYPE, 0, EVENT_SNMPV3_FAILURE, nullptr, 3, 0, strings,
                 nullptr);
    DeregisterEventSource(source);
}
