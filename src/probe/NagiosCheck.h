#pragma once

#include "metrics/TextBuffer.h"
#include "probe/PluginRange.h"
#include "toner/TonerEstimate.h"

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
    const char* statusWords;  // UTF-8: the state in words ("Paper jam"); empty: not known
    int tonerDaysLeft;        // the toner forecast's days left; TONER_UNKNOWN: no forecast
    // UTF-8: without an answer, why the printer's reply was none ("error status 2
    // (noSuchName)"); null or empty: nothing came from the printer.
    const char* wrongReply = nullptr;
};

// The thresholds of one plugin run, each pair on one measured value of the printer: -w and -c
// on the toner level, and "-w days=RANGE" on the days of toner left by the forecast. Another
// measured value gets a pair here, its line in the table of measured values (NagiosCheck.cpp)
// and its options; the state and line follow from those.
struct NagiosThresholds {
    PluginThresholds toner;
    PluginThresholds days;
};

// Ready is OK, a warning state (paused, toner low) WARNING, a device condition or no answer
// CRITICAL, an unknown category UNKNOWN; a measured value beyond its critical range makes it
// at least CRITICAL, beyond its warning range at least WARNING. A value that is not known (no
// forecast yet) raises nothing and has no performance data.
NagiosState NagiosStateOf(const NagiosFacts& facts, const NagiosThresholds& thresholds);

// "VQ7100 <STATE> - <printer>: <state in words> (status S, code C)[, <value beyond its range>]
// | toner=61%;W;C;0;100 [toner_days_left=40;W;C;0;] toner_low=4;;;0;15 pages=10000c" and a
// line feed; ", no toner forecast" where days thresholds were given but no forecast is known.
// Without an answer "no answer from <printer>", or "wrong reply from <printer>: <why>" when
// the printer replied with something else, without performance data.
void ComposeNagiosLine(const NagiosFacts& facts, const NagiosThresholds& thresholds,
                       TextBuffer& out);

// A one-line plugin answer without a printer's state: "VQ7100 <STATE> - <text>" and a line feed.
void ComposeNagiosProblem(NagiosState state, const char* text, TextBuffer& out);
