/*
 * Turns one printer's answer into what the probe prints. The status block is decoded and placed
 * either straight into report lines or into a NagiosFacts value; the Prometheus output, the plugin
 * line, the toner forecast and the state words work from those facts, not from the block. Facts
 * without an answer carry the offline code and zeros, so the later steps can run for a silent
 * printer too. The forecast and the words need finished facts, and must be ready before the plugin
 * line is composed.
 */
#include "probe/ProbeReport.h"

#include "framework/Handles.h"
#include "metrics/MetricsFile.h"
#include "metrics/MetricsText.h"
#include "probe/ConsoleOutput.h"
#include "product/LanguageModule.h"
#include "product/LanguageSelection.h"
#include "product/ProductVersion.h"
#include "query/PrinterState.h"
#include "query/StatusText.h"
#include "statusblock/JobOwnerText.h"
#include "toner/TonerHistoryBook.h"
#include "toner/TonerHistoryFile.h"

namespace {
// The plugin speaks English, whatever the monitor's language: monitoring systems match words.
constexpr wchar_t ENGLISH_MODULE_FILE[] = L"vq7100smenus.dll";
}  // namespace

void PrintStatusReport(const BYTE (&block)[STATUS_BUFFER_SIZE])
{
    StatusBlockFields fields;
    ReadStatusBlock(block, fields);
    // An unknown category is not placed: the monitor's record keeps its fresh 0/0 then.
    const StatusPlacement placement = PlaceStatus(fields);
    // An unplaced state prints 0 for both codes, while Report below shows the placement's own
    // value either way.
    PrintLine(L"Status=%d", placement.placed ? placement.byStatus : 0);
    PrintLine(L"ValueCode=%d", placement.placed ? placement.byValueCode : 0);
    PrintLine(L"Report=%d", placement.report);
    PrintLine(L"SleepTime=%d", fields.sleepTime);
    PrintLine(L"TonerRemain=%d", fields.tonerRemain);
    PrintLine(L"TonerLow=%d", fields.tonerLow);
    PrintLine(L"TrayWarning=%d", fields.trayWarning);
    PrintLine(L"PaperNum=%d", fields.paperNum);
    wchar_t owner[JOB_OWNER_CAPACITY];
    JobOwnerText(fields, owner);
    PrintLine(L"JobOwner=%ls", owner);
}

NagiosFacts ProbeFactsOf(const char* printer, bool answered,
                         const BYTE (&block)[STATUS_BUFFER_SIZE])
{
    // The days left start as TONER_UNKNOWN: TonerDaysLeftOf takes these facts as input, so its
    // result can only be filled in afterwards.
    NagiosFacts facts = {printer, answered, false, 0, 0, 0, 0, 0, "", TONER_UNKNOWN};
    if (!answered) {
        // As the monitor records a printer that did not answer.
        facts.statusCode = STATUS_OFFLINE;
        return facts;
    }
    StatusBlockFields fields;
    ReadStatusBlock(block, fields);
    const StatusPlacement placement = PlaceStatus(fields);
    // The flag goes along with the codes because StatusWords tests it, not the 0/0, to leave an
    // unplaced state without words.
    facts.placed = placement.placed;
    facts.statusCode = placement.placed ? placement.byStatus : 0;
    facts.valueCode = placement.placed ? placement.byValueCode : 0;
    facts.tonerPercent = fields.tonerRemain;
    facts.tonerLowLevel = fields.tonerLow;
    facts.pageCount = fields.paperNum;
    return facts;
}

int TonerDaysLeftOf(const wchar_t* queue, const NagiosFacts& facts)
{
    wchar_t folder[TONER_PATH_CAPACITY];
    wchar_t path[TONER_PATH_CAPACITY];
    TonerHistory history;
    const long long now = TonerHistoryBook::SystemClock();
    // The order matters: the history needs its memory before the read, and the path needs the
    // folder. The first step that fails ends the chain, and the queue then has no forecast.
    if (!facts.answered || !history.Allocate() || !TonerHistoryFolder(folder) ||
        !TonerHistoryPath(folder, queue, path) || !ReadTonerHistory(path, history)) {
        return TONER_UNKNOWN;
    }
    // Readings dated after now, as a clock set back leaves them, would otherwise count as newer
    // than the one made below.
    history.ForgetLaterThan(now);
    const TonerSample latest = {now, facts.tonerPercent, static_cast<int>(facts.pageCount)};
    return history.Forecast(latest, now).daysLeft;
}

void PrintPrometheusReport(const ProbeArguments& arguments, const NagiosFacts& facts)
{
    wchar_t user[USER_NAME_CAPACITY] = L"";
    DWORD size = USER_NAME_CAPACITY;
    // Without a user name the text is cut to empty, and the metrics are still printed.
    if (!GetUserNameW(user, &size)) {
        user[0] = L'\0';
    }
    char userText[Utf8Capacity(USER_NAME_CAPACITY)];
    ToUtf8(user, userText, sizeof userText);

    // The queue's jobs are not known here: only the printer's own state can need attention.
    const PrinterSeries printer = {
        facts.printer,
        facts.printer,
        arguments.usbPort != nullptr ? "usb" : "network",
        facts.answered,
        facts.statusCode,
        facts.valueCode,
        NeedsAttention(
            facts.statusCode, facts.valueCode, false,
            [](const void* context) { return static_cast<const NagiosFacts*>(context)->tonerLowLevel; },
            &facts),
        facts.tonerPercent,
        facts.tonerLowLevel,
        facts.pageCount,
        // One answer makes no forecast: the probe keeps no history.
        -1,
        -1,
        // The probe's answer is the one it prints: no series of an earlier answer's age.
        0,
    };
    TextBuffer text;
    ComposeMetricsText({userText, nullptr, PRODUCT_VERSION_TEXT, false, 0.0}, &printer, 1, text);
    WriteUtf8Output(text.Data(), text.Size());
}

int PrintNagiosReport(const NagiosFacts& facts, const NagiosThresholds& thresholds)
{
    TextBuffer text;
    ComposeNagiosLine(facts, thresholds, text);
    WriteUtf8Output(text.Data(), text.Size());
    // Judged from the same facts and thresholds as the line above, so that the exit code and the
    // text speak of one reading.
    return NagiosStateOf(facts, thresholds);
}

int PrintNagiosProblem(NagiosState state, const char* what)
{
    TextBuffer text;
    ComposeNagiosProblem(state, what, text);
    WriteUtf8Output(text.Data(), text.Size());
    return state;
}

void StatusWords(const NagiosFacts& facts, char* words, size_t capacity)
{
    // Emptied first, so that the early returns below leave an empty string; capacity must
    // therefore be at least 1.
    words[0] = '\0';
    if (!facts.placed) {
        return;
    }
    wchar_t path[MODULE_PATH_CAPACITY];
    ComposeModulePath(ENGLISH_MODULE_FILE, path);
    // Loaded as a data file, the module gives its resources without running its code.
    ModuleHandle module(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module) {
        return;
    }
    PrinterStatusRecord record = {};
    record.byStatus = facts.statusCode;
    record.byValueCode = facts.valueCode;
    // ComposeStatusText takes no module argument, so the global handle is set around the call. It
    // is cleared before the module's holder goes out of scope, and to null rather than to an
    // earlier value: call this only where no other language module is in use.
    g_hLanguageModule = module.Get();
    ComposeStatusText(record);
    g_hLanguageModule = nullptr;
    ToUtf8(record.szStatusText, words, capacity);
}
