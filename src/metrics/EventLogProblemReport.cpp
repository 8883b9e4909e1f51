#include "metrics/EventLogProblemReport.h"

#include <cwchar>

namespace {
constexpr wchar_t EVENT_SOURCE[] = L"Velmar Q7100 Status Monitor";
constexpr DWORD EVENT_METRICS_UNWRITABLE = 1;
constexpr size_t MESSAGE_CAPACITY = 512;
}  // namespace

void EventLogProblemReport::ReportUnwritable(const wchar_t* path, DWORD error)
{
    wchar_t message[MESSAGE_CAPACITY];
    swprintf(message, MESSAGE_CAPACITY,
             L"The printer metrics file %ls cannot be written (error %lu). The monitor goes "
             L"on without it and tries again every cycle; this is reported once until a "
             L"write succeeds.",
             path, static_cast<unsigned long>(error));
    HANDLE source = RegisterEventSourceW(nullptr, EVENT_SOURCE);
    if (source == nullptr) {
        return;
    }
    const wchar_t* strings[] = {message};
    ReportEventW(source, EVENTLOG_WARNING_TYPE, 0, EVENT_METRICS_UNWRITABLE, nullptr, 1, 0,
                 strings, nullptr);
    DeregisterEventSource(source);
}
