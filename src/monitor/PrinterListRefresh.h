#pragma once

#include "controls/CListCtrlLink.h"
#include "query/PrinterStatusRecord.h"

// The printer list's side of a cycle's batch. Every row carries a PrinterRowData that the
// monitor window owns: it is freed whenever the row goes.

// Brings the list up to date with the batch, row by row and in place: a row whose printer
// stays keeps its place in the control (and with it the focus, the selection and what a screen
// reader is on); rows of printers that came are inserted and rows of printers that went are
// deleted; the row at the top stays at the top. An empty status text is shown as string 1041;
// the records are not changed. A batch of no records empties the list. True when the list
// changed and no printer of the batch reports a device condition: the tray shows the normal
// icon again then.
bool RefreshPrinterList(CListCtrlLink& list, const PrinterStatusRecord* records, int count);

// Frees every row's PrinterRowData and removes all rows.
void FreePrinterRows(CListCtrl& list);
