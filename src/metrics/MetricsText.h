#pragma once

#include <cstddef>

#include "metrics/TextBuffer.h"
#include "query/PrinterState.h"

// The printer metrics in the Prometheus text exposition format, as the node exporter's and
// windows_exporter's textfile collectors and promtool read it: UTF-8 without a byte-order
// mark, plain line feeds, a HELP and a TYPE line before the samples of every metric, label
// values escaped. Pure formatting over UTF-8 text, with no platform header.

// One printer's series. Texts are UTF-8 and may hold any character.
struct PrinterSeries {
    const char* printer;   // the queue's name
    const char* port;      // the port name, for a network printer its address
    const char* portType;  // "usb", "network" or "other"
    bool answered;
    unsigned char statusCode;
    unsigned char valueCode;
    bool attention;
    // Toner and page count come from the printer's answer: only an answer of this cycle
    // gives them, so a printer that did not answer has none rather than stale ones.
    int tonerPercent;
    int tonerLowLevel;
    long long pageCount;
    // The toner forecast, for a printer that answered; negative while not known, and then
    // the printer has no such series.
    int tonerPagesLeft;
    int tonerDaysLeft;
    // When the printer last answered, in seconds since 1970, UTC; 0: never, and then the
    // printer has no such series. With an idle poll interval a printer's values may come from
    // an answer of an earlier cycle: this tells how old they are.
    long long lastAnswerSeconds;
};

// The monitor's own series.
struct MonitorSeries {
    const char* user;     // the user whose monitor this is; a label of every series
    // The logon session the monitor runs in, a label of every series after "user" (one user
    // may run a monitor in several sessions at once); null: no such label (the probe).
    const char* session;
    const char* version;  // the product version
    bool hasCycle;        // false: no cycle duration series (the probe asks no cycle)
    double cycleSeconds;
};

// Appends value with backslash, double quote and line feed escaped as a label value.
void AppendLabelValue(TextBuffer& out, const char* value);

// Appends the whole metrics text: the monitor's series and every printer's.
void ComposeMetricsText(const MonitorSeries& monitor, const PrinterSeries* printers,
                        size_t count, TextBuffer& out);
