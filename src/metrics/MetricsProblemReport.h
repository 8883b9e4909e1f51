#pragma once

#include <windows.h>

// Where the metrics writer tells an administrator that its directory cannot be written. The
// product writes to the Application event log; tests count the reports.
class MetricsProblemReport {
public:
    // The file (or, where no path fits, the folder) has not been written for `minutes`.
    virtual void ReportUnwritable(const wchar_t* path, DWORD minutes, DWORD error) = 0;

protected:
    ~MetricsProblemReport() = default;
};
