// The real vq7100sm.exe with the real vq7100sd.exe beside it, at the edges of timing and
// contention: an exit that comes while a status window program is still starting, a queue
// deleted while its status window is open, a status file that another program keeps busy
// at the exit or at logoff.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "fixtures/MonitorFolder.h"
#include "fixtures/MonitorProcess.h"
#include "fixtures/PollUntil.h"
#include "fixtures/ProcessCount.h"
#include "fixtures/RegistryValue.h"
#include "fixtures/SessionEnd.h"
#include "fixtures/SpoolerQueue.h"
#include "fixtures/StatusFileLockHolder.h"
#include "product/Messages.h"
#include "product/resource_ids.h"
#include "statusfile/StatusFile.h"

namespace {

const wchar_t kSupportedDriver[] = L"Velmar Q7100 Series PCL6";
const wchar_t kEnglishTitleSuffix[] = L" - Printer Status";
// Bounds, not expectations: on a loaded machine a new Wine process alone can take twenty
// seconds.
constexpr DWORD START_WAIT_MS = 30000;
constexpr DWORD END_WAIT_MS = 30000;
constexpr DWORD RESULTS_WAIT_MS = 30000;
// A status window program that the monitor started just before its end would show its window
// well within this time.
constexpr DWORD LATE_WINDOW_WATCH_MS = 4000;
// Two query cycles of 2 s, with room for a loaded machine.
constexpr DWORD TWO_CYCLES_WAIT_MS = 10000;
// At logoff the monitor is gone this soon after WM_ENDSESSION, whoever keeps the status file
// busy. Its own waits take at most 0.5 s; Wine's shell sometimes takes 2 s to remove the tray
// icon (measured in the monitor, whether the file is busy or not). The exit's full 5 s delete
// bound, or two waits of the lock (2 s each), would pass it.
constexpr ULONGLONG SESSION_END_BOUND_MS = 3000;
// A little more than one query cycle.
constexpr DWORD ONE_CYCLE_MS = 2500;

const std::wstring kRealStatusDialog = std::wstring(DIST_DIR_WIN) + L"\\vq7100sd.exe";

std::wstring Unique(const std::wstring& name)
{
    return name + L" " + std::to_wstring(GetCurrentProcessId());
}

HWND WaitForStatusWindow(const std::wstring& title, DWORD timeoutMs)
{
    HWND window = nullptr;
    PollUntil(
        [&] {
            window = FindWindowW(L"ShowDlg", title.c_str());
            return window != nullptr && IsWindowVisible(window);
        },
        timeoutMs);
    return window;
}

int ListRows(HWND monitor)
{
    return static_cast<int>(
        SendMessageW(GetDlgItem(monitor, IDC_PRINTER_LIST), LVM_GETITEMCOUNT, 0, 0));
}

bool StatusFileExists()
{
    return GetFileAttributesW(g_szStatusFilePath) != INVALID_FILE_ATTRIBUTES;
}

bool HasSection(const std::wstring& section)
{
    wchar_t keys[256] = L"";
    return GetPrivateProfileSectionW(section.c_str(), keys, 256, g_szStatusFilePath) > 0;
}

// Asks every status window left over to close, so that one round does not spoil the next.
void CloseStatusWindows()
{
    for (int round = 0; round < 50 && FindWindowW(L"ShowDlg", nullptr) != nullptr; ++round) {
        PostMessageW(FindWindowW(L"ShowDlg", nullptr), WM_STATUS_DIALOG_CLOSE, 1, 0);
        PollUntil([] { return false; }, 100);
    }
}

class MonitorEdgesTest : public ::testing::Test {
protected:
    MonitorEdgesTest()
    {
        BuildStatusFilePath();
        DeleteFileW(g_szStatusFilePath);
        language.SetText(L"English");
    }
    ~MonitorEdgesTest() override
    {
        CloseStatusWindows();
        DeleteFileW(g_szStatusFilePath);
    }

    // The monitor started, its window there and its first cycle's list filled.
    HWND StartMonitor(std::unique_ptr<MonitorProcess>& monitor, int rows)
    {
        monitor = std::make_unique<MonitorProcess>(folder.Program());
        HWND window = nullptr;
        PollUntil(
            [&] {
                window = FindWindowW(L"StatusMonitor", nullptr);
                return window != nullptr;
            },
            START_WAIT_MS);
        const bool listed =
            window != nullptr && PollUntil([&] { return ListRows(window) == rows; }, RESULTS_WAIT_MS);
        return listed ? window : nullptr;
    }

