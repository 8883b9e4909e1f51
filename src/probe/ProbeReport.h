#pragma once

#include <windows.h>

#include "probe/NagiosCheck.h"
#include "probe/ProbeArguments.h"
#include "statusblock/StatusBlock.h"

// Prints what a status block says, one "Key=value" line each: where the monitor would place
// the printer (Status, ValueCode, Report), then the details the monitor keeps in the status
// file. Writes nothing anywhere else.
void PrintStatusReport(const BYTE (&block)[STATUS_BUFFER_SIZE]);

// What the probe learnt about the printer it asked (printer: its address or port in UTF-8);
// the block is read only when the printer answered.
NagiosFacts ProbeFactsOf(const char* printer, bool answered,
                         const BYTE (&block)[STATUS_BUFFER_SIZE]);

// The days of toner left by the history that the monitor keeps of the queue for this user,
// with the printer's answer as its newest reading; TONER_UNKNOWN without an answer, a history
// or a forecast. Reads the history only.
int TonerDaysLeftOf(const wchar_t* queue, const NagiosFacts& facts);

// Prints the printer's metrics as the monitor writes them for a printer, and the monitor's
// version, in the Prometheus text format; the printer label is the address or port asked.
void PrintPrometheusReport(const ProbeArguments& arguments, const NagiosFacts& facts);

// Prints the plugin status line; returns the plugin exit code.
int PrintNagiosReport(const NagiosFacts& facts, const NagiosThresholds& thresholds);

// Prints a plugin line that tells a problem other than the printer's state; returns `state`.
int PrintNagiosProblem(NagiosState state, const char* what);

// The printer's state in English words, as the monitor's list would show it ("Paper jam"), in
// UTF-8; empty when the state is not placed or the English module is not beside the program.
void StatusWords(const NagiosFacts& facts, char* words, size_t capacity);
