#include "monitor/PrinterListRefresh.h"

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "controls/PrinterRowData.h"
#include "framework/BoundedCopy.h"
#include "monitor/CStatusMonitorDlg.h"
#include "monitor/DepartedPrinterWindows.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"
#include "query/PrinterState.h"
#include "statusfile/StatusFile.h"

namespace {

bool IsErrorClass(BYTE status)
{
    return status != STATUS_OFFLINE && status != STATUS_NO_ERROR;
}

// A warning (a paused queue, low toner) or an error (a device condition): what the user is
// to be told of. A queue that cannot be asked (a file port) is not.
bool NeedsLook(const PrinterStatusRecord& record)
{
    const PrinterState state = PrinterStateOf(record.byStatus, record.byValueCode);
    return state == PrinterState::Error || state == PrinterState::Warning;
}

// What a row shows of a record.
struct ShownRow {
    const wchar_t* name;
    wchar_t status[STATUS_TEXT_CAPACITY];
    const wchar_t* port;
    int link;

    explicit ShownRow(const PrinterStatusRecord& record)
        : name(record.szPrinterName), port(record.szPortName)
    {
        // A printer whose state has no text of its own is shown as busy.
        if (record.szStatusText[0] != L'\0') {
            BoundedCopy(status, record.szStatusText);
        } else {
            LoadModuleString(IDS_STATUS_BUSY, status, STATUS_TEXT_CAPACITY);
        }
        link = record.byStatus != STATUS_OFFLINE ? 1 : 0;
    }
};

std::wstring Cell(const CListCtrl& list, int row, int column)
{
    wchar_t cell[STATUS_TEXT_CAPACITY];
    list.GetItemText(row, column, cell, STATUS_TEXT_CAPACITY);
    return cell;
}

// The row's record: what the monitor keeps of the printer beside what the list shows. The
// status text kept is the record's own, as the worker composed it.
void FillRowData(PrinterRowData& data, const PrinterStatusRecord& record, int link)
{
    data.bLink = link;
    BoundedCopy(data.szPrinterName, record.szPrinterName);
    BoundedCopy(data.szStatusText, record.szStatusText);
    BoundedCopy(data.szPortName, record.szPortName);
    data.bAttention = NeedsLook(record) ? 1 : 0;
    data.nPortType = ReadStatusInt(data.szPrinterName, L"PortType");
}

void AttachNewRowData(CListCtrl& list, int row, const PrinterStatusRecord& record, int link)
{
    PrinterRowData* data = new (std::nothrow) PrinterRowData();
    if (data != nullptr) {
        FillRowData(*data, record, link);
    }
    list.SetItemData(row, reinterpret_cast<DWORD_PTR>(data));
}

void InsertRow(CListCtrl& list, int row, const PrinterStatusRecord& record)
{
    const ShownRow shown(record);
    list.InsertItem(row, shown.name);
    list.SetItemText(row, 1, shown.status);
    list.SetItemText(row, 2, shown.port);
    AttachNewRowData(list, row, record, shown.link);
}

void DeleteRow(CListCtrl& list, int row)
{
    delete reinterpret_cast<PrinterRowData*>(list.GetItemData(row));
    list.SetItemData(row, 0);
    list.DeleteItem(row);
}

// Brings a row of the record's printer up to date; true when anything shown changed.
bool UpdateRow(CListCtrlLink& list, int row, const PrinterStatusRecord& record)
{
    const ShownRow shown(record);
    auto* data = reinterpret_cast<PrinterRowData*>(list.GetItemData(row));
    const bool textChanged = Cell(list, row, 1) != shown.status || Cell(list, row, 2) != shown.port;
    if (!textChanged && data != nullptr && data->bLink == shown.link &&
        data->bAttention == (NeedsLook(record) ? 1 : 0)) {
        return false;
    }
    list.SetItemText(row, 1, shown.status);
    list.SetItemText(row, 2, shown.port);
    if (data != nullptr) {
        FillRowData(*data, record, shown.link);
    } else {
        AttachNewRowData(list, row, record, shown.link);
    }
    if (textChanged) {
        list.AnnounceRowNameChange(row);
    }
    return true;
}

// Where the user is in the list: the printers of the top row and the focused row.
struct ListPlace {
    int top;
    std::wstring topName;
    int focused;
    std::wstring focusedName;
};

ListPlace PlaceOf(const CListCtrlLink& list)
{
    ListPlace place = {list.GetTopIndex(), L"", list.GetFocusedRow(), L""};
    if (place.top >= 0 && place.top < list.GetItemCount()) {
        place.topName = Cell(list, place.top, 0);
    }
    if (place.focused >= 0) {
        place.focusedName = Cell(list, place.focused, 0);
    }
    return place;
}

int RowOf(const std::vector<std::wstring>& names, const std::wstring& name)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// After rows came and went: the printer that was at the top is there again, and a keyboard
// user whose focused printer went is on the row that took its place.
void RestorePlace(const CListCtrlLink& list, const ListPlace& place,
                  const std::vector<std::wstring>& names)
{
    const int count = list.GetItemCount();
    if (count == 0) {
        return;
    }
    const int top = RowOf(names, place.topName);
    list.ScrollRows((top >= 0 ? top : place.top) - list.GetTopIndex());
    if (place.focused >= 0 && list.GetFocusedRow() < 0) {
        const int focused = place.focused < count ? place.focused : count - 1;
        list.SetItemState(focused, LVIS_FOCUSED, LVIS_FOCUSED);
    }
}

}  // namespace

