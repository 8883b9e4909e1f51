#include "metrics/MetricsFile.h"

#include <bcrypt.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <new>

#include "framework/BoundedCopy.h"
#include "framework/Handles.h"
#include "metrics/MetricsText.h"
#include "statusfile/StatusFile.h"
#include "toner/TonerForecastKeys.h"

namespace {

constexpr wchar_t FILE_PREFIX[] = L"vq7100_";
constexpr wchar_t FILE_SUFFIX[] = L".prom";
// Not ".prom": the textfile collectors read only files that end so. Between the file's name
// and it, a random number drawn anew for every write ("." and 16 hexadecimal digits).
constexpr wchar_t TEMPORARY_SUFFIX[] = L".tmp";
constexpr size_t TEMPORARY_NUMBER_LENGTH = 17;
// A name that is taken (by chance, or planted by another user of a shared folder) is never
// opened; another is drawn, a few times at most.
constexpr int TEMPORARY_NAME_TRIES = 4;

// The labels of one printer in UTF-8.
struct PrinterLabels {
    char printer[Utf8Capacity(PRINTER_NAME_CAPACITY)];
    char port[Utf8Capacity(PORT_NAME_CAPACITY)];
};

const char* PortTypeName(PortKind kind)
{
    switch (kind) {
    case PORT_USB: return "usb";
    case PORT_NETWORK: return "network";
    default: return "other";
    }
}

bool UnsafeInFileName(wchar_t c)
{
    return c < 0x20 || wcschr(L"\\/:*?\"<>|", c) != nullptr;
}

// Deleted now, or gone already.
bool Removed(const wchar_t* path)
{
    return DeleteFileW(path) || GetLastError() == ERROR_FILE_NOT_FOUND ||
           GetLastError() == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool ComposeMetricsFilePath(const wchar_t* directory, const wchar_t* userName, DWORD sessionId,
                            wchar_t (&path)[METRICS_PATH_CAPACITY])
{
    path[0] = L'\0';
    const size_t directoryLength = wcslen(directory);
    if (directoryLength == 0) {
        return false;
    }
    wchar_t session[16];
    swprintf(session, 16, L"_%lu", static_cast<unsigned long>(sessionId));
    const bool endsInSlash = directory[directoryLength - 1] == L'\\' ||
                             directory[directoryLength - 1] == L'/';
    const size_t length = directoryLength + (endsInSlash ? 0 : 1) + wcslen(FILE_PREFIX) +
                          wcslen(userName) + wcslen(session) + wcslen(FILE_SUFFIX);
    // The temporary file's name is longer still.
    if (length + TEMPORARY_NUMBER_LENGTH + wcslen(TEMPORARY_SUFFIX) >= METRICS_PATH_CAPACITY) {
        return false;
    }
    wcscpy(path, directory);
    if (!endsInSlash) {
        wcscat(path, L"\\");
    }
    wcscat(path, FILE_PREFIX);
    wchar_t* name = path + wcslen(path);
    wcscat(path, userName);
    for (; *name != L'\0'; ++name) {
        if (UnsafeInFileName(*name)) {
            *name = L'_';
        }
    }
    wcscat(path, session);
    wcscat(path, FILE_SUFFIX);
    return true;
}

MetricsFile::MetricsFile(ReadMetricsDirectoryFn readDirectory, const wchar_t* userName,
                         DWORD sessionId, const char* version, MetricsProblemReport& report,
                         MillisecondsFn clock)
    : m_pfnReadDirectory(readDirectory),
      m_pfnClock(clock),
      m_report(report),
      m_dwSessionId(sessionId),
      m_pszVersion(version)
{
    BoundedCopy(m_szUserName, userName);
    ToUtf8(userName, m_szUser, sizeof m_szUser);
    snprintf(m_szSession, sizeof m_szSession, "%lu", static_cast<unsigned long>(sessionId));
}

void MetricsFile::FollowDirectorySetting()
{
    wchar_t directory[METRICS_PATH_CAPACITY] = L"";
    if (!m_pfnReadDirectory(directory)) {
        directory[0] = L'\0';
    }
    if (wcscmp(directory, m_szDirectory) == 0) {
        return;
    }
    // The file in a folder no longer named would look like a monitor that stopped writing.
    if (m_bUsable) {
        LeaveFile(m_szPath);
    }
    BoundedCopy(m_szDirectory, directory);
    m_bUsable = ComposeMetricsFilePath(m_szDirectory, m_szUserName, m_dwSessionId, m_szPath);
    // Named again before its old file was gone: that file is the one written now.
    for (size_t i = 0; m_bUsable && i < m_leftCount; ++i) {
        if (_wcsicmp(m_leftFiles[i], m_szPath) == 0) {
            BoundedCopy(m_leftFiles[i], m_leftFiles[--m_leftCount]);
        }
    }
    m_bFailing = false;
    m_bReported = false;
}

void MetricsFile::OnCycleEnd(const PrinterCycleFacts* printers, size_t count,
                             double durationSeconds)
{
    FollowDirectorySetting();
    RemoveLeftFiles();
    if (m_szDirectory[0] == L'\0') {
        return;
    }
    DWORD error = ERROR_FILENAME_EXCED_RANGE;
    if (m_bUsable && Write(printers, count, durationSeconds, error)) {
        m_bFailing = false;
        m_bReported = false;
        return;
    }
    Fail(error);
}

bool MetricsFile::Write(const PrinterCycleFacts* printers, size_t count, double durationSeconds,
                        DWORD& error)
{
    error = ERROR_NOT_ENOUGH_MEMORY;
    std::unique_ptr<PrinterLabels[]> labels(new (std::nothrow) PrinterLabels[count == 0 ? 1 : count]);
    std::unique_ptr<PrinterSeries[]> series(new (std::nothrow) PrinterSeries[count == 0 ? 1 : count]);
    if (!labels || !series) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        const PrinterCycleFacts& facts = printers[i];
        const PrinterStatusRecord& record = *facts.record;
        ToUtf8(record.szPrinterName, labels[i].printer, sizeof labels[i].printer);
        ToUtf8(record.szPortName, labels[i].port, sizeof labels[i].port);
        PrinterSeries& s = series[i];
        s = PrinterSeries{labels[i].printer, labels[i].port, PortTypeName(facts.kind),
                          facts.answered, record.byStatus, record.byValueCode, facts.attention,
                          0, 0, 0, TONER_UNKNOWN, TONER_UNKNOWN, facts.lastAnswerSeconds};
        if (facts.answered) {
            s.tonerPercent = ReadStatusInt(record.szPrinterName, L"TonerRemain");
            s.tonerLowLevel = ReadStatusInt(record.szPrinterName, L"TonerLow");
            s.pageCount = ReadStatusInt(record.szPrinterName, L"PaperNum");
            TonerForecast forecast;
            ReadTonerForecast(record.szPrinterName, forecast);
            s.tonerPagesLeft = forecast.pagesLeft;
            s.tonerDaysLeft = forecast.daysLeft;
        }
    }
    TextBuffer text;
    ComposeMetricsText({m_szUser, m_szSession, m_pszVersion, true, durationSeconds},
                       series.get(), count, text);
    return !text.Failed() && Publish(text.Data(), text.Size(), error);
}

bool MetricsFile::ComposeTemporaryPath(wchar_t (&path)[METRICS_PATH_CAPACITY]) const
{
    unsigned long long number = 0;
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&number), sizeof number,
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        return false;
    }
    wchar_t suffix[TEMPORARY_NUMBER_LENGTH + sizeof TEMPORARY_SUFFIX / sizeof(wchar_t)];
    swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%016llx%ls", number, TEMPORARY_SUFFIX);
    BoundedCopy(path, m_szPath);
    BoundedAppend(path, suffix);
    return true;
}

