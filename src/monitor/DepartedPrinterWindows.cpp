/*
 * Looks up the name in each list row, which still shows the previous cycle, in the new batch and
 * posts a close request to the status window of each missing printer.
 */
#include "monitor/DepartedPrinterWindows.h"

#include <cwchar>

#include "product/Messages.h"
#include "product/StatusDialogWindow.h"

namespace {

bool BatchHolds(const PrinterStatusRecord* records, int count, const wchar_t* name)
{
    // A zero or negative count matches nothing, so every listed printer then counts as departed.
    for (int i = 0; i < count; ++i) {
        if (wcscmp(records[i].szPrinterName, name) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void CloseDepartedPrinterWindows(const CListCtrl& list, const PrinterStatusRecord* records,
                                 int count)
{
    const int rows = list.GetItemCount();
    for (int row = 0; row < rows; ++row) {
        wchar_t name[PRINTER_NAME_CAPACITY] = L"";
        list.GetItemText(row, 0, name, PRINTER_NAME_CAPACITY);
        if (BatchHolds(records, count, name)) {
            continue;
        }
        // Printers without an open window are skipped; posting returns without waiting for the
        // window to close.
        HWND window = FindStatusDialogWindow(name);
        if (window != nullptr) {
            // wParam 1: the window goes also when the user opened it, which "not needed"
            // (wParam 0) would leave open.
            ::PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
        }
    }
}
