#pragma once

#include "metrics/TextBuffer.h"

// The probe as a monitoring plugin (Nagios, Icinga): one status line with performance data
// and the plugin exit code. Pure formatting, with no platform header.
enum NagiosState : int { NAGIOS_OK = 0, NAGIOS_WARNING = 1, NAGIOS_CRITICAL = 2, NAGIOS_UNKNOWN = 3 };

// What the probe learnt; the toner and page values mean something only when answered.
struct NagiosFacts {
    const char* printer;  // UTF-8: the address or port asked
    bool answered;
    bool placed;          // false: the printer sent a status category the system does not know
    unsigned char statusCode;
    unsigned char valueCode;
    int tonerPercent;
    int tonerLowLevel;
    long long pageCount;
};

// Ready is OK, a warning state (paused, toner low) WARNING, a device condition or no answer
// CRITICAL, an unknown category UNKNOWN.
NagiosState NagiosStateOf(const NagiosFacts& facts);

// "VQ7100 <STATE> - <what> | toner=61%;;;0;100 toner_low=4;;;0;15 pages=10000c" and a line
// feed; without performance data when the printer did not answer.
void ComposeNagiosLine(const NagiosFacts& facts, TextBuffer& out);
