/*
 * Turns one monitor's values and an array of printer values into metrics text, appended to the
 * caller's buffer. A table drives most of it: each entry names a metric, says which printers have
 * it and how its value is read, and one loop walks the table. The cycle duration, the per-state
 * series and the failure counts have a shape the table cannot express, so they are written
 * separately. Nothing here checks whether an append succeeded; the buffer remembers a failure, and
 * the caller has to ask it before using the text.
 */
#include "metrics/MetricsText.h"

#include "metrics/SnmpFailureCounter.h"

namespace {

struct StateName {
    PrinterState state;
    const char* name;
};
// Each printer gets one status line per entry, in this order. A state without an entry would leave
// a printer with 0 on all its lines.
const StateName kStates[] = {
    {PrinterState::Ready, "ready"},
    {PrinterState::Warning, "warning"},
    {PrinterState::Error, "error"},
    {PrinterState::Offline, "offline"},
};

// Which printers have a metric: all, those that answered in the last cycle, those that
// answered and whose value is known (not negative), or those whose value is positive.
enum class Presence { All, Answered, Known, Positive };

// One printer metric: its name, type, help text, which printers have it and their value.
struct PrinterMetric {
    const char* name;
    const char* type;
    const char* help;
    Presence presence;
    // Called once more by the presence check for Known and Positive, so it must give the same
    // value each time and change nothing.
    long long (*value)(const PrinterSeries& printer);
};
// The order here is the order in the output. The lambdas capture nothing, which lets them convert
// to the plain function pointer of the entry.
const PrinterMetric kPrinterMetrics[] = {
    {"vq7100_printer_up", "gauge",
     "1 when the printer answered the monitor's last query cycle, 0 when it could not be "
     "asked or did not answer.",
     Presence::All, [](const PrinterSeries& p) -> long long { return p.answered ? 1 : 0; }},
    {"vq7100_printer_status_code", "gauge",
     "Status class of the printer: 128 no error, 126 offline, 1, 2, 4 and 8 device "
     "conditions.",
     Presence::All, [](const PrinterSeries& p) -> long long { return p.statusCode; }},
    {"vq7100_printer_value_code", "gauge",
     "Value code of the printer's status: the state under no error, the condition under a "
     "device condition.",
     Presence::All, [](const PrinterSeries& p) -> long long { return p.valueCode; }},
    {"vq7100_printer_attention", "gauge",
     "1 when the printer needs attention (a condition during this computer's job, a paused "
     "queue, no answer while jobs wait, low toner during this computer's job), else 0.",
     Presence::All, [](const PrinterSeries& p) -> long long { return p.attention ? 1 : 0; }},
    {"vq7100_printer_toner_remaining_percent", "gauge",
     "Toner left in percent, as the printer reported it in the last cycle.", Presence::Answered,
     [](const PrinterSeries& p) -> long long { return p.tonerPercent; }},
    {"vq7100_printer_toner_low_level", "gauge",
     "The printer's toner-low level (0 to 15); any level but 0 means the printer reports "
     "its toner low.",
     Presence::Answered, [](const PrinterSeries& p) -> long long { return p.tonerLowLevel; }},
    {"vq7100_printer_pages_total", "counter",
     "Pages the printer has printed, as it counts them (its counter wraps at 65536).", Presence::Answered,
     [](const PrinterSeries& p) -> long long { return p.pageCount; }},
    {"vq7100_printer_toner_pages_left", "gauge",
     "Pages the toner is forecast to last, from the pages the printer printed per point of "
     "toner; only while a forecast is known.",
     Presence::Known, [](const PrinterSeries& p) -> long long { return p.tonerPagesLeft; }},
    {"vq7100_printer_toner_days_left", "gauge",
     "Days the toner is forecast to last at the printer's page rate of its last weeks with "
     "printing; only while a forecast is known.",
     Presence::Known, [](const PrinterSeries& p) -> long long { return p.tonerDaysLeft; }},
    {"vq7100_printer_last_answer_timestamp_seconds", "gauge",
     "When the printer last answered the monitor, in seconds since 1970; with an idle poll "
     "interval set, its other values are from that answer. Only once it has answered.",
     Presence::Positive, [](const PrinterSeries& p) -> long long { return p.lastAnswerSeconds; }},
};

// Decides whether a printer gets a sample or no line at all. A forecast of 0 days is known and
// gives a sample of 0, while -1 gives none; a last answer time of 0 gives none either.
bool HasMetric(const PrinterMetric& metric, const PrinterSeries& printer)
{
    switch (metric.presence) {
    case Presence::All: return true;
    case Presence::Answered: return printer.answered;
    case Presence::Known: return printer.answered && metric.value(printer) >= 0;
    // Does not look at `answered`: a printer that is silent in this cycle keeps the time of its
    // earlier answer.
    case Presence::Positive: return metric.value(printer) > 0;
    }
    return false;
}

constexpr char STATUS_METRIC[] = "vq7100_printer_status";
constexpr char STATUS_HELP[] =
    "1 for the kind of state the printer is in (ready, warning, error, offline), 0 for the "
    "others.";

constexpr char SNMP_FAILURES_METRIC[] = "vq7100_printer_snmp_failures_total";
constexpr char SNMP_FAILURES_HELP[] =
    "Network printer exchanges that failed for an SNMPv3 reason since the monitor started.";

// The help text goes out unescaped, so it must hold no line feed or backslash; a line feed would
// end the comment line early.
void AppendHeader(TextBuffer& out, const char* name, const char* type, const char* help)
{
    out.Append("# HELP ");
    out.Append(name);
    out.AppendChar(' ');
    out.Append(help);
    out.Append("\n# TYPE ");
    out.Append(name);
    out.AppendChar(' ');
    out.Append(type);
    out.AppendChar('\n');
}

// Only the value is escaped, so the name must already be a valid label name. Commas between labels
// are left to the caller.
void AppendLabel(TextBuffer& out, const char* name, const char* value)
{
    out.Append(name);
    out.Append("=\"");
    AppendLabelValue(out, value);
    out.AppendChar('"');
}

// The labels of the monitor whose series they are: "user" and, when known, "session".
void AppendOwnerLabels(TextBuffer& out, const MonitorSeries& monitor)
{
    AppendLabel(out, "user", monitor.user);
    if (monitor.session != nullptr) {
        out.AppendChar(',');
        AppendLabel(out, "session", monitor.session);
    }
}

// The labels of a printer's series, without the closing brace.
void AppendPrinterLabels(TextBuffer& out, const char* name, const MonitorSeries& monitor,
                         const PrinterSeries& printer)
{
    // The brace stays open so that the status series can add its own label; AppendValueLine closes
    // it.
    out.Append(name);
    out.AppendChar('{');
    AppendOwnerLabels(out, monitor);
    out.AppendChar(',');
    AppendLabel(out, "printer", printer.printer);
    out.AppendChar(',');
    AppendLabel(out, "port", printer.port);
    out.AppendChar(',');
    AppendLabel(out, "port_type", printer.portType);
}

void AppendValueLine(TextBuffer& out, long long value)
{
    out.Append("} ");
    out.AppendInteger(value);
    out.AppendChar('\n');
}

}  // namespace

