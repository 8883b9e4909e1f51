#pragma once

#include <windows.h>

#include "metrics/MetricsProblemReport.h"
#include "metrics/Utf8Text.h"
#include "query/QueryCycleObserver.h"

constexpr int METRICS_PATH_CAPACITY = MAX_PATH;
constexpr int USER_NAME_CAPACITY = 257;  // the longest user name and its terminator

// "<directory>\vq7100_<user>.prom", the user name made safe for a file name (each character
// that a file name cannot hold becomes "_"), so that every user of a machine has a file of
// their own. False when the directory is empty or the path does not fit.
bool ComposeMetricsFilePath(const wchar_t* directory, const wchar_t* userName,
                            wchar_t (&path)[METRICS_PATH_CAPACITY]);

// The printer metrics file of one user's monitor: written anew after every cycle, removed
// when querying ends. The file is replaced whole (a temporary file in the same directory,
// then renamed over it), so a reader never sees it half-written. A write that fails is
// reported once, and again only after a write has succeeded in between; it never touches the
// cycle or the status file.
class MetricsFile : public QueryCycleObserver {
public:
    MetricsFile(const wchar_t* directory, const wchar_t* userName, const char* version,
                MetricsProblemReport& report);
    MetricsFile(const MetricsFile&) = delete;
    MetricsFile& operator=(const MetricsFile&) = delete;

    void OnCycleEnd(const PrinterCycleFacts* printers, size_t count,
                    double durationSeconds) override;
    void OnQueryingEnded() override;

    const wchar_t* Path() const { return m_szPath; }

private:
    bool Publish(const char* text, size_t size, DWORD& error);
    void Fail(DWORD error);

    MetricsProblemReport& m_report;
    wchar_t m_szPath[METRICS_PATH_CAPACITY] = {};
    wchar_t m_szTemporaryPath[METRICS_PATH_CAPACITY] = {};
    bool m_bUsable = false;
    char m_szUser[Utf8Capacity(USER_NAME_CAPACITY)] = {};
    const char* m_pszVersion;
    bool m_bReported = false;
};
