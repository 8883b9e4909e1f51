#include "probe/NagiosCheck.h"

#include "query/PrinterState.h"

namespace {

const char* const kStateNames[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};

const char* KindName(PrinterState state)
{
    switch (state) {
    case PrinterState::Ready: return "ready";
    case PrinterState::Warning: return "warning";
    case PrinterState::Error: return "error";
    default: return "offline";
    }
}

// The plugin line is one line: a line break or the performance data separator in a printer's
// address would end it early.
void AppendOneLine(TextBuffer& out, const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        out.AppendChar(*p == '\n' || *p == '\r' || *p == '|' ? ' ' : *p);
    }
}

}  // namespace

NagiosState NagiosStateOf(const NagiosFacts& facts)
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

void ComposeNagiosLine(const NagiosFacts& facts, TextBuffer& out)
{
    out.Append("VQ7100 ");
    out.Append(kStateNames[NagiosStateOf(facts)]);
    out.Append(" - ");
    if (!facts.answered) {
        out.Append("no answer from ");
        AppendOneLine(out, facts.printer);
        out.AppendChar('\n');
        return;
    }
    AppendOneLine(out, facts.printer);
    if (facts.placed) {
        out.AppendChar(' ');
        out.Append(KindName(PrinterStateOf(facts.statusCode, facts.valueCode)));
        out.Append(" (status ");
        out.AppendInteger(facts.statusCode);
        out.Append(", code ");
        out.AppendInteger(facts.valueCode);
        out.AppendChar(')');
    } else {
        out.Append(" sent a status the monitor does not know");
    }
    out.Append(" | toner=");
    out.AppendInteger(facts.tonerPercent);
    out.Append("%;;;0;100 toner_low=");
    out.AppendInteger(facts.tonerLowLevel);
    out.Append(";;;0;15 pages=");
    out.AppendInteger(facts.pageCount);
    out.Append("c\n");
}