void AppendLabelValue(TextBuffer& out, const char* value)
{
    // Going byte by byte is sound for UTF-8, since every byte of a multi-byte character is 0x80 or
    // above and cannot match a case here. The input a"b\c comes out as a\"b\\c.
    for (const char* p = value; *p != '\0'; ++p) {
        switch (*p) {
        case '\\': out.Append("\\\\"); break;
        case '"': out.Append("\\\""); break;
        case '\n': out.Append("\\n"); break;
        default: out.AppendChar(*p); break;
        }
    }
}

// Adds to whatever the buffer already holds. With a count of 0 the printer array is not read, and
// the printer metrics consist of their headers alone.
void ComposeMetricsText(const MonitorSeries& monitor, const PrinterSeries* printers,
                        size_t count, TextBuffer& out)
{
    AppendHeader(out, "vq7100_monitor_info", "gauge",
                 "The printer status monitor that writes these series; always 1.");
    out.Append("vq7100_monitor_info{");
    AppendOwnerLabels(out, monitor);
    out.AppendChar(',');
    AppendLabel(out, "version", monitor.version);
    AppendValueLine(out, 1);

    if (monitor.hasCycle) {
        AppendHeader(out, "vq7100_monitor_cycle_duration_seconds", "gauge",
                     "How long the monitor's last query cycle took.");
        out.Append("vq7100_monitor_cycle_duration_seconds{");
        AppendOwnerLabels(out, monitor);
        out.Append("} ");
        out.AppendDecimal(monitor.cycleSeconds);
        out.AppendChar('\n');
    }

    // Metrics are the outer loop and printers the inner one, because the format wants all samples
    // of a metric together below its header.
    for (const PrinterMetric& metric : kPrinterMetrics) {
        AppendHeader(out, metric.name, metric.type, metric.help);
        for (size_t i = 0; i < count; ++i) {
            if (!HasMetric(metric, printers[i])) {
                continue;
            }
            AppendPrinterLabels(out, metric.name, monitor, printers[i]);
            AppendValueLine(out, metric.value(printers[i]));
        }
    }

    AppendHeader(out, STATUS_METRIC, "gauge", STATUS_HELP);
    for (size_t i = 0; i < count; ++i) {
        // The state is derived from both codes and then spread over one line per kind: a printer
        // in Warning gets ready 0, warning 1, error 0 and offline 0. Writing the zeros too keeps
        // each series present when the state changes.
        const PrinterState state = PrinterStateOf(printers[i].statusCode, printers[i].valueCode);
        for (const StateName& kind : kStates) {
            AppendPrinterLabels(out, STATUS_METRIC, monitor, printers[i]);
            out.AppendChar(',');
            AppendLabel(out, "status", kind.name);
            AppendValueLine(out, kind.state == state ? 1 : 0);
        }
    }

    // The monitor's count since it started; the probe asks once and counts nothing.
    if (monitor.hasCycle) {
        AppendHeader(out, SNMP_FAILURES_METRIC, "counter", SNMP_FAILURES_HELP);
        SnmpFailureCount failures[SNMP_FAILURE_REASONS_MAX];
        // Takes a copy, so the counter's lock is not held while the text is composed. Before the
        // first failure this returns 0 and only the header is written.
        const size_t reasons = SnmpFailureCounts(failures);
        for (size_t i = 0; i < reasons; ++i) {
            out.Append(SNMP_FAILURES_METRIC);
            out.AppendChar('{');
            AppendOwnerLabels(out, monitor);
            out.AppendChar(',');
            AppendLabel(out, "reason", failures[i].reason);
            AppendValueLine(out, static_cast<long long>(failures[i].count));
        }
    }
}
