#include "metrics/EventLogProblemReport.h"

#include <cwchar>

#include "metrics/EventSource.h"

namespace {
// The message of this identifier in the monitor's message table (resources/EventMessages.mc)
// takes the three texts below as its inserts %1 to %3.
constexpr DWORD EVENT_METRICS_UNWRITABLE = 1;
constexpr size_t NUMBER_CAPACITY = 16;
}  // namespace

void EventLogProblemReport::ReportUnwritable(const wchar_t* path, DWORD minutes, DWORD error)
{
    wchar_t minutesText[NUMBER_CAPACITY];
    wchar_t errorText[NUMBER_CAPACITY];
    swprintf(minutesText, NUMBER_CAPACITY, L"%lu", static_cast<unsigned long>(minutes));
    swprintf(errorText, NUMBER_CAPACITY, L"%lu", static_cast<unsigned long>(error));
    HANDLE source = RegisterEventSourceW(nullptr, EVENT_SOURCE);
    if (source == nullptr) {
        return;
    }
    const wchar_t* strings[] = {path, minutesText, errorText};
    ReportEventW(source, EVENTLOG_WARNING_TYPE, 0, EVENT_METRICS_UNWRITABLE, nullptr, 3, 0,
                 strings, nullptr);
    DeregisterEventSource(source);
}
