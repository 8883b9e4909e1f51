// The commands of the tray icon's menu and of the monitor window's buttons.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "framework/BoundedCopy.h"
#include "monitor/CStatusMonitorDlg.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"
#include "statusblock/DeviceInfoBlock.h"
#include "statusfile/StatusFile.h"
#include "usb/UsbStatusExchange.h"

namespace {

constexpr int LINK_CAPACITY = 260;

// String 1126 followed by the device's version.
void ComposeDeviceText(const BYTE (&info)[USB_DEVICE_INFO_SIZE],
                       wchar_t (&text)[DEVICE_TEXT_CAPACITY])
{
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

bool CStatusMonitorDlg::OnAboutCommand(WPARAM, LPARAM, LRESULT& result)
{
    result = 0;
    if (m_pAboutDlg != nullptr) {
        return true;
    }
    m_pAboutDlg.reset(new (std::nothrow) CAboutDlg());
    if (m_pAboutDlg != nullptr) {
        m_pAboutDlg->DoModal();
        m_pAboutDlg.reset();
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
    if (m_nCurrentRow >= 0 && m_nCurrentRow < m_list.GetItemCount()) {
        m_list.GetItemText(m_nCurrentRow, 0, printer, PRINTER_NAME_CAPACITY);
    }
    wchar_t port[PORT_NAME_KEY_CAPACITY];
    ReadStatusText(printer, L"PortName", port, PORT_NAME_KEY_CAPACITY);
    if (ReadStatusInt(printer, L"PortType") == PORT_USB) {
        BYTE info[USB_DEVICE_INFO_SIZE] = {};
        QueryUsbDeviceInfo(m_platform.usb, info, port);
        ComposeDeviceText(info, m_szDeviceText);
    }
    // An open dialog keeps showing what it showed.
    if (m_pMsgDlg != nullptr) {
        return true;
    }
    m_pMsgDlg.reset(new (std::nothrow) CMsgDlg(m_szDeviceText));
    if (m_pMsgDlg != nullptr) {
        m_pMsgDlg->DoModal();
        m_pMsgDlg.reset();
        wmemset(m_szDeviceText, L'\0', DEVICE_TEXT_CAPACITY);
        ShowWhenDialogsHaveEnded();
    }
    return true;
}

bool CStatusMonitorDlg::OnStatusDialogCommand(WPARAM, LPARAM, LRESULT& result)
{
    OpenStatusDialog(m_nCurrentRow);
    result = 0;
    return true;
}
