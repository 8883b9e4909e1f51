#pragma once

#include "framework/CListCtrl.h"
#include "query/PrinterStatusRecord.h"

// The status windows of printers that have left the printer list (their queue was deleted or
// renamed). Nothing about such a printer reaches its window any more, so the window would
// show the old state for good: it is told to close as at the monitor's exit, whoever opened it.

// Closes the status window of every printer that the list shows and the new batch of `count`
// records no longer holds. Called with a cycle's batch before the list takes it.
void CloseDepartedPrinterWindows(const CListCtrl& list, const PrinterStatusRecord* records,
                                 int count);
