// The monitor window's handling of one printer's status result, and the user's request to
// open a printer's status dialog program.
#include "framework/BoundedCopy.h"
#include "monitor/CStatusMonitorDlg.h"
#include "monitor/StatusDialogProgram.h"
#include "monitor/StatusResultDecision.h"
#include "product/Messages.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"
#include "statusfile/StatusFile.h"

bool CStatusMonitorDlg::OnStatusResult(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    const auto& record = *reinterpret_cast<const PrinterStatusRecord*>(wParam);
    wchar_t printer[PRINTER_NAME_CAPACITY];
    BoundedCopy(printer, record.szPrinterName);

    StatusResultFacts facts = {};
    facts.byStatus = record.byStatus;
    facts.byValueCode = record.byValueCode;
    facts.attention = static_cast<int>(lParam);
    // Everything the decision rests on is read before anything is written (the keys read
    // after the old state are the worker's, which this handler never writes). A read that
    // could not take the lock is no missing key: deciding on it would count the printer's
    // old state as 0, call the result changed and clear the user's "ShowDlgAgain". The whole
    // result waits for the next cycle instead, which decides on the file as it then is.
    wchar_t jobOwner[JOB_OWNER_KEY_CAPACITY];
    if (!TryReadStatusInt(printer, L"Status", facts.oldStatus) ||
        !TryReadStatusInt(printer, L"ValueCode", facts.oldValueCode) ||
        !TryReadStatusText(printer, L"JobOwner", jobOwner, JOB_OWNER_KEY_CAPACITY) ||
        !TryReadStatusInt(printer, L"TonerLow", facts.tonerLow) ||
        !TryReadStatusInt(printer, L"TonerStatusChange", facts.tonerStatusChange) ||
        !TryReadStatusInt(printer, L"ShowDlgAgain", facts.showDlgAgain)) {
        return true;
    }
    facts.jobOwner = jobOwner;
    facts.computerName = m_pszComputerName;

    WriteStatusNumber(printer, L"Status", record.byStatus);
    WriteStatusNumber(printer, L"ValueCode", record.byValueCode);
    WriteStatusValue(printer, L"PortName", record.szPortName);

    HWND dialogWindow = FindStatusDialogWindow(printer);
    facts.dialogWindowExists = dialogWindow != nullptr;

    const StatusResultDecision decision = DecideStatusResult(facts);
    if (decision.changed) {
        WriteStatusValue(printer, L"ShowDlgAgain", L"0");
    }
    if (decision.postMessage != 0) {
        ::PostMessageW(dialogWindow, decision.postMessage, decision.postWParam, 0);
    }
    if (decision.startProgram) {
        WriteStatusValue(printer, L"RunMode", L"0");
        StartStatusDialogProgram(printer);
    }
    if (decision.setErrorIcon) {
        m_tray.SetTrayIconImage(IDI_TRAY_ERROR);
    }
    return true;
}

bool CStatusMonitorDlg::OnOpenStatusDialogMessage(WPARAM wParam, LPARAM, LRESULT& result)
{
    OpenStatusDialog(static_cast<int>(wParam));
    result = 0;
    return true;
}

void CStatusMonitorDlg::OpenStatusDialog(int row)
{
    // A row that does not exist gives the empty name.
    wchar_t printer[PRINTER_NAME_CAPACITY] = L"";
    if (row >= 0 && row < m_list.GetItemCount()) {
        m_list.GetItemText(row, 0, printer, PRINTER_NAME_CAPACITY);
    }
    WriteStatusValue(printer, L"RunMode", L"1");
    HWND dialogWindow = FindStatusDialogWindow(printer);
    if (dialogWindow != nullptr) {
        BringStatusDialogForward(dialogWindow);
    } else {
        StartStatusDialogProgram(printer);
    }
}
