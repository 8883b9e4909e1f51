// The commands of the tray icon's menu and of the monitor window's buttons.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <memory>

#include "framework/BoundedCopy.h"
#include "monitor/CStatusMonitorDlg.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"
#include "statusblock/DeviceInfoBlock.h"
#include "statusfile/StatusFile.h"
#include "usb/UsbStatusExchange.h"

namespace {

constexpr int LINK_CAPACITY = 260;

// A dialog whose run was ended, but waits under another dialog to return, is not open.
bool IsOpen(const CDialog* dialog)
{
    return dialog != nullptr && !dialog->ModalRunEnded();
}

// String 1126 followed by the device's version.
void ComposeDeviceText(const BYTE (&info)[USB_DEVICE_INFO_SIZE],
                       wchar_t (&text)[DEVICE_TEXT_CAPACITY])
{
    // The label has to be loaded first, as the version is appended to what text already holds.
    LoadModuleString(IDS_VERSION_LABEL, text, DEVICE_TEXT_CAPACITY);
    AppendDeviceVersion(info, text, DEVICE_TEXT_CAPACITY);
}

}  // namespace

bool CStatusMonitorDlg::OnHideCommand(WPARAM, LPARAM, LRESULT& result)
{
    HideMonitor();
    result = 0;
    return true;
}

bool CStatusMonitorDlg::OnShowCommand(WPARAM, LPARAM, LRESULT& result)
{
    RequestShow();
    result = 0;
    return true;
}

bool CStatusMonitorDlg::OnOpenLinkCommand(WPARAM, LPARAM, LRESULT& result)
{
    wchar_t link[LINK_CAPACITY];
    LoadModuleString(IDS_SUPPORT_PAGE, link, LINK_CAPACITY);
    ShellExecuteW(nullptr, L"open", link, nullptr, nullptr, SW_SHOWNORMAL);
    result = 0;
    return true;
}

// Runs the dialog modally and keeps it reachable through current meanwhile. DoModal handles
// messages until the dialog ends, so another menu command can arrive and start a second run inside
// this one; the dialog itself is freed when this function returns.
template <typename Dialog>
void CStatusMonitorDlg::RunMenuDialog(std::unique_ptr<Dialog> dialog, Dialog*& current)
{
    current = dialog.get();
    // Counts nested runs: a dialog opened over another makes it 2, and it is back at 0 only when
    // both DoModal calls have returned.
    ++m_nMenuDialogRuns;
    dialog->DoModal();
    --m_nMenuDialogRuns;
    // A newer one of the kind, opened after this one had ended, is the open one now.
    if (current == dialog.get()) {
        current = nullptr;
    }
}

bool CStatusMonitorDlg::OnAboutCommand(WPARAM, LPARAM, LRESULT& result)
{
    result = 0;
    // The command can arrive again while the dialog runs; without this check a second one would
    // open on top.
    if (IsOpen(m_pAboutDlg)) {
        return true;
    }
    // A failed allocation gives null here instead of an exception, and the command then opens
    // nothing.
    std::unique_ptr<CAboutDlg> about(new (std::nothrow) CAboutDlg());
    if (about != nullptr) {
        RunMenuDialog(std::move(about), m_pAboutDlg);
        ShowWhenDialogsHaveEnded();
    }
    return true;
}

bool CStatusMonitorDlg::OnExitCommand(WPARAM, LPARAM, LRESULT& result)
{
    ExitMonitor();
    result = 0;
    return true;
}

bool CStatusMonitorDlg::OnDeviceInfoCommand(WPARAM, LPARAM, LRESULT& result)
{
    result = 0;
    wchar_t printer[PRINTER_NAME_CAPACITY] = L"";
    // The current row may lie outside the list; the name then stays empty and the reads below are
    // made with it.
    if (m_nCurrentRow >= 0 && m_nCurrentRow < m_list.GetItemCount()) {
        m_list.GetItemText(m_nCurrentRow, 0, printer, PRINTER_NAME_CAPACITY);
    }
    wchar_t port[PORT_NAME_KEY_CAPACITY];
    ReadStatusText(printer, L"PortName", port, PORT_NAME_KEY_CAPACITY);
    if (ReadStatusInt(printer, L"PortType") == PORT_USB) {
        // Zeroed first, so that a query that fills in nothing does not leave stack contents to be
        // turned into version text.
        BYTE info[USB_DEVICE_INFO_SIZE] = {};
        QueryUsbDeviceInfo(m_platform.usb, info, port);
        ComposeDeviceText(info, m_szDeviceText);
    }
    // An open dialog keeps showing what it showed.
    if (IsOpen(m_pMsgDlg)) {
        return true;
    }
    std::unique_ptr<CMsgDlg> message(new (std::nothrow) CMsgDlg(m_szDeviceText));
    if (message != nullptr) {
        RunMenuDialog(std::move(message), m_pMsgDlg);
        // Wiped after the run because a printer on another kind of port composes no text of its
        // own: its dialog would otherwise show this device's version.
        wmemset(m_szDeviceText, L'\0', DEVICE_TEXT_CAPACITY);
        ShowWhenDialogsHaveEnded();
    }
    return true;
}

bool CStatusMonitorDlg::OnStatusDialogCommand(WPARAM, LPARAM, LRESULT& result)
{
    // The row is passed on unchecked, as OpenStatusDialog compares it with the list's item count
    // itself.
    OpenStatusDialog(m_nCurrentRow);
    result = 0;
    return true;
}
