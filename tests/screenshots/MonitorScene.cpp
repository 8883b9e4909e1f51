// The monitor window's scene for scripts/screenshots.sh: the window as a show request brings
// it up, with three printers in its list (the first one a link).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "Screenshot.h"
#include "app/CStatusMonitorApp.h"
#include "fixtures/FakeExchange.h"
#include "fixtures/MonitorHandover.h"
#include "fixtures/FakeSpooler.h"
#include "fixtures/FakeUsbPlatform.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/TempStatusFile.h"
#include "fixtures/WindowPump.h"
#include "framework/BoundedCopy.h"
#include "framework/CWinApp.h"
#include "monitor/CStatusMonitorDlg.h"
#include "product/DialogClass.h"
#include "product/LanguageModule.h"
#include "product/Messages.h"
#include "product/resource_ids.h"

namespace {

class SilentShell : public TrayShell {
public:
    bool NotifyIcon(DWORD, NOTIFYICONDATAW*) override { return true; }
};

void KeepTemporaryPath() {}

PrinterStatusRecord Printer(const wchar_t* name, const wchar_t* port, BYTE status, BYTE code,
                            UINT text)
{
    PrinterStatusRecord record = {};
    BoundedCopy(record.szPrinterName, name);
    BoundedCopy(record.szPortName, port);
    LoadModuleString(text, record.szStatusText, STATUS_TEXT_CAPACITY);
    record.byStatus = status;
    record.byValueCode = code;
    return record;
}

TEST(MonitorScreenshot, Monitor)
{
    LoadedLanguageModule module(DistFile(ScreenshotModuleFile().c_str()));
    ASSERT_NE(module.Get(), nullptr);
    TempStatusFile file;
    // The list shows the scene's batch alone: the worker's cycles learn nothing from a spooler
    // that cannot be asked, while an empty one would empty the list.
    FakeSpooler spooler;
    spooler.failPrinterSizeQuery = true;
    FakeExchange exchange;
    FakeUsbPlatform usb;
    SilentShell shell;
    MonitorPlatform platform{spooler, exchange,
                             usb,     shell,
                             Win32NotificationAreaPlatform(), &KeepTemporaryPath};
    RegisterDialogClass(CStatusMonitorApp::kWindowClass);
    CStatusMonitorDlg monitor(platform, L"", L"PC1");
    ASSERT_TRUE(monitor.Create());

    const PrinterStatusRecord printers[] = {
        Printer(L"Velmar Q7100 Office", L"USB001", STATUS_CONDITION_4, 4, IDS_STATUS_PAPER_JAM),
        Printer(L"Velmar Q7106 Lab", L"192.168.20.31", STATUS_NO_ERROR, CODE_READY,
                IDS_STATUS_READY),
        Printer(L"Velmar Q7100 Front Desk", L"FILE:", STATUS_OFFLINE, 0, IDS_STATUS_OFFLINE)};
    HandOverBatch(monitor, {std::begin(printers), std::end(printers)});
    monitor.PostMessage(WM_SHOW_MONITOR);
    PumpUntil([&] { return IsWindowVisible(monitor.m_hWnd) != FALSE; }, 5000);
    RedrawWindow(monitor.m_hWnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    SaveWindowScreenshot(L"monitor", monitor.m_hWnd);
    monitor.DestroyWindow();
    CWinApp::SetMainWindow(nullptr);
}

}  // namespace
