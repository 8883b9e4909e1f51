#pragma once

#include <windows.h>

#include "query/PrinterState.h"
#include "query/PrinterStatusRecord.h"
#include "statusfile/StatusFile.h"
#include "toner/TonerEstimate.h"

// How the toner gauge is drawn.
enum class TonerLook { Normal, Low, Empty, Unknown };

// What the status dialog shows for one printer, read afresh from the status file.
//
// Toner: "TonerRemain" is read as the percentage of toner left, so the gauge is filled to
// that share of its length. A value above 100 is no percentage: the printer reports no level
// (255), and the level reads as not known, as the toner history leaves it out. "TonerLow" is the
// printer's own toner-low level (0 to 15): any level but 0 means the printer reports its
// toner low, as the monitor reads it too, and the gauge then shows the low look whatever the
// percentage. A percentage of 0 shows the empty look.
struct StatusDialogModel {
    PrinterState state;
    BYTE byStatus;
    BYTE byValueCode;
    wchar_t szStatusText[STATUS_TEXT_CAPACITY];

    // False while the printer has never answered (no toner value in the file): toner and
    // paper count are then unknown rather than 0.
    bool answered;
    TonerLook tonerLook;
    int tonerPercent;   // 0 to 100, or -1 while the level is not known
    int tonerLowLevel;  // 0 to 15
    int paperCount;     // 0 to 65535
    int trayWarning;    // 0 to 15; shown only when not 0
    // Pages and days until the toner runs out, as the monitor forecast them; each
    // TONER_UNKNOWN while not known.
    TonerForecast forecast;

    wchar_t szJobOwner[JOB_OWNER_KEY_CAPACITY];
    bool jobIsThisComputers;
    wchar_t szPortName[PORT_NAME_KEY_CAPACITY];
};

// True when both show the same.
bool operator==(const StatusDialogModel& a, const StatusDialogModel& b);

// Reads the printer's section of the status file (the section name follows the status file's
// own rule) into model. A printer without "Status" in the file shows the offline state. The
// job is this computer's when "JobOwner" equals computerName exactly, letter case included,
// as the monitor decides it. False when a read could not take the status-file lock in time:
// the model is then incomplete and must not be shown.
bool ReadStatusDialogModel(const wchar_t* printerName, const wchar_t* computerName,
                           StatusDialogModel& model);
