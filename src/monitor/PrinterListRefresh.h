#pragma once

#include "framework/CListCtrl.h"
#include "query/PrinterStatusRecord.h"

// The printer list's side of a cycle's batch. Every row carries a PrinterRowData that the
// monitor window owns: it is freed whenever the row goes.

// True when the list holds exactly the batch: as many rows as records, and row i shows record
// i's name, status text and port, letter for letter.
bool BatchMatchesList(const CListCtrl& list, const PrinterStatusRecord* records, int count);

// Brings the list up to date with the batch (an empty status text is shown as string 1041,
// also in the record); a batch of no records empties it. True when the list was rebuilt from a batch in which no printer reports
// a device condition: the tray shows the normal icon again then.
bool RefreshPrinterList(CListCtrl& list, PrinterStatusRecord* records, int count);

// Frees every row's PrinterRowData and removes all rows.
void FreePrinterRows(CListCtrl& list);
