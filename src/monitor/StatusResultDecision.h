#pragma once

#include <windows.h>

// What the monitor window knows when one printer's status result arrives: the result itself,
// what the status file held for the printer before this result, and whether the printer's
// status dialog program window exists.
struct StatusResultFacts {
    BYTE byStatus;
    BYTE byValueCode;
    int attention;            // the worker's attention flag, 0 or 1
    int oldStatus;            // "Status" before this result (0 when missing)
    int oldValueCode;         // "ValueCode" before this result (0 when missing)
    int tonerLow;             // "TonerLow"
    int tonerStatusChange;    // "TonerStatusChange"
    int showDlgAgain;         // "ShowDlgAgain" as it stood before this result
    const wchar_t* jobOwner;  // "JobOwner" (may be empty)
    const wchar_t* computerName;  // this computer's name (empty when start-up could not read it)
    bool dialogWindowExists;
};

// What the window does about the result, beyond writing "Status", "ValueCode" and "PortName",
// which every result does.
struct StatusResultDecision {
    bool changed;           // write "ShowDlgAgain" as "0"
    UINT postMessage;       // 0, WM_STATUS_DIALOG_CLOSE or WM_STATUS_DIALOG_UPDATE, to the window
    WPARAM postWParam;
    bool startProgram;      // write "RunMode" as "0", then start the status dialog program
    bool setErrorIcon;      // switch the tray icon to the error image
};

// The whole decision of one status result; no file, window or shell is touched.
StatusResultDecision DecideStatusResult(const StatusResultFacts& facts);
