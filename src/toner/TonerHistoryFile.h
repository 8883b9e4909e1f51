#pragma once

#include <windows.h>

#include "toner/TonerHistory.h"

// Where and how the toner histories are kept: one file per printer queue in
// "<local application data>\Velmar\vq7100", which outlives a restart of the monitor and a
// logoff (the status file does not) and does not roam with the profile.

constexpr int TONER_PATH_CAPACITY = MAX_PATH;
constexpr wchar_t TONER_FILE_SUFFIX[] = L".toner";

// The folder, created when missing; false when it cannot be had.
bool TonerHistoryFolder(wchar_t (&folder)[TONER_PATH_CAPACITY]);

// "<folder>\<name>.<hash>.toner": the queue's name made safe for a file name and cut short,
// followed by a hash of the whole exact name, so that a history follows its queue's name
// and two queues never share one. False when the path does not fit.
bool TonerHistoryPath(const wchar_t* folder, const wchar_t* printer,
                      wchar_t (&path)[TONER_PATH_CAPACITY]);

// Reads a printer's history whole, readings dated later than now included: the monitor
// judges them by the readings that follow (TonerHistory::Record); a reader that only shows or
// judges the history leaves them out (TonerHistory::ForgetLaterThan). False, with the
// history empty, when the file is missing, too large or spoilt. A reader never sees a file
// half-written (WriteTonerHistory).
bool ReadTonerHistory(const wchar_t* path, TonerHistory& history);

// Replaces the file whole: the text goes to a temporary file of this process beside it,
// which is then moved over the old one, so that a crash or a second writer leaves either the
// old file or the new one. False when that failed; the old file then stays.
bool WriteTonerHistory(const wchar_t* path, const TonerHistory& history);