void ComposeTrayTooltip(const PrinterStatusRecord* records, int count,
                        wchar_t (&tooltip)[TRAY_TOOLTIP_CAPACITY])
{
    LoadModuleString(IDS_PRODUCT_TITLE, tooltip, TRAY_TOOLTIP_CAPACITY);
    int problems = 0;
    const PrinterStatusRecord* problem = nullptr;
    for (int i = 0; i < count; ++i) {
        if (NeedsLook(records[i])) {
            problem = problem == nullptr ? &records[i] : problem;
            ++problems;
        }
    }
    if (problems == 0) {
        return;
    }
    std::wstring wrong;
    if (problems == 1) {
        const ShownRow shown(*problem);
        wrong = std::wstring(shown.name) + L": " + shown.status;
    } else {
        wchar_t format[STATUS_TEXT_CAPACITY];
        wchar_t text[STATUS_TEXT_CAPACITY];
        LoadModuleString(IDS_PRINTERS_NEED_ATTENTION, format, STATUS_TEXT_CAPACITY);
        swprintf(text, STATUS_TEXT_CAPACITY, format, problems);
        wrong = text;
    }
    // Under the title where both fit; what is wrong alone otherwise, cut with an ellipsis.
    const std::wstring both = std::wstring(tooltip) + L"\n" + wrong;
    constexpr size_t room = TRAY_TOOLTIP_CAPACITY - 1;
    if (both.size() <= room) {
        BoundedCopy(tooltip, both.c_str());
    } else if (wrong.size() <= room) {
        BoundedCopy(tooltip, wrong.c_str());
    } else {
        const size_t kept = WholeCharacterLength(wrong.c_str(), wrong.size(), room - 1);
        BoundedCopy(tooltip, (wrong.substr(0, kept) + L"\x2026").c_str());
    }
}

int RowNeedingAttention(const CListCtrl& list)
{
    const int count = list.GetItemCount();
    for (int row = 0; row < count; ++row) {
        const auto* data = reinterpret_cast<const PrinterRowData*>(list.GetItemData(row));
        if (data != nullptr && data->bAttention != 0) {
            return row;
        }
    }
    return -1;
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

bool RefreshPrinterList(CListCtrlLink& list, const PrinterStatusRecord* records, int count)
{
    // A cycle without supported queues empties the list.
    count = count < 0 ? 0 : count;
    const ListPlace place = PlaceOf(list);
    std::vector<std::wstring> names;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        names.push_back(Cell(list, row, 0));
    }
    // The batch's position of each printer, -1 for one that went.
    auto batchPosition = [&](const std::wstring& name) {
        for (int i = 0; i < count; ++i) {
            if (name == records[i].szPrinterName) {
                return i;
            }
        }
        return -1;
    };
    bool changed = false;
    bool batchHoldsError = false;
    for (int i = 0; i < count; ++i) {
        // Rows 0 to i - 1 hold the batch's first printers. A later row of a printer that went,
        // or of one placed above already (the old row of a printer that moved up), goes.
        while (static_cast<int>(names.size()) > i && batchPosition(names[i]) < i) {
            DeleteRow(list, i);
            names.erase(names.begin() + i);
            changed = true;
        }
        const PrinterStatusRecord& record = records[i];
        if (static_cast<int>(names.size()) > i && names[i] == record.szPrinterName) {
            changed = UpdateRow(list, i, record) || changed;
        } else {
            InsertRow(list, i, record);
            names.insert(names.begin() + i, record.szPrinterName);
            changed = true;
        }
        batchHoldsError = batchHoldsError || IsErrorClass(record.byStatus);
    }
    while (static_cast<int>(names.size()) > count) {
        DeleteRow(list, count);
        names.erase(names.begin() + count);
        changed = true;
    }
    if (changed) {
        RestorePlace(list, place, names);
    }
    return changed && !batchHoldsError;
}

void CStatusMonitorDlg::HandleBatch(const PrinterStatusRecord* records, int count)
{
    CloseDepartedPrinterWindows(m_list, records, count);
    m_records.KeepOnly(records, count < 0 ? 0 : count);
    if (RefreshPrinterList(m_list, records, count)) {
        m_tray.SetTrayIconImage(IDI_TRAY_NORMAL);
    }
    wchar_t tooltip[TRAY_TOOLTIP_CAPACITY];
    ComposeTrayTooltip(records, count < 0 ? 0 : count, tooltip);
    m_tray.SetTooltip(tooltip);
}
