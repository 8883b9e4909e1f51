// The monitor window's handling of one printer's status result, and the user's request to
// open a printer's status dialog program.
#include <algorithm>
#include <cwchar>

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
    // Only what the handling reads: the worker may still be writing the record's status text.
    PendingStatusResult latest = {};
    BoundedCopy(latest.szPrinterName, record.szPrinterName);
    BoundedCopy(latest.szPortName, record.szPortName);
    latest.byStatus = record.byStatus;
    latest.byValueCode = record.byValueCode;
    latest.attention = static_cast<int>(lParam);
    // Results wait their turn behind those that found the file busy.
    if (!m_pendingResults.empty() || !m_pendingUserOpens.empty() || !HandleStatusResult(latest)) {
        KeepPendingResult(latest);
    }
    return true;
}

void CStatusMonitorDlg::KeepPendingResult(const PendingStatusResult& latest)
{
    // The newest result of a printer replaces its older one: the older says nothing the
    // newer does not, and handling both would only keep the window from its user longer.
    for (PendingStatusResult& pending : m_pendingResults) {
        if (wcscmp(pending.szPrinterName, latest.szPrinterName) == 0) {
            pending = latest;
            return;
        }
    }
    m_pendingResults.push_back(latest);
    ArmRetryTimer();
}

void CStatusMonitorDlg::ArmRetryTimer()
{
    if (m_nRetryTimer == 0) {
        m_nRetryTimer = ::SetTimer(m_hWnd, ID_RESULT_RETRY_TIMER, RESULT_RETRY_PERIOD_MS, nullptr);
    }
}

void CStatusMonitorDlg::HandlePendingResults()
{
    // The user's requests first: they came before any result still waiting could be handled.
    while (!m_pendingUserOpens.empty() &&
           WriteStatusValue(m_pendingUserOpens.front().c_str(), L"RunMode", L"1")) {
        m_pendingUserOpens.erase(m_pendingUserOpens.begin());
    }
    if (!m_pendingUserOpens.empty()) {
        return;
    }
    size_t handled = 0;
    while (handled < m_pendingResults.size() && HandleStatusResult(m_pendingResults[handled])) {
        ++handled;
    }
    m_pendingResults.erase(m_pendingResults.begin(),
                           m_pendingResults.begin() + static_cast<std::ptrdiff_t>(handled));
    if (m_pendingResults.empty()) {
        DropPendingResults();
    }
}

void CStatusMonitorDlg::DropPendingResultsOfPrintersNotIn(const PrinterStatusRecord* records,
                                                          int count)
{
    // A printer that left the list has nothing left to say: its late result would start a
    // status dialog program for a queue that is gone.
    auto gone = [&](const wchar_t* printer) {
        for (int i = 0; i < count; ++i) {
            if (wcscmp(records[i].szPrinterName, printer) == 0) {
                return false;
            }
        }
        return true;
    };
    m_pendingResults.erase(
        std::remove_if(m_pendingResults.begin(), m_pendingResults.end(),
                       [&](const PendingStatusResult& pending) { return gone(pending.szPrinterName); }),
        m_pendingResults.end());
    m_pendingUserOpens.erase(
        std::remove_if(m_pendingUserOpens.begin(), m_pendingUserOpens.end(),
                       [&](const std::wstring& printer) { return gone(printer.c_str()); }),
        m_pendingUserOpens.end());
    if (m_pendingResults.empty() && m_pendingUserOpens.empty()) {
        DropPendingResults();
    }
}

void CStatusMonitorDlg::DropPendingResults()
{
    m_pendingResults.clear();
    m_pendingUserOpens.clear();
    if (m_nRetryTimer != 0) {
        KillTimer(m_hWnd, m_nRetryTimer);
        m_nRetryTimer = 0;
    }
}

bool CStatusMonitorDlg::HandleStatusResult(const PendingStatusResult& latest)
{
    const wchar_t* printer = latest.szPrinterName;
    StatusResultFacts facts = {};
    facts.byStatus = latest.byStatus;
    facts.byValueCode = latest.byValueCode;
    facts.attention = latest.attention;
    // Everything the decision rests on is read before anything is written (the keys read
    // after the old state are the worker's, which this handler never writes). A read that
    // could not take the lock is no missing key: deciding on it would count the printer's
    // old state as 0, call the result changed and clear the user's "ShowDlgAgain". The
    // result waits until the file is free instead.
    wchar_t jobOwner[JOB_OWNER_KEY_CAPACITY];
    if (!TryReadStatusInt(printer, L"Status", facts.oldStatus) ||
        !TryReadStatusInt(printer, L"ValueCode", facts.oldValueCode) ||
        !TryReadStatusText(printer, L"JobOwner", jobOwner, JOB_OWNER_KEY_CAPACITY) ||
        !TryReadStatusInt(printer, L"TonerLow", facts.tonerLow) ||
        !TryReadStatusInt(printer, L"TonerStatusChange", facts.tonerStatusChange) ||
        !TryReadStatusInt(printer, L"ShowDlgAgain", facts.showDlgAgain)) {
        return false;
    }
    facts.jobOwner = jobOwner;
    facts.computerName = m_pszComputerName;

    WriteStatusNumber(printer, L"Status", latest.byStatus);
    WriteStatusNumber(printer, L"ValueCode", latest.byValueCode);
    WriteStatusValue(printer, L"PortName", latest.szPortName);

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
        m_statusDialogProcesses.Keep(StartStatusDialogProgram(printer));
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
    // Without it the window the user opened would close when the printer needs no attention
    // any more: it waits for a busy file as results do.
    if (!WriteStatusValue(printer, L"RunMode", L"1") &&
        std::find(m_pendingUserOpens.begin(), m_pendingUserOpens.end(), printer) ==
            m_pendingUserOpens.end()) {
        m_pendingUserOpens.emplace_back(printer);
        ArmRetryTimer();
    }
    HWND dialogWindow = FindStatusDialogWindow(printer);
    if (dialogWindow != nullptr) {
        BringStatusDialogForward(dialogWindow);
    } else {
        m_statusDialogProcesses.Keep(StartStatusDialogProgram(printer));
    }
}
