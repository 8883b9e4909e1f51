#include "probe/NagiosCheck.h"

#include "query/PrinterState.h"

namespace {

const char* const kStateNames[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};
// How bad each state is, by its number: CRITICAL outweighs UNKNOWN.
const int kStateWeight[] = {0, 1, 3, 2};

NagiosState Worse(NagiosState a, NagiosState b)
{
    return kStateWeight[a] >= kStateWeight[b] ? a : b;
}

const char* KindName(PrinterState state)
{
    switch (state) {
    case PrinterState::Ready: return "ready";
    case PrinterState::Warning: return "warning";
    case PrinterState::Error: return "error";
    default: return "offline";
    }
}

// A value of the printer that thresholds can be set on, and how it shows in the line.
struct MeasuredValue {
    const char* label;  // of the performance data
    const char* words;  // of the status line
    const char* unit;
    const char* limits;  // the least and greatest value, for the performance data
    int (*value)(const NagiosFacts& facts);  // TONER_UNKNOWN: not known
    PluginThresholds NagiosThresholds::*thresholds;
};

const MeasuredValue kMeasured[] = {
    {"toner", "toner level", "%", "0;100",
     [](const NagiosFacts& facts) { return facts.tonerPercent; }, &NagiosThresholds::toner},
    {"toner_days_left", "toner days left", "", "0;",
     [](const NagiosFacts& facts) { return facts.tonerDaysLeft; }, &NagiosThresholds::days},
};

bool Known(const MeasuredValue& measured, const NagiosFacts& facts)
{
    // A toner level is never negative: only the forecast can be not known.
    return measured.value(facts) != TONER_UNKNOWN;
}

// The state a measured value gives by its thresholds; `range` the range it broke, if any.
NagiosState MeasuredState(const MeasuredValue& measured, const NagiosFacts& facts,
                          const NagiosThresholds& thresholds, const PluginRange*& range)
{
    const PluginThresholds& pair = thresholds.*measured.thresholds;
    const int value = measured.value(facts);
    range = nullptr;
    if (!Known(measured, facts)) {
        return NAGIOS_OK;
    }
    if (RangeAlerts(pair.critical, value)) {
        range = &pair.critical;
        return NAGIOS_CRITICAL;
    }
    if (RangeAlerts(pair.warning, value)) {
        range = &pair.warning;
        return NAGIOS_WARNING;
    }
    return NAGIOS_OK;
}

NagiosState PrinterNagiosState(const NagiosFacts& facts)
{
    if (!facts.answered) {
        return NAGIOS_CRITICAL;
    }
    if (!facts.placed) {
        return NAGIOS_UNKNOWN;
    }
    switch (PrinterStateOf(facts.statusCode, facts.valueCode)) {
    case PrinterState::Ready: return NAGIOS_OK;
    case PrinterState::Warning: return NAGIOS_WARNING;
    case PrinterState::Error: return NAGIOS_CRITICAL;
    default: return NAGIOS_UNKNOWN;
    }
}

// The plugin line is one line: a line break or the performance data separator in a printer's
// address or a text would end it early.
void AppendOneLine(TextBuffer& out, const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        out.AppendChar(*p == '\n' || *p == '\r' || *p == '|' ? ' ' : *p);
    }
}

void AppendStateHead(TextBuffer& out, NagiosState state)
{
    out.Append("VQ7100 ");
    out.Append(kStateNames[state]);
    out.Append(" - ");
}

}  // namespace

NagiosState NagiosStateOf(const NagiosFacts& facts, const NagiosThresholds& thresholds)
{
    NagiosState state = PrinterNagiosState(facts);
    if (!facts.answered) {
        return state;
    }
    for (const MeasuredValue& measured : kMeasured) {
        const PluginRange* range = nullptr;
        state = Worse(state, MeasuredState(measured, facts, thresholds, range));
    }
    return state;
}

void ComposeNagiosLine(const NagiosFacts& facts, const NagiosThresholds& thresholds,
                       TextBuffer& out)
{
    AppendStateHead(out, NagiosStateOf(facts, thresholds));
    if (!facts.answered) {
        // A printer that replied wrongly sends IT to its settings, not to the network.
        const bool wrong = facts.wrongReply != nullptr && facts.wrongReply[0] != '\0';
        out.Append(wrong ? "wrong reply from " : "no answer from ");
        AppendOneLine(out, facts.printer);
        if (wrong) {
            out.Append(": ");
            AppendOneLine(out, facts.wrongReply);
        }
        out.AppendChar('\n');
        return;
    }
    AppendOneLine(out, facts.printer);
    if (facts.placed) {
        out.Append(": ");
        const bool hasWords = facts.statusWords != nullptr && facts.statusWords[0] != '\0';
        AppendOneLine(out, hasWords ? facts.statusWords
                                    : KindName(PrinterStateOf(facts.statusCode, facts.valueCode)));
        out.Append(" (status ");
        out.AppendInteger(facts.statusCode);
        out.Append(", code ");
        out.AppendInteger(facts.valueCode);
        out.AppendChar(')');
    } else {
        out.Append(" sent a status the monitor does not know");
    }
    for (const MeasuredValue& measured : kMeasured) {
        const PluginRange* range = nullptr;
        const NagiosState state = MeasuredState(measured, facts, thresholds, range);
        if (range != nullptr) {
            out.Append(", ");
            out.Append(measured.words);
            out.AppendChar(' ');
            out.AppendInteger(measured.value(facts));
            out.Append(measured.unit);
            out.Append(state == NAGIOS_CRITICAL ? " (critical " : " (warning ");
            AppendOneLine(out, range->text);
            out.AppendChar(')');
        }
    }
    const PluginThresholds& days = thresholds.days;
    if ((days.warning.given || days.critical.given) && facts.tonerDaysLeft == TONER_UNKNOWN) {
        out.Append(", no toner forecast");
    }
    out.Append(" |");
    for (const MeasuredValue& measured : kMeasured) {
        const PluginThresholds& pair = thresholds.*measured.thresholds;
        if (!Known(measured, facts)) {
            continue;
        }
        out.AppendChar(' ');
        out.Append(measured.label);
        out.AppendChar('=');
        out.AppendInteger(measured.value(facts));
        out.Append(measured.unit);
        out.AppendChar(';');
        AppendOneLine(out, pair.warning.text);
        out.AppendChar(';');
        AppendOneLine(out, pair.critical.text);
        out.AppendChar(';');
        out.Append(measured.limits);
    }
    out.Append(" toner_low=");
    out.AppendInteger(facts.tonerLowLevel);
    out.Append(";;;0;15 pages=");
    out.AppendInteger(facts.pageCount);
    out.Append("c\n");
}

void ComposeNagiosProblem(NagiosState state, const char* text, TextBuffer& out)
{
    AppendStateHead(out, state);
    AppendOneLine(out, text);
    out.AppendChar('\n');
}