    MonitorFolder folder{L"vq_e2e_edges", kRealStatusDialog};
    RegistryValue language{L"Language"};
};

// The user opens a printer's status window and the monitor ends moments later, before the
// program it started has run its first lines: no status window may come after the end, and
// no status file either.
TEST_F(MonitorEdgesTest, EndWhileAStatusWindowProgramStartsLeavesNoWindowAndNoFile)
{
    const std::wstring printer = Unique(L"E2E Late Start");
    SpoolerQueue queue(printer, kSupportedDriver);
    ASSERT_TRUE(queue.Added());
    struct Case {
        const char* way;
        LPARAM reason;  // -1: WM_EXIT_MONITOR
        DWORD delayMs;  // from the request to open the window to the end
    };
    const Case cases[] = {
        {"exit request", -1, 0},   {"exit request", -1, 100},       {"exit request", -1, 200},
        {"exit request", -1, 350}, {"exit request", -1, 500},       {"logoff", ENDSESSION_LOGOFF, 0},
        {"logoff", ENDSESSION_LOGOFF, 150}, {"logoff", ENDSESSION_LOGOFF, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.way) + " " + std::to_string(c.delayMs) + " ms after the start");
        std::unique_ptr<MonitorProcess> monitor;
        HWND window = StartMonitor(monitor, 1);
        ASSERT_NE(window, nullptr);

        PostMessageW(window, WM_OPEN_STATUS_DIALOG, 0, 0);
        Sleep(c.delayMs);
        if (c.reason == -1) {
            PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
        } else {
            EXPECT_EQ(QueryEndSession(window, c.reason, END_WAIT_MS), TRUE);
            ASSERT_TRUE(EndSession(window, true, c.reason, END_WAIT_MS));
            monitor->EndNow();  // as the system does once WM_ENDSESSION has returned
        }
        ASSERT_TRUE(monitor->Ended(END_WAIT_MS));
        // However late a start runs on a loaded machine, a program still running now could
        // open its window at any later moment, beyond any watch.
        EXPECT_EQ(ProcessCount(L"vq7100sd.exe"), 0)
            << "a status window program outlived the monitor";

        const bool somethingCame = PollUntil(
            [] { return FindWindowW(L"ShowDlg", nullptr) != nullptr || StatusFileExists(); },
            LATE_WINDOW_WATCH_MS);
        EXPECT_EQ(FindWindowW(L"ShowDlg", nullptr), nullptr)
            << "a status window came after the monitor had ended";
        EXPECT_FALSE(StatusFileExists()) << "a status file came after the monitor had ended";
        EXPECT_FALSE(somethingCame);
        CloseStatusWindows();
        DeleteFileW(g_szStatusFilePath);
    }
}

// Nothing of a deleted queue reaches its status window any more: the window goes within two
// cycles, also one that the user opened, which "not needed" would leave open.
TEST_F(MonitorEdgesTest, DeletedQueueClosesItsStatusWindowWhoeverOpenedIt)
{
    std::unique_ptr<MonitorProcess> monitor;
    HWND window = StartMonitor(monitor, 0);
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* opener;
        const wchar_t* runMode;
    };
    for (const Case& c : {Case{"the user", L"1"}, Case{"the monitor", L"0"}}) {
        SCOPED_TRACE(std::string("opened by ") + c.opener);
        const std::wstring printer = Unique(std::wstring(L"E2E Deleted ") + c.runMode);
        auto queue = std::make_unique<SpoolerQueue>(printer, kSupportedDriver);
        ASSERT_TRUE(queue->Added());
        ASSERT_TRUE(PollUntil([&] { return ListRows(window) == 1; }, RESULTS_WAIT_MS));
        PostMessageW(window, WM_OPEN_STATUS_DIALOG, 0, 0);
        const std::wstring title = printer + kEnglishTitleSuffix;
        HWND status = WaitForStatusWindow(title, START_WAIT_MS);
        ASSERT_NE(status, nullptr);
        // As the monitor writes it before a start of its own.
        WriteStatusValue(printer.c_str(), L"RunMode", c.runMode);

        queue.reset();
        EXPECT_TRUE(PollUntil([&] { return !IsWindow(status); }, TWO_CYCLES_WAIT_MS))
            << "the status window of the deleted queue stays open";
        EXPECT_TRUE(PollUntil([&] { return ListRows(window) == 0; }, RESULTS_WAIT_MS));
    }
    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor->Ended(END_WAIT_MS));
}

// Another program keeps the status file busy when the monitor exits. A hold a little longer
// than one wait of the lock: the exit tries again and deletes the file. A hold past the
// exit's bound: the file stays, and the next start removes it before it writes, so that
// nothing of the earlier session (a "do not show this again") carries over.
TEST_F(MonitorEdgesTest, ExitWhileAnotherProgramHoldsTheStatusFileLeavesNoFileBehind)
{
    const std::wstring printer = Unique(L"E2E Busy Exit");
    const std::wstring earlier = Unique(L"E2E Earlier Session");
    SpoolerQueue queue(printer, kSupportedDriver);
    ASSERT_TRUE(queue.Added());

    std::unique_ptr<MonitorProcess> monitor;
    HWND window = StartMonitor(monitor, 1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PollUntil([&] { return HasSection(printer); }, RESULTS_WAIT_MS));
    {
        StatusFileLockHolder busy(3500);
        ASSERT_TRUE(busy.Held());
        PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
        ASSERT_TRUE(monitor->Ended(END_WAIT_MS));
    }
    EXPECT_FALSE(StatusFileExists()) << "a hold of 3.5 s left the status file behind";

    window = StartMonitor(monitor, 1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PollUntil([&] { return HasSection(printer); }, RESULTS_WAIT_MS));
    WriteStatusValue(earlier.c_str(), L"ShowDlgAgain", L"1");
    {
        StatusFileLockHolder busy;
        ASSERT_TRUE(busy.Held());
        PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
        ASSERT_TRUE(monitor->Ended(END_WAIT_MS)) << "the exit waits for the file, not for ever";
    }
    ASSERT_TRUE(HasSection(earlier)) << "held past the exit: the file of that session is left";

    window = StartMonitor(monitor, 1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PollUntil([&] { return HasSection(printer); }, RESULTS_WAIT_MS));
    EXPECT_FALSE(HasSection(earlier)) << "the next start kept the file of the earlier session";
    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor->Ended(END_WAIT_MS));
    EXPECT_FALSE(StatusFileExists());
}

