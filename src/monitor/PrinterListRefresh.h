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

// The tray icon's tooltip for a cycle's batch: the product's title, and under it what is
// wrong, for a screen reader and for a user who points at the icon: "printer: state" for the
// one printer whose state is a warning or an error, string 1222 ("%d printers need
// attention") for more; the title alone when all is well. At most the shell's 127 characters.
constexpr int TRAY_TOOLTIP_CAPACITY = 128;
void ComposeTrayTooltip(const PrinterStatusRecord* records, int count,
                        wchar_t (&tooltip)[TRAY_TOOLTIP_CAPACITY]);

// The row of the first printer whose state is a warning or an error, or -1.
int RowNeedingAttention(const CListCtrl& list);

// Frees every row's PrinterRowData and removes all rows.
void FreePrinterRows(CListCtrl& list);
