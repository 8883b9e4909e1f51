// The monitor window's handling of the worker's results and batches, of a choice that a status
// window handed over, and of the user's request to open a printer's status dialog program.
#include <cwchar>

#include "monitor/CStatusMonitorDlg.h"
#include "monitor/StatusDialogProgram.h"
#include "monitor/StatusResultDecision.h"
#include "product/HandedOverChoice.h"
#include "product/Messages.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"

bool CStatusMonitorDlg::OnHandoverNotice(WPARAM, LPARAM, LRESULT& result)
{
    // The notice's parameters mean nothing: whatever the worker handed over is taken, in the
    // order it came, and a notice that finds nothing does nothing.
    result = 0;
    TakeHandedOver();
    return true;
}

void CStatusMonitorDlg::TakeHandedOver()
{
    // A start of a status dialog program may take messages meanwhile; the loop below still
    // takes what comes in the order it came.
    if (m_pHandover == nullptr || m_bTakingHandover) {
        return;
    }
    m_bTakingHandover = true;
    StatusHandover::Item item;
    while (!m_bExiting && m_pHandover->Take(item)) {
        if (item.kind == StatusHandover::Kind::Result) {
            HandleStatusResult(item.record, item.attention);
        } else {
            HandleBatch(item.batch.get(), item.count);
        }
    }
    m_bTakingHandover = false;
}

void CStatusMonitorDlg::ArmRetryTimer()
{
    if (m_nRetryTimer == 0) {
        m_nRetryTimer = ::SetTimer(m_hWnd, ID_RESULT_RETRY_TIMER, RESULT_RETRY_PERIOD_MS, nullptr);
    }
}

void CStatusMonitorDlg::PublishRecords()
{
    if (m_records.Publish()) {
        if (m_nRetryTimer != 0) {
            KillTimer(m_hWnd, m_nRetryTimer);
            m_nRetryTimer = 0;
        }
    } else {
        ArmRetryTimer();
    }
}

void CStatusMonitorDlg::StopPublishing()
{
    m_records.StopPublishing();
    if (m_nRetryTimer != 0) {
        KillTimer(m_hWnd, m_nRetryTimer);
        m_nRetryTimer = 0;
    }
}

void CStatusMonitorDlg::HandleStatusResult(const PrinterStatusRecord& latest, int attention)
{
    const wchar_t* printer = latest.szPrinterName;
    PrinterRecord& record = m_records.Enter(printer);
    // What a status window chose is taken in first, where the file holds it for the state
    // this record published; a busy file leaves the choice as last known.
    m_records.TakeBackChoice(record);

    StatusResultFacts facts = {};
    facts.byStatus = latest.byStatus;
    facts.byValueCode = latest.byValueCode;
    facts.attention = attention;
    facts.oldStatus = record.byStatus;
    facts.oldValueCode = record.byValueCode;
    m_records.Decide(record, latest);
    facts.jobOwner = record.szJobOwner;
    facts.tonerLow = record.tonerLow;
    facts.tonerStatusChange = record.tonerStatusChange;
    facts.showDlgAgain = record.showDlgAgain;
    facts.computerName = m_pszComputerName;

    HWND dialogWindow = FindStatusDialogWindow(printer);
    facts.dialogWindowExists = dialogWindow != nullptr;

    const StatusResultDecision decision = DecideStatusResult(facts);
    if (decision.changed) {
        record.showDlgAgain = 0;
        record.bShowDlgAgainDue = true;
    }
    if (decision.postMessage != 0) {
        // A close for a state that has just ended (lParam 1) also tells the window that a
        // choice it still holds for that state is void, when a busy file keeps it open and the
        // state comes back before the file is free.
        const LPARAM stateEnded = decision.postMessage == WM_STATUS_DIALOG_CLOSE && decision.changed;
        ::PostMessageW(dialogWindow, decision.postMessage, decision.postWParam, stateEnded);
    }
    if (decision.startProgram) {
        // Published before the start when the file is free, so that the program's first
        // read finds how it was opened.
        record.runModeDue = 0;
        PublishRecords();
        m_statusDialogProcesses.Keep(StartStatusDialogProgram(printer));
    }
    if (decision.setErrorIcon) {
        m_tray.SetTrayIconImage(IDI_TRAY_ERROR);
    }
    PublishRecords();
}

bool CStatusMonitorDlg::OnCopyData(WPARAM, LPARAM lParam, LRESULT& result)
{
    result = FALSE;
    HandedOverChoice choice;
    if (lParam == 0 || m_bExiting ||
        !ReadHandedOverChoice(*reinterpret_cast<const COPYDATASTRUCT*>(lParam), choice)) {
        return true;
    }
    // Only for a printer this monitor decided on and while the state the user chose for
    // lasts: a choice about a state that has gone must not hide the new one, even when the
    // new one looks the same (a jam again after a ready that a busy file kept from the
    // window).
    PrinterRecord* record = m_records.Find(choice.szPrinterName);
    if (record == nullptr || !record->bDecided || record->byStatus != choice.status ||
        record->byValueCode != choice.valueCode || choice.chosenAt < record->stateSince) {
        return true;
    }
    record->showDlgAgain = choice.showDlgAgain;
    record->bShowDlgAgainDue = true;
    PublishRecords();
    result = TRUE;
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
    // Without it the window the user opened would close when the printer needs no attention
    // any more: published with the record, at once or once a busy file is free. A row that
    // does not exist (a request another program posted) names no printer to keep.
    if (!m_bExiting && printer[0] != L'\0') {
        m_records.Enter(printer).runModeDue = 1;
        PublishRecords();
    }
    HWND dialogWindow = FindStatusDialogWindow(printer);
    if (dialogWindow != nullptr) {
        BringStatusDialogForward(dialogWindow);
    } else {
        m_statusDialogProcesses.Keep(StartStatusDialogProgram(printer));
    }
}