bool MetricsFile::Publish(const char* text, size_t size, DWORD& error)
{
    wchar_t temporary[METRICS_PATH_CAPACITY];
    FileHandle file;
    for (int i = 0; i < TEMPORARY_NAME_TRIES && !file; ++i) {
        if (!ComposeTemporaryPath(temporary)) {
            error = ERROR_GEN_FAILURE;
            return false;
        }
        // Created new, never opened: a file of that name is not ours to write into.
        file.Reset(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        error = GetLastError();
        if (!file && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    if (!file) {
        return false;
    }
    DWORD written = 0;
    const bool complete =
        WriteFile(file.Get(), text, static_cast<DWORD>(size), &written, nullptr) && written == size;
    error = GetLastError();
    file.Reset();
    if (!complete || !MoveFileExW(temporary, m_szPath, MOVEFILE_REPLACE_EXISTING)) {
        error = complete ? GetLastError() : error;
        DeleteFileW(temporary);
        return false;
    }
    return true;
}

void MetricsFile::Fail(DWORD error)
{
    const ULONGLONG now = m_pfnClock();
    if (!m_bFailing) {
        m_bFailing = true;
        m_failingSince = now;
    }
    const ULONGLONG failingFor = now - m_failingSince;
    if (!m_bReported && failingFor >= METRICS_LASTING_FAILURE_MS) {
        m_bReported = true;
        m_report.ReportUnwritable(m_bUsable ? m_szPath : m_szDirectory,
                                  static_cast<DWORD>(failingFor / 60000), error);
    }
}

// A file of a folder no longer named, removed with the others left (RemoveLeftFiles).
void MetricsFile::LeaveFile(const wchar_t* path)
{
    // Full: the oldest gives way; a policy changed that often leaves no more behind.
    if (m_leftCount == METRICS_LEFT_FILES) {
        for (size_t i = 1; i < m_leftCount; ++i) {
            BoundedCopy(m_leftFiles[i - 1], m_leftFiles[i]);
        }
        --m_leftCount;
    }
    BoundedCopy(m_leftFiles[m_leftCount++], path);
}

// A file that cannot go yet (a reader holds it without letting it be deleted) stays on the
// list, to be tried again after the next cycle and at the end, until it is gone.
void MetricsFile::RemoveLeftFiles()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_leftCount; ++i) {
        if (!Removed(m_leftFiles[i])) {
            BoundedCopy(m_leftFiles[kept++], m_leftFiles[i]);
        }
    }
    m_leftCount = kept;
}

void MetricsFile::OnQueryingEnded()
{
    RemoveLeftFiles();
    if (m_bUsable) {
        DeleteFileW(m_szPath);
    }
}
