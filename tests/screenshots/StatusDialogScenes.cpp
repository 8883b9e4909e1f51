// The status dialog program's window in four states: ready (with 80 days of toner history,
// a cartridge change among them, and its forecast, which reaches empty within the chart's
// days), a paper jam during this computer's job (a forecast of pages only, no history: the
// chart says that its readings are too few for a line), a printer that cannot be reached (no section in
// the status file), and reading a status file that another program keeps busy.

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
#include "toner/TonerForecastKeys.h"
#include "toner/TonerHistoryBook.h"
#include "toner/TonerHistoryFile.h"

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

    // Eighty days of an office printer that prints on workdays only, more since a new
    // cartridge 18 days ago; its file is where the status window looks, its forecast in the
    // status file.
    void WriteTonerHistory()
    {
        TonerHistory history;
        ASSERT_TRUE(history.Allocate());
        const long long now = TonerHistoryBook::SystemClock();
        const long long hour = 3600;
        const long long change = now - 18 * 24 * hour;
        long long used = 0;
        int full = 95;
        int counter = 61000;
        TonerSample latest = {};
        for (long long at = now - 80 * 24 * hour; at <= now; at += hour) {
            if (full == 95 && at >= change) {
                full = 100;
                used = 0;
            }
            const long long inDay = at / hour % 24;
            const bool workday = (at / (24 * hour) + 3) % 7 < 5;  // 1970-01-01 was a Thursday
            if (workday && inDay >= 8 && inDay < 16) {
                const int pages = at < change ? 12 : 30;
                used += pages;
                counter = (counter + pages) % 65536;
            }
            latest = {at, full - static_cast<int>(used / 60), counter};
            history.Record(latest);
        }
        ASSERT_TRUE(TonerHistoryFolder(folder));
        ASSERT_TRUE(TonerHistoryPath(folder, kPrinter, historyPath));
        ASSERT_TRUE(::WriteTonerHistory(historyPath, history));
        WriteTonerForecast(kPrinter, history.Forecast(latest, now));
        wchar_t level[8];
        swprintf(level, 8, L"%d", latest.toner);
        Write(L"TonerRemain", level);
    }
    void TearDown() override
    {
        if (historyPath[0] != L'\0') {
            DeleteFileW(historyPath);
        }
    }

    TempStatusFile file;
    wchar_t computerName[MAX_COMPUTERNAME_LENGTH + 1] = L"";
    // The window is shown while the monitor that started it runs: the scene plays it.
    const MonitorExitSignal monitor = MonitorExitSignal::ForMonitor();
    wchar_t folder[TONER_PATH_CAPACITY] = L"";
    wchar_t historyPath[TONER_PATH_CAPACITY] = L"";
};

TEST_F(StatusDialogScene, Ready)
{
    Write(L"Status", L"128");
    Write(L"ValueCode", L"128");
    WriteTonerHistory();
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
    Write(L"TonerPagesLeft", L"1180");
    Write(L"TonerDaysLeft", L"-1");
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
