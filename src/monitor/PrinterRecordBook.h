#pragma once

#include <windows.h>

#include <vector>

#include "query/PrinterStatusRecord.h"

// What the monitor itself knows of one printer: the values it decided on, the facts of the
// printer's last decoded answer, and the user's "Do not show this again" as last known; and
// which of these the status file has still to be given.
struct PrinterRecord {
    wchar_t szPrinterName[PRINTER_NAME_CAPACITY];
    wchar_t szPortName[PORT_NAME_CAPACITY];
    // A result has been decided on: byStatus and byValueCode are the printer's, not the empty
    // record's 0 and 0 that the first result is compared with.
    bool bDecided;
    BYTE byStatus;
    BYTE byValueCode;
    // When this monitor saw the printer come into this state from another (GetTickCount64;
    // 0 for the state it found at its start, which may be older than the monitor): a choice
    // made before it was made for another problem.
    ULONGLONG stateSince;
    wchar_t szJobOwner[JOB_OWNER_FIELD_CAPACITY];
    int tonerLow;
    int tonerStatusChange;
    int showDlgAgain;
    // Still to be published: "Status", "ValueCode" and "PortName"; "ShowDlgAgain"; "RunMode"
    // (-1: nothing).
    bool bValuesDue;
    bool bShowDlgAgainDue;
    int runModeDue;
};

// The monitor's record of every printer, and its publication in the status file.
//
// Every decision about a printer is made from this record and the new result, never from
// the file: the file may be kept busy by another program at any moment, and a file the
// monitor found at its start was left by an earlier one. The file is what the status
// windows and other readers see. It is published from the record whenever its lock can be
// had, a busy file being caught up with once it is free; the first publication replaces
// whatever an earlier monitor left. "ShowDlgAgain", which a status window writes, is taken
// back into the record when the file holds the record's state for the printer.
class PrinterRecordBook {
public:
    // The printer's record, made empty when it has none. Valid until the next Enter.
    PrinterRecord& Enter(const wchar_t* printer);
    PrinterRecord* Find(const wchar_t* printer);
    // Takes in one result: the decided values and, when the printer's answer was decoded,
    // its facts.
    void Decide(PrinterRecord& record, const PrinterStatusRecord& result);
    // A printer no longer listed has nothing more to say: its record goes.
    void KeepOnly(const PrinterStatusRecord* records, int count);
    // Reads "ShowDlgAgain" back, when the file holds what the record last published for the
    // printer; a file that lost it (reset, or replaced by another) gets it all again.
    void TakeBackChoice(PrinterRecord& record);
    // Writes what is due. False when the file was busy: something is still due.
    bool Publish();
    // The monitor's exit has begun: nothing is published any more.
    void StopPublishing();

private:
    void MarkAllDue();

    std::vector<PrinterRecord> m_records;
    // The file has been replaced by this monitor's publication.
    bool m_bFileReplaced = false;
    bool m_bPublishing = true;
};
