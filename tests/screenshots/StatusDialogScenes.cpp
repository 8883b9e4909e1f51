// The status dialog program's window in four states: ready, a paper jam during this
// computer's job, a printer that cannot be reached (no section in the status file), and
// reading a status file that another program keeps busy.

#include <windows.h>

#include <functional>

#include "ScreenshotScene.h"
#include "fixtures/StatusFileLockHolder.h"
#include "fixtures/TempStatusFile.h"
#include "fixtures/WindowPump.h"
#include "product/DialogClass.h"
#include "product/MonitorExitSignal.h"
#include "product/StatusDialogWindow.h"
#include "statusdialog/CShowDlg.h"
#include "statusfile/StatusFile.h"

namespace {

const wchar_t kPrinter[] = L"Velmar Q7100 Office";

class StatusDialogScene : public ScreenshotTest {
protected:
    void SetUp() override
    {
        ScreenshotTest::SetUp();
        RegisterDialogClass(STATUS_DIALOG_CLASS);
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        GetComputerNameW(computerName, &size);
    }

    void Write(const wchar_t* key, const wchar_t* value) { WriteStatusValue(kPrinter, key, value); }

    void Draw(const wchar_t* scene)
    {
        Pictured<CShowDlg> dialog(scene, kPrinter, computerName, std::cref(monitor));
        ModalTimeout timeout(dialog, 20000);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }

    TempStatusFile file;
    wchar_t computerName[MAX_COMPUTERNAME_LENGTH + 1] = L"";
    // The window is shown while the monitor that started it runs: the scene plays it.
    const MonitorExitSignal monitor = MonitorExitSignal::ForMonitor();
};

TEST_F(StatusDialogScene, Ready)
{
    Write(L"Status", L"128");
    Write(L"ValueCode", L"128");
    Write(L"TonerRemain", L"64");
    Write(L"TonerLow", L"0");
    Write(L"PaperNum", L"10000");
    Write(L"TrayWarning", L"0");
    Write(L"JobOwner", L"");
    Write(L"PortName", L"192.168.10.25");
    Draw(L"statusdialog-ready");
}

TEST_F(StatusDialogScene, PaperJamDuringThisComputersJob)
{
    Write(L"Status", L"4");
    Write(L"ValueCode", L"5");
    Write(L"TonerRemain", L"12");
    Write(L"TonerLow", L"3");
    Write(L"PaperNum", L"10482");
    Write(L"TrayWarning", L"2");
    Write(L"JobOwner", computerName);
    Write(L"PortName", L"USB001");
    Write(L"ShowDlgAgain", L"1");
    Draw(L"statusdialog-paperjam");
}

TEST_F(StatusDialogScene, Offline)
{
    Draw(L"statusdialog-offline");
}

TEST_F(StatusDialogScene, ReadingBusyStatusFile)
{
    Write(L"Status", L"4");
    Write(L"ValueCode", L"5");
    StatusFileLockHolder busy;
    ASSERT_TRUE(busy.Held());
    Draw(L"statusdialog-reading");
}

}  // namespace
