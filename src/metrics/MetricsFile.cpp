#include "metrics/MetricsFile.h"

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
// Not ".prom": the textfile collectors read only files that end so.
constexpr wchar_t TEMPORARY_SUFFIX[] = L".tmp";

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

}  // namespace

bool ComposeMetricsFilePath(const wchar_t* directory, const wchar_t* userName,
                            wchar_t (&path)[METRICS_PATH_CAPACITY])
{
    path[0] = L'\0';
    const size_t directoryLength = wcslen(directory);
    if (directoryLength == 0) {
        return false;
    }
    const bool endsInSlash = directory[directoryLength - 1] == L'\\' ||
                             directory[directoryLength - 1] == L'/';
    const size_t length = directoryLength + (endsInSlash ? 0 : 1) + wcslen(FILE_PREFIX) +
                          wcslen(userName) + wcslen(FILE_SUFFIX);
    // The temporary file's name is longer still.
    if (length + wcslen(TEMPORARY_SUFFIX) >= METRICS_PATH_CAPACITY) {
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
    wcscat(path, FILE_SUFFIX);
    return true;
}

MetricsFile::MetricsFile(const wchar_t* directory, const wchar_t* userName,
                         const char* version, MetricsProblemReport& report)
    : m_report(report), m_pszVersion(version)
{
    ToUtf8(userName, m_szUser, sizeof m_szUser);
    m_bUsable = ComposeMetricsFilePath(directory, userName, m_szPath);
    if (m_bUsable) {
        BoundedCopy(m_szTemporaryPath, m_szPath);
        BoundedAppend(m_szTemporaryPath, TEMPORARY_SUFFIX);
    }
}

void MetricsFile::OnCycleEnd(const PrinterCycleFacts* printers, size_t count,
                             double durationSeconds)
{
    if (!m_bUsable) {
        Fail(ERROR_FILENAME_EXCED_RANGE);
        return;
    }
    std::unique_ptr<PrinterLabels[]> labels(new (std::nothrow) PrinterLabels[count == 0 ? 1 : count]);
    std::unique_ptr<PrinterSeries[]> series(new (std::nothrow) PrinterSeries[count == 0 ? 1 : count]);
    if (!labels || !series) {
        Fail(ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const PrinterCycleFacts& facts = printers[i];
        const PrinterStatusRecord& record = *facts.record;
        ToUtf8(record.szPrinterName, labels[i].printer, sizeof labels[i].printer);
        ToUtf8(record.szPortName, labels[i].port, sizeof labels[i].port);
        PrinterSeries& s = series[i];
        s = PrinterSeries{labels[i].printer, labels[i].port, PortTypeName(facts.kind),
                          facts.answered, record.byStatus, record.byValueCode, facts.attention,
                          0, 0, 0, TONER_UNKNOWN, TONER_UNKNOWN};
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
    ComposeMetricsText({m_szUser, m_pszVersion, true, durationSeconds}, series.get(), count,
                       text);
    DWORD error = ERROR_NOT_ENOUGH_MEMORY;
    if (text.Failed() || !Publish(text.Data(), text.Size(), error)) {
        Fail(error);
        return;
    }
    m_bReported = false;
}

bool MetricsFile::Publish(const char* text, size_t size, DWORD& error)
{
    {
        FileHandle file(CreateFileW(m_szTemporaryPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            error = GetLastError();
            return false;
        }
        DWORD written = 0;
        if (!WriteFile(file.Get(), text, static_cast<DWORD>(size), &written, nullptr) ||
            written != size) {
            error = GetLastError();
            file.Reset();
            DeleteFileW(m_szTemporaryPath);
            return false;
        }
    }
    if (!MoveFileExW(m_szTemporaryPath, m_szPath, MOVEFILE_REPLACE_EXISTING)) {
        error = GetLastError();
        DeleteFileW(m_szTemporaryPath);
        return false;
    }
    return true;
}

void MetricsFile::Fail(DWORD error)
{
    if (!m_bReported) {
        m_bReported = true;
        m_report.ReportUnwritable(m_szPath[0] != L'\0' ? m_szPath : L"(path too long)", error);
    }
}

void MetricsFile::OnQueryingEnded()
{
    if (m_bUsable) {
        DeleteFileW(m_szPath);
        DeleteFileW(m_szTemporaryPath);
    }
}
