#pragma once

#include <windows.h>

#include "metrics/MetricsProblemReport.h"
#include "metrics/Utf8Text.h"
#include "query/QueryCycleObserver.h"

constexpr int METRICS_PATH_CAPACITY = MAX_PATH;
constexpr int USER_NAME_CAPACITY = 257;  // the longest user name and its terminator

// How long the writes must have failed before an administrator is told. A reader that holds
// the file for a moment (a collector that opens it without FILE_SHARE_DELETE) makes the
// replace fail until it lets go: that is no problem, the next cycle writes again.
constexpr ULONGLONG METRICS_LASTING_FAILURE_MS = 5 * 60 * 1000;

// Where the metrics go: the folder of the settings and policies, read anew for every cycle so
// that a changed policy counts from the next cycle; false (no metrics) when none is set.
using ReadMetricsDirectoryFn = bool (*)(wchar_t (&directory)[METRICS_PATH_CAPACITY]);
// Milliseconds since some start: GetTickCount64, or a test's clock.
using MillisecondsFn = ULONGLONG(WINAPI*)();

// "<directory>\vq7100_<user>_<session>.prom", the user name made safe for a file name (each
// character that a file name cannot hold becomes "_"): every monitor of a machine, one per
// user and logon session, has a file of its own. False when the directory is empty or the
// path does not fit.
bool ComposeMetricsFilePath(const wchar_t* directory, const wchar_t* userName, DWORD sessionId,
                            wchar_t (&path)[METRICS_PATH_CAPACITY]);

// The printer metrics file of one monitor: written anew after every cycle into the folder
// that the settings name at that moment (a file in a folder no longer named is removed), and
// removed when querying ends; a file that a reader holds then is tried again after every
// cycle and at the end until it is gone. The file is replaced whole (a temporary file in the
// same directory, of a random name and created new, then renamed over it), so a reader never
// sees it half-written and no other user of a shared folder can plant the temporary file. Writes that keep
// failing for METRICS_LASTING_FAILURE_MS are reported once, and again only after a write has
// succeeded in between; they never touch the cycle or the status file.
class MetricsFile : public QueryCycleObserver {
public:
    MetricsFile(ReadMetricsDirectoryFn readDirectory, const wchar_t* userName, DWORD sessionId,
                const char* version, MetricsProblemReport& report,
                MillisecondsFn clock = &GetTickCount64);
    MetricsFile(const MetricsFile&) = delete;
    MetricsFile& operator=(const MetricsFile&) = delete;

    void OnCycleEnd(const PrinterCycleFacts* printers, size_t count,
                    double durationSeconds) override;
    void OnQueryingEnded() override;

    const wchar_t* Path() const { return m_szPath; }

private:
    static constexpr size_t METRICS_LEFT_FILES = 8;

    void FollowDirectorySetting();
    void LeaveFile(const wchar_t* path);
    void RemoveLeftFiles();
    bool ComposeTemporaryPath(wchar_t (&path)[METRICS_PATH_CAPACITY]) const;
    bool Write(const PrinterCycleFacts* printers, size_t count, double durationSeconds,
               DWORD& error);
    bool Publish(const char* text, size_t size, DWORD& error);
    void Fail(DWORD error);

    ReadMetricsDirectoryFn m_pfnReadDirectory;
    MillisecondsFn m_pfnClock;
    MetricsProblemReport& m_report;
    wchar_t m_szUserName[USER_NAME_CAPACITY] = {};
    DWORD m_dwSessionId;
    wchar_t m_szDirectory[METRICS_PATH_CAPACITY] = {};
    wchar_t m_szPath[METRICS_PATH_CAPACITY] = {};
    // Files of folders no longer named that could not be removed yet.
    wchar_t m_leftFiles[METRICS_LEFT_FILES][METRICS_PATH_CAPACITY] = {};
    size_t m_leftCount = 0;
    bool m_bUsable = false;
    char m_szUser[Utf8Capacity(USER_NAME_CAPACITY)] = {};
    char m_szSession[16] = {};
    const char* m_pszVersion;
    bool m_bFailing = false;
    ULONGLONG m_failingSince = 0;
    bool m_bReported = false;
};