// Logoff, shutdown or an installer's close while another program keeps the status file busy
// and a status window is open: the monitor waits for no lock, ends within a moment, and its
// status window program with it. The file it could not delete is left for its next start.
TEST_F(MonitorEdgesTest, SessionEndWhileAnotherProgramHoldsTheStatusFileEndsAtOnce)
{
    const std::wstring printer = Unique(L"E2E Busy Logoff");
    SpoolerQueue queue(printer, kSupportedDriver);
    ASSERT_TRUE(queue.Added());
    for (const SessionEndReason& reason : kSessionEndReasons) {
        SCOPED_TRACE(reason.what);
        std::unique_ptr<MonitorProcess> monitor;
        HWND window = StartMonitor(monitor, 1);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PollUntil([&] { return HasSection(printer); }, RESULTS_WAIT_MS));
        PostMessageW(window, WM_OPEN_STATUS_DIALOG, 0, 0);
        ASSERT_NE(WaitForStatusWindow(printer + kEnglishTitleSuffix, START_WAIT_MS), nullptr);

        StatusFileLockHolder busy;
        ASSERT_TRUE(busy.Held());
        // A whole cycle: the worker now waits for the lock, as the status window does.
        PollUntil([] { return false; }, ONE_CYCLE_MS);
        EXPECT_EQ(QueryEndSession(window, reason.reason, END_WAIT_MS), TRUE);
        const ULONGLONG sent = GetTickCount64();
        ASSERT_TRUE(EndSession(window, true, reason.reason, END_WAIT_MS));
        const ULONGLONG returned = GetTickCount64() - sent;
        const bool ended = monitor->Ended(END_WAIT_MS);
        const ULONGLONG gone = GetTickCount64() - sent;
        ASSERT_TRUE(ended);
        EXPECT_LT(returned, SESSION_END_BOUND_MS) << "WM_ENDSESSION waited for the busy file";
        EXPECT_LT(gone, SESSION_END_BOUND_MS) << "the monitor lingered after WM_ENDSESSION";
        EXPECT_TRUE(PollUntil([] { return ProcessCount(L"vq7100sd.exe") == 0; }, END_WAIT_MS))
            << "the status window program outlived the monitor";
        busy.Release();
        busy.WaitForHoldEnd();
        EXPECT_TRUE(HasSection(printer)) << "held for the whole end: the file stays";
        DeleteFileW(g_szStatusFilePath);
    }
}

// A logoff that comes while the user's Exit waits for a file another program keeps busy is
// answered at once, and the exit then ends within the session end's bound.
TEST_F(MonitorEdgesTest, LogoffDuringAUsersExitOnABusyFileIsAnsweredAtOnce)
{
    const std::wstring printer = Unique(L"E2E Busy Exit Logoff");
    SpoolerQueue queue(printer, kSupportedDriver);
    ASSERT_TRUE(queue.Added());
    for (const DWORD delayMs : {300u, 1500u}) {
        SCOPED_TRACE("logoff " + std::to_string(delayMs) + " ms after Exit");
        std::unique_ptr<MonitorProcess> monitor;
        HWND window = StartMonitor(monitor, 1);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PollUntil([&] { return HasSection(printer); }, RESULTS_WAIT_MS));
        StatusFileLockHolder busy;
        ASSERT_TRUE(busy.Held());
        PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
        PollUntil([] { return false; }, delayMs);
        const ULONGLONG sent = GetTickCount64();
        EXPECT_EQ(QueryEndSession(window, ENDSESSION_LOGOFF, END_WAIT_MS), TRUE);
        EXPECT_TRUE(EndSession(window, true, ENDSESSION_LOGOFF, END_WAIT_MS));
        const ULONGLONG answered = GetTickCount64() - sent;
        ASSERT_TRUE(monitor->Ended(END_WAIT_MS));
        const ULONGLONG gone = GetTickCount64() - sent;
        EXPECT_LT(answered, SESSION_END_BOUND_MS) << "the logoff waited for the user's exit";
        EXPECT_LT(gone, SESSION_END_BOUND_MS) << "the exit went on with its own bound";
        busy.Release();
        busy.WaitForHoldEnd();
        DeleteFileW(g_szStatusFilePath);
    }
}

}  // namespace
