#pragma once

#include "metrics/MetricsProblemReport.h"

// The Application event log, as event source "Velmar Q7100 Status Monitor".
class EventLogProblemReport : public MetricsProblemReport {
public:
    void ReportUnwritable(const wchar_t* path, DWORD minutes, DWORD error) override;
};
