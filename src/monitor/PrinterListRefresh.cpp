#include "monitor/PrinterListRefresh.h"

#include <cwchar>
#include <new>

#include "controls/PrinterRowData.h"
#include "framework/BoundedCopy.h"
#include "monitor/CStatusMonitorDlg.h"
#include "monitor/DepartedPrinterWindows.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"
#include "statusfile/StatusFile.h"

namespace {

bool CellIs(const CListCtrl& list, int row, int column, const wchar_t* text)
{
    wchar_t cell[STATUS_TEXT_CAPACITY];
    list.GetItemText(row, column, cell, STATUS_TEXT_CAPACITY);
    return wcscmp(cell, text) == 0;
}

bool IsErrorClass(BYTE status)
{
    return status != STATUS_OFFLINE && status != STATUS_NO_ERROR;
}

}  // namespace

bool BatchMatchesList(const CListCtrl& list, const PrinterStatusRecord* records, int count)
{
    // Row by row: a queue that is gone leaves a row that no record matches.
    if (list.GetItemCount() != count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!CellIs(list, i, 0, records[i].szPrinterName) ||
            !CellIs(list, i, 1, records[i].szStatusText) ||
            !CellIs(list, i, 2, records[i].szPortName)) {
            return false;
        }
    }
    return true;
}

void FreePrinterRows(CListCtrl& list)
{
    const int rows = list.GetItemCount();
    for (int row = 0; row < rows; ++row) {
        delete reinterpret_cast<PrinterRowData*>(list.GetItemData(row));
        list.SetItemData(row, 0);
    }
    list.DeleteAllItems();
}

bool RefreshPrinterList(CListCtrl& list, PrinterStatusRecord* records, int count)
{
    // A cycle without supported queues empties the list.
    count = count < 0 ? 0 : count;
    if (BatchMatchesList(list, records, count)) {
        return false;
    }
    FreePrinterRows(list);
    bool batchHoldsError = false;
    for (int i = 0; i < count; ++i) {
        PrinterStatusRecord& record = records[i];
        PrinterRowData* data = new (std::nothrow) PrinterRowData();
        if (data != nullptr) {
            data->bLink = record.byStatus != STATUS_OFFLINE ? 1 : 0;
            BoundedCopy(data->szPrinterName, record.szPrinterName);
            BoundedCopy(data->szStatusText, record.szStatusText);
            BoundedCopy(data->szPortName, record.szPortName);
            data->nPortType = ReadStatusInt(data->szPrinterName, L"PortType");
        }
        list.InsertItem(i, record.szPrinterName);
        if (record.szStatusText[0] == L'\0') {
            LoadModuleString(IDS_STATUS_BUSY, record.szStatusText, STATUS_TEXT_CAPACITY);
        }
        list.SetItemText(i, 1, record.szStatusText);
        list.SetItemText(i, 2, record.szPortName);
        list.SetItemData(i, reinterpret_cast<DWORD_PTR>(data));
        batchHoldsError = batchHoldsError || IsErrorClass(record.byStatus);
    }
    return !batchHoldsError;
}

bool CStatusMonitorDlg::OnUpdateTray(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The window owns the batch from the post on, whatever the list makes of it.
    PrinterStatusRecord* records = reinterpret_cast<PrinterStatusRecord*>(wParam);
    CloseDepartedPrinterWindows(m_list, records, static_cast<int>(lParam));
    DropPendingResultsOfPrintersNotIn(records, static_cast<int>(lParam));
    if (RefreshPrinterList(m_list, records, static_cast<int>(lParam))) {
        m_tray.SetTrayIconImage(IDI_TRAY_NORMAL);
    }
    ReleaseRecords(records);
    result = 0;
    return true;
}
