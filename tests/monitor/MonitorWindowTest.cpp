// The monitor window as the program runs it, on real windows under Wine: made from the English
// module's template, with a scripted spooler and USB side, a tray shell that records what the
// icon is asked to show, and the shell's real layout with the animation recorded.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CStatusMonitorApp.h"
#include "controls/PrinterRowData.h"
#include "fixtures/FakeExchange.h"
#include "fixtures/MonitorHandover.h"
#include "fixtures/FakeSpooler.h"
#include "fixtures/DialogTextFit.h"
#include "fixtures/FakeUsbPlatform.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/PollUntil.h"
#include "fixtures/SessionEnd.h"
#include "fixtures/StandInLog.h"
#include "fixtures/StatusFileLockHolder.h"
#include "fixtures/TempStatusFile.h"
#include "fixtures/TestModule.h"
#include "fixtures/WindowPump.h"
#include "framework/CWinApp.h"
#include "framework/GdiHandles.h"
#include "framework/Handles.h"
#include "monitor/CStatusMonitorDlg.h"
#include "monitor/PrinterListRefresh.h"
#include "product/DialogClass.h"
#include "product/HandedOverChoice.h"
#include "product/LanguageModule.h"
#include "product/Messages.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"
#include "statusfile/StatusFile.h"
#include "statusfile/StatusFileLock.h"
#include "usb/UsbStatusExchange.h"

namespace {

// The waits that take it should succeed, so it is a ceiling and not a delay: the poll ends as soon
// as its condition holds, and the full 30 s pass just when a test fails. Checks that something
// does not happen use short waits of their own, such as 500 or 1000 ms, because those run their
// full time.
constexpr DWORD WAIT_MS = 30000;

// Stands in for the shell and accepts whatever it is asked. An image or a tooltip is kept for
// NIM_MODIFY alone, so what NIM_ADD sets does not show in the two lists. That is why tests can
// count images from zero after the window has opened.
class RecordingTrayShell : public TrayShell {
public:
    bool NotifyIcon(DWORD message, NOTIFYICONDATAW* data) override
    {
        // One NIM_MODIFY can carry both an image and a tooltip, so the two flags are tested
        // independently. The image is kept as a bare handle: a test that reads its bits later
        // needs the icon to exist still.
        if (message == NIM_MODIFY && (data->uFlags & NIF_ICON) != 0) {
            images.push_back(data->hIcon);
        }
        if (message == NIM_MODIFY && (data->uFlags & NIF_TIP) != 0) {
            tips.push_back(data->szTip);
        }
        messages.push_back(message);
        return true;
    }
    // Kept in the order of the calls, so the front is the first thing the monitor asked for (the
    // add) and the back is the last (the delete, after an exit).
    std::vector<DWORD> messages;
    std::vector<HICON> images;  // the image of every NIM_MODIFY that set one
    std::vector<std::wstring> tips;  // the tooltip of every NIM_MODIFY that set one
};

// The shell's real layout, with the animation switched on and recorded instead of drawn.
class RecordingNotificationArea : public NotificationAreaPlatform {
public:
    HWND FindTopLevelWindow(const wchar_t* className) override
    {
        return m_real.FindTopLevelWindow(className);
    }
    bool GetWindowRect(HWND hWnd, RECT* rect) override { return m_real.GetWindowRect(hWnd, rect); }
    void GetClassName(HWND hWnd, wchar_t* name, int capacity) override
    {
        m_real.GetClassName(hWnd, name, capacity);
    }
    void ForEachDescendant(HWND parent, const std::function<bool(HWND)>& visit) override
    {
        m_real.ForEachDescendant(parent, visit);
    }
    bool QueryTaskbarPosition(APPBARDATA* data) override { return m_real.QueryTaskbarPosition(data); }
    bool GetWorkArea(RECT* rect) override { return m_real.GetWorkArea(rect); }
    // Answers true whatever the system's own animation setting is, so the number of recorded
    // animations is the same on each machine that runs the tests.
    bool MinimizeAnimationOn() override { return true; }
    void AnimateCaption(HWND, const RECT& from, const RECT& to) override
    {
        animations.push_back({from, to});
    }

    std::vector<std::pair<RECT, RECT>> animations;

private:
    // A reference, not a copy: the real platform object belongs to whoever returns it and must
    // outlive this recorder.
    NotificationAreaPlatform& m_real = Win32NotificationAreaPlatform();
};

// Runs a piece of the test inside whatever message loop dispatches next: the way to look at
// the monitor while one of its modal dialogs runs.
class Probe {
public:
    // Makes a window of the test's own on the test's thread. Whichever message loop that thread is
    // in, the outer pump or the loop of a modal dialog, takes the window's messages from the same
    // queue, and this is how a step gets to run in the middle of a modal run.
    Probe()
    {
        // HWND_MESSAGE makes it a message-only window: it is not shown, and it does not turn up
        // when the tests search the top-level windows by title.
        m_hWnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                 nullptr);
        // The pointer has to be in place before the window procedure is exchanged. Proc reads it
        // for each message it gets, and would go through a null pointer if a message came between
        // the two calls in the opposite order.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Probe::Proc)));
    }
    // Destroying the window still sends messages through Proc, which needs m_previous. The members
    // are alive while the destructor's body runs, so the window has to go here. Steps that were
    // posted but not yet dispatched are dropped with it.
    ~Probe() { DestroyWindow(m_hWnd); }
    // Queues a step behind the messages already posted on this thread. After "post a command, post
    // a step" the command is dispatched first; if it opens a modal dialog, that dialog's loop
    // dispatches the step, so the step sees the dialog open. The message carries the index of the
    // step rather than a pointer.
    void Post(std::function<void()> step)
    {
        m_steps.push_back(std::move(step));
        PostMessageW(m_hWnd, WM_APP, m_steps.size() - 1, 0);
    }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Probe*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (message == WM_APP) {
            self->m_steps[wParam]();
            return 0;
        }
        return CallWindowProcW(self->m_previous, hWnd, message, wParam, lParam);
    }
    HWND m_hWnd;
    WNDPROC m_previous;
    // A step may post the next one: the steps already there must stay where they are.
    std::deque<std::function<void()>> m_steps;
};

// The colour bits of an icon, to tell which resource an image was loaded from.
std::vector<BYTE> IconBits(HICON icon)
{
    // Gives an empty vector when there is no icon or its bitmaps cannot be had. Two icons are
    // compared by content because each load of the same resource yields a handle of its own.
    ICONINFO info = {};
    if (icon == nullptr || !GetIconInfo(icon, &info)) {
        return {};
    }
    // GetIconInfo creates two new bitmaps that the caller must delete. The mask therefore gets an
    // owner as well, although its bits are not looked at.
    BitmapHandle colour(info.hbmColor);
    BitmapHandle mask(info.hbmMask);
    BITMAP bitmap = {};
    GetObjectW(colour.Get(), sizeof bitmap, &bitmap);
    // bmWidthBytes is the length of one row including its padding, so row length times height is
    // the whole picture. A 32 by 32 icon at 32 bits a pixel has rows of 128 bytes and gives 4096
    // bytes.
    std::vector<BYTE> bits(static_cast<size_t>(bitmap.bmWidthBytes) * bitmap.bmHeight);
    GetBitmapBits(colour.Get(), static_cast<LONG>(bits.size()), bits.data());
    return bits;
}

// Fields that are not parameters start as zero: no job owner, not decoded, no toner change. With
// these defaults a condition is nobody's job and opens no status window; tests that want one set
// bDecoded and szJobOwner themselves. The texts are copied without a length check, so they must
// fit the record's arrays.
PrinterStatusRecord Record(const wchar_t* name, const wchar_t* port, BYTE status, BYTE code,
                           const wchar_t* text = L"")
{
    PrinterStatusRecord record = {};
    wcscpy(record.szPrinterName, name);
    wcscpy(record.szPortName, port);
    wcscpy(record.szStatusText, text);
    record.byStatus = status;
    record.byValueCode = code;
    return record;
}

// Fills the last place of the platform that the fixture builds. It does nothing, so whatever
// moment the monitor calls it at, the call changes nothing in a test.
void KeepTemporaryPath() {}

// A queue that prints to a file. The monitor reports it as STATUS_OFFLINE without an answer having
// to be scripted, which makes it the cheapest way to get a finished cycle and a written status
// file.
FakeQueue FiledQueue()
{
    FakeQueue queue;
    queue.name = L"Filed";
    queue.driver = L"Velmar Q7100 Series PCL6";
    queue.port = L"FILE:";
    return queue;
}

// Members are built in the order they are declared and destroyed in reverse. The language module
// and the fakes come before the platform that refers to them, and the dialog comes last, so it is
// gone before anything it uses. Because the platform refers to the fakes, a test can still script
// them after the fixture has been built, and hooks such as setTimer are set before Open.
class MonitorWindowTest : public ::testing::Test {
protected:
    // Some tests have already reset the dialog, hence the null check. The window is destroyed
    // while its object is whole, then the object goes.
    ~MonitorWindowTest() override
    {
        if (dialog != nullptr) {
            dialog->DestroyWindow();
        }
        dialog.reset();
        // The main window is state of the whole process and not of the fixture. It is cleared here
        // so that the next test does not start with one that no longer exists.
        CWinApp::SetMainWindow(nullptr);
    }

    // Makes a new monitor from the fixture's platform and lets it handle the messages its start
    // left in the queue. A test that opens several times destroys the window of the round before
    // first, because the assignment releases the old object only after the new one has been
    // constructed. The ASSERT leaves this helper alone, not the test that called it.
    void Open(const wchar_t* arguments = L"")
    {
        RegisterDialogClass(CStatusMonitorApp::kWindowClass);
        dialog = std::make_unique<CStatusMonitorDlg>(platform, arguments, computer);
        ASSERT_TRUE(dialog->Create());
        PumpWindowMessages();
    }
    // Takes no module, since the text comes from the language module in force at the moment.
    // Expected texts therefore change along with the monitor's own when a test puts another module
    // in place.
    std::wstring ModuleString(UINT id)
    {
        wchar_t text[256];
        LoadModuleString(id, text, 256);
        return text;
    }
    // Size 0 by 0 without LR_DEFAULTSIZE asks for the picture in the size the resource has. The
    // handle is not a shared one, so it has to be destroyed, which the IconHandle sees to after
    // the bits are copied out.
    std::vector<BYTE> ModuleIconBits(UINT id)
    {
        IconHandle icon(static_cast<HICON>(
            LoadImageW(module.Get(), MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR)));
        return IconBits(icon.Get());
    }
    // The attention value is handed over beside the record and is not derived from its status, so
    // a test has to pass a pair that fits: 1 for a condition, 0 for a ready printer.
    void SendResult(const PrinterStatusRecord& record, int attention)
    {
        HandOverResult(*dialog, record, attention);
    }
    // A batch as the worker hands it over: a fresh array that the window releases.
    void SendBatch(const std::vector<PrinterStatusRecord>& records)
    {
        HandOverBatch(*dialog, records);
    }
    // The buffer starts as an empty string, so a cell that cannot be read compares as empty
    // instead of as leftover memory.
    std::wstring Cell(int row, int column)
    {
        wchar_t text[256] = L"";
        dialog->m_list.GetItemText(row, column, text, 256);
        return text;
    }
    // The pointer is the one the list holds for the row, not a copy. Tests compare these pointers
    // to tell a row that was updated from a row that was deleted and made again, and write through
    // them to mark a row.
    PrinterRowData* RowData(int row)
    {
        return reinterpret_cast<PrinterRowData*>(dialog->m_list.GetItemData(row));
    }
    // Returns the raw text, so a key that is missing (empty) can be told from one that holds "0".
    // Read as a number, both would look the same.
    std::wstring StatusText(const wchar_t* section, const wchar_t* key)
    {
        wchar_t text[260] = L"";
        ReadStatusText(section, key, text, 260);
        return text;
    }

    LoadedLanguageModule module{DistFile(L"vq7100smenus.dll")};
    TempStatusFile file;
    FakeSpooler spooler;
    FakeExchange exchange;
    FakeUsbPlatform usb;
    RecordingTrayShell shell;
    RecordingNotificationArea notificationArea;
    MonitorPlatform platform{spooler, exchange, usb, shell, notificationArea, &KeepTemporaryPath};
    // Handed to the dialog as the name of this computer. A record counts as a job of the user when
    // its szJobOwner holds the same text, which is why tests copy this array into the record.
    wchar_t computer[16] = L"PC1";
    std::unique_ptr<CStatusMonitorDlg> dialog;
};

// --- Lifecycle ------------------------------------------------------------------------------

TEST_F(MonitorWindowTest, StartsHiddenWithTheTrayIconAndTheFirstCycleAtOnce)
{
    spooler.ports = {{L"FILE:", L"Local Port"}};
    spooler.queues = {FiledQueue()};
    Open();
    // The window exists and is the program's main window, yet it has no width and is not visible.
    // It gets its real size at the first show.
    EXPECT_EQ(CWinApp::MainWindow(), dialog->m_hWnd);
    EXPECT_FALSE(IsWindowVisible(dialog->m_hWnd));
    RECT rect;
    GetWindowRect(dialog->m_hWnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 0);
    // A tool window without WS_EX_APPWINDOW has no button on the taskbar, so the tray icon is the
    // way to reach the monitor.
    EXPECT_NE(GetWindowLongPtrW(dialog->m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(GetWindowLongPtrW(dialog->m_hWnd, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    wchar_t title[128];
    GetWindowTextW(dialog->m_hWnd, title, 128);
    EXPECT_EQ(title, ModuleString(IDS_PRODUCT_TITLE));
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages[0], DWORD(NIM_ADD));
    EXPECT_EQ(dialog->m_tray.IconData().uID, UINT(IDR_TRAY_MENU));
    EXPECT_EQ(dialog->m_tray.IconData().uCallbackMessage, WM_TRAY_CALLBACK);
    EXPECT_EQ(dialog->m_tray.IconData().szTip, ModuleString(IDS_PRODUCT_TITLE));

    // The limit has to stay below the time of the first timer tick, or a cycle that waited for the
    // timer would pass too. The next test holds the tick to 1500 ms or more, so 1500 separates the
    // two cases.
    EXPECT_TRUE(PollUntil([&] { return dialog->m_list.GetItemCount() == 1; }, 1500))
        << "the first cycle runs without waiting for the timer";
    EXPECT_EQ(Cell(0, 0), L"Filed");
    EXPECT_EQ(ReadStatusInt(L"Filed", L"Status"), STATUS_OFFLINE);
}

// The switch has to be the whole argument string, in the same case: a trailing space, small
// letters or a word before it all leave the first cycle at the start. Which of the two happened is
// told by time alone, with 1500 ms as the border.
TEST_F(MonitorWindowTest, OnlyTheExactSwitchDelaysTheFirstCycle)
{
    spooler.ports = {{L"FILE:", L"Local Port"}};
    spooler.queues = {FiledQueue()};
    struct Case {
        const wchar_t* arguments;
        bool delayed;
    };
    const Case cases[] = {{L"-GS1941", true}, {L"-GS1941 ", false}, {L"-gs1941", false},
                          {L"x -GS1941", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << std::string(c.arguments, c.arguments + wcslen(c.arguments)) << "\"");
        // The poll below ends when "Status" reads as something other than 0, and a missing file
        // reads as 0. Without the deletion, the value written in the round before would end the
        // poll at once.
        DeleteFileW(file.Path());
        Open(c.arguments);
        // The clock starts after Open has pumped the queue, so a cycle that ran at once may be
        // finished already. For the delayed case the tick must come between 1500 and 4000 ms after
        // this point.
        const ULONGLONG opened = GetTickCount64();
        ASSERT_TRUE(PollUntil([&] { return ReadStatusInt(L"Filed", L"Status") != 0; }, 4000));
        const ULONGLONG took = GetTickCount64() - opened;
        if (c.delayed) {
            EXPECT_GE(took, 1500u) << "the first cycle waits for the first tick";
            EXPECT_EQ(notificationArea.animations.size(), 1u) << "the switch hides once more";
        } else {
            EXPECT_LT(took, 1500u);
        }
        dialog->DestroyWindow();
        // Each round counts its own animations, and the exact count of one would fail if the
        // record of an earlier round were still there.
        notificationArea.animations.clear();
    }
}

// A start without a timer has to fail as a whole: Create returns false, no cycle has written the
// status file, and the last thing the shell heard is the removal of the icon. Open is not used
// because it demands that Create succeeds.
TEST_F(MonitorWindowTest, TimerThatCannotBeStartedFailsTheStart)
{
    spooler.ports = {{L"FILE:", L"Local Port"}};
    spooler.queues = {FiledQueue()};
    // SetTimer reports failure by returning 0, so this stub is a system that has no timer left to
    // give.
    platform.setTimer = [](HWND, UINT_PTR, UINT, TIMERPROC) -> UINT_PTR { return 0; };
    RegisterDialogClass(CStatusMonitorApp::kWindowClass);
    dialog = std::make_unique<CStatusMonitorDlg>(platform, L"", computer);
    EXPECT_FALSE(dialog->Create()) << "a monitor that never polls must not seem to run";
    // Dispatches anything the failed start may have posted, so that a cycle set off by such a
    // message would show up in the checks below.
    PumpWindowMessages();
    dialog.reset();
    EXPECT_FALSE(file.Exists()) << "no cycle ran";
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages.back(), DWORD(NIM_DELETE)) << "and no icon is left";
}

TEST_F(MonitorWindowTest, FirstShowGivesTheWindowItsSizeAndLaterShowsKeepWhereTheUserLeftIt)
{
    Open();
    dialog->PostMessage(WM_SHOW_MONITOR);
    PumpWindowMessages();
    EXPECT_TRUE(IsWindowVisible(dialog->m_hWnd));
    EXPECT_EQ(dialog->m_nShown, 1);
    RECT rect;
    GetWindowRect(dialog->m_hWnd, &rect);
    EXPECT_GT(rect.right - rect.left, 400);
    EXPECT_GT(rect.bottom - rect.top, 200);
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Halving whole numbers can lose one pixel. On a work area from 0 to 1920 the middle is 960,
    // while a window 501 wide placed from 709 to 1210 gives 1919 / 2 = 959, so a difference of 1
    // is allowed.
    EXPECT_NEAR((rect.left + rect.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_EQ(notificationArea.animations.size(), 1u);

    dialog->PostMessage(WM_SHOW_MONITOR);
    PumpWindowMessages();
    EXPECT_EQ(notificationArea.animations.size(), 1u) << "a shown window is not animated again";

    // Plays the user who moves and resizes the window. The next show must bring back exactly this
    // rectangle, not the size and centring of the first show.
    SetWindowPos(dialog->m_hWnd, nullptr, 20, 30, 500, 300, SWP_NOZORDER);
    dialog->PostMessage(WM_HIDE_MONITOR);
    PumpWindowMessages();
    EXPECT_FALSE(IsWindowVisible(dialog->m_hWnd));
    EXPECT_EQ(dialog->m_nShown, 0);
    dialog->PostMessage(WM_SHOW_MONITOR);
    PumpWindowMessages();
    GetWindowRect(dialog->m_hWnd, &rect);
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.top, 30);
    EXPECT_EQ(rect.right - rect.left, 500);
    EXPECT_TRUE(IsWindowVisible(dialog->m_hWnd));
}

TEST_F(MonitorWindowTest, KeysDoNothingAndClosingOnlyHides)
{
    Open();
    dialog->PostMessage(WM_SHOW_MONITOR);
    PumpWindowMessages();
    // The keys are posted, not sent, so they travel through the message loop, where the dialog
    // handling of Enter and Escape takes place. Both the list and the dialog get them, since
    // either may have the focus.
    for (WPARAM key : {VK_RETURN, VK_ESCAPE, VK_SPACE}) {
        PostMessageW(dialog->m_list.m_hWnd, WM_KEYDOWN, key, 0);
        PostMessageW(dialog->m_hWnd, WM_KEYDOWN, key, 0);
        PumpWindowMessages();
        EXPECT_TRUE(IsWindowVisible(dialog->m_hWnd)) << "key " << key;
    }
    // Closing the window goes the way of the hide buttons: the handle stays valid, the shown flag
    // falls to 0 and the tray icon is not deleted, so the monitor can be shown again.
    dialog->SendMessage(WM_CLOSE);
    PumpWindowMessages();
    EXPECT_NE(dialog->m_hWnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(dialog->m_hWnd));
    EXPECT_EQ(dialog->m_nShown, 0);
    for (DWORD message : shell.messages) {
        EXPECT_NE(message, DWORD(NIM_DELETE)) << "the tray icon stays";
    }
    // The window is shown again before each button. On a hidden window the checks would pass even
    // if the button did nothing.
    for (UINT hide : {IDC_HIDE_BUTTON, IDC_HIDE_BUTTON_2}) {
        dialog->PostMessage(WM_SHOW_MONITOR);
        PumpWindowMessages();
        dialog->SendMessage(WM_COMMAND, hide);
        EXPECT_FALSE(IsWindowVisible(dialog->m_hWnd));
        EXPECT_EQ(dialog->m_nShown, 0);
    }
}

// Asks for the exit while the worker is in the middle of a printer's answer. The file must be gone
// when the exit returns and must stay gone after the worker has finished, because a late result
// would otherwise bring it back for a monitor that no longer runs.
TEST_F(MonitorWindowTest, ExitLetsTheCycleUnderWayEndBeforeItDeletesTheStatusFile)
{
    spooler.ports = {{L"USB001", L"Dynamic Print Monitor"}};
    FakeQueue slow = FiledQueue();
    slow.port = L"USB001";
    spooler.queues = {slow};
    // Both events are manual-reset: once set they stay set, so a further query by the worker
    // passes through the wait at once.
    KernelHandle asked(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    KernelHandle answer(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // A printer that answers when the test lets it, and after a second at the latest.
    exchange.usb = [&](CThreadQueryStatus& worker, PrinterStatusRecord& record, int& bReport) {
        SetEvent(asked.Get());
        // The test sets the answer only after the exit message has returned. If the exit itself
        // waits for the worker, nothing but this one-second limit lets the exchange end, so
        // without it the two threads would wait for each other.
        WaitForSingleObject(answer.Get(), 1000);
        FakeExchange::UsbAnswer(worker, record, bReport, STATUS_NO_ERROR, CODE_READY);
    };
    Open();
    // Makes sure the worker is inside the exchange before the exit is asked for. An exit that came
    // before the cycle would leave nothing to test.
    ASSERT_EQ(WaitForSingleObject(asked.Get(), WAIT_MS), WAIT_OBJECT_0);

    dialog->SendMessage(WM_EXIT_MONITOR);
    SetEvent(answer.Get());
    EXPECT_FALSE(file.Exists());
    // Delivers whatever the worker posted to the window before the end, so that a late result gets
    // its chance to write the file before the second check.
    PumpWindowMessages();
    dialog->DestroyWindow();  // whatever the worker still did, it has ended now
    EXPECT_FALSE(file.Exists()) << "the cycle under way wrote the status file again";
}

// What the window registers for an installer's restart.
std::vector<std::pair<std::wstring, DWORD>> g_restartRegistrations;
// Has the signature of RegisterApplicationRestart. As a plain function it has no object to record
// into, so the calls go to a global that the test clears before each round.
HRESULT WINAPI RecordRestartRegistration(PCWSTR commandLine, DWORD flags)
{
    g_restartRegistrations.emplace_back(commandLine, flags);
    return S_OK;
}

// Counts the ends instead of setting a flag, so an exit that reported its end twice would fail the
// test as well. The facts of single cycles are of no interest here.
class EndRecordingObserver : public QueryCycleObserver {
public:
    void OnCycleEnd(const PrinterCycleFacts*, size_t, double) override {}
    void OnQueryingEnded() override { ++ends; }
    int ends = 0;
};

// Plays the system's two steps for each reason of a session end: the question, which the monitor
// answers with TRUE and without ending anything, and then WM_ENDSESSION. With FALSE the monitor
// carries on; with TRUE the window, worker, status file and tray icon must all be gone before the
// message returns.
TEST_F(MonitorWindowTest, SessionEndRunsTheWholeExitBeforeItReturns)
{
    spooler.ports = {{L"FILE:", L"Local Port"}};
    spooler.queues = {FiledQueue()};
    EndRecordingObserver observer;
    // Both hooks go in before Open, because the monitor registers for the restart during its start
    // and the check comes right after it.
    platform.cycleObserver = &observer;
    platform.registerRestart = &RecordRestartRegistration;
    for (const SessionEndReason& c : kSessionEndReasons) {
        SCOPED_TRACE(c.what);
        g_restartRegistrations.clear();
        shell.messages.clear();
        observer.ends = 0;
        Open();
        // The three flags rule out a restart after a crash, a hang or a reboot, which leaves the
        // restart after an update. The command line is the switch that delays the first cycle.
        EXPECT_EQ(g_restartRegistrations,
                  (std::vector<std::pair<std::wstring, DWORD>>{
                      {L"-GS1941", RESTART_NO_CRASH | RESTART_NO_HANG | RESTART_NO_REBOOT}}));
        // Waits for a cycle to write the file. Without this the later check that the file was
        // deleted could pass because it had not been written yet.
        ASSERT_TRUE(PollUntil([&] { return file.Exists(); }, WAIT_MS));
        EXPECT_EQ(dialog->SendMessage(WM_QUERYENDSESSION, 0, c.reason), TRUE);
        EXPECT_TRUE(file.Exists()) << "the query alone ends nothing";

        // Called off: the monitor goes on.
        dialog->SendMessage(WM_ENDSESSION, FALSE, c.reason);
        EXPECT_NE(dialog->m_hWnd, nullptr);
        EXPECT_FALSE(dialog->m_tray.IsRemoved());

        dialog->SendMessage(WM_ENDSESSION, TRUE, c.reason);
        // Nothing after this may be needed: the system may end the process here.
        EXPECT_EQ(dialog->m_hWnd, nullptr) << "the window is gone";
        EXPECT_FALSE(file.Exists()) << "the status file is deleted";
        EXPECT_TRUE(dialog->WorkerEnded()) << "the worker is stopped";
        EXPECT_EQ(observer.ends, 1) << "the metrics file is removed";
        ASSERT_FALSE(shell.messages.empty());
        EXPECT_EQ(shell.messages.back(), DWORD(NIM_DELETE)) << "the tray icon is removed";
        // The window is already destroyed at this point. The object and the process-wide main
        // window are cleared by hand so the next reason starts as a fresh program would.
        dialog.reset();
        CWinApp::SetMainWindow(nullptr);
    }
}

// --- Status results -------------------------------------------------------------------------

TEST_F(MonitorWindowTest, ResultsAreRecordedAndAChangeIntoAConditionSwitchesTheIcon)
{
    Open();
    StandInLog log(ModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX).c_str());
    // The first result of a printer that is ready is recorded in full but is no change into a
    // condition, so the icon is not touched. Both the status and the code are recorded as 128.
    SendResult(Record(L"Laser", L"USB001", STATUS_NO_ERROR, CODE_READY), 0);
    EXPECT_EQ(StatusText(L"Laser", L"Status"), L"128");
    EXPECT_EQ(StatusText(L"Laser", L"ValueCode"), L"128");
    EXPECT_EQ(StatusText(L"Laser", L"PortName"), L"USB001");
    EXPECT_EQ(StatusText(L"Laser", L"ShowDlgAgain"), L"0");
    EXPECT_TRUE(shell.images.empty());

    // Mutes the printer by hand so the next result has something to clear. The step from status
    // 128 to 2 is a real change, and it sets "ShowDlgAgain" back to 0.
    WriteStatusValue(L"Laser", L"ShowDlgAgain", L"1");
    SendResult(Record(L"Laser", L"USB001", STATUS_CONDITION_2, 1), 1);
    EXPECT_EQ(StatusText(L"Laser", L"Status"), L"2");
    EXPECT_EQ(StatusText(L"Laser", L"ShowDlgAgain"), L"0");
    ASSERT_EQ(shell.images.size(), 1u);
    EXPECT_EQ(IconBits(shell.images[0]), ModuleIconBits(IDI_TRAY_ERROR));

    SendResult(Record(L"Laser", L"USB001", STATUS_CONDITION_2, 1), 1);
    EXPECT_EQ(shell.images.size(), 1u) << "an unchanged result does not set the icon again";
    EXPECT_TRUE(StatusText(L"Laser", L"RunMode").empty()) << "nobody's job: nothing started";
    EXPECT_TRUE(log.Lines().empty());
}

// Two printers are known before the file is locked. While it is locked, results are judged against
// the monitor's own record and their writing waits; once the file is free, the last state of each
// printer still in the list is written. Four results that each waited 2 s would take 8 s, so the
// limit of 1000 ms catches even one that waits.
TEST_F(MonitorWindowTest, ResultsOnABusyFileAreDecidedAtOnceAndPublishedOnceItIsFree)
{
    Open();
    SendResult(Record(L"Laser", L"USB001", STATUS_NO_ERROR, CODE_READY), 0);
    SendResult(Record(L"Inkjet", L"USB002", STATUS_NO_ERROR, CODE_READY), 0);
    WriteStatusValue(L"Inkjet", L"ShowDlgAgain", L"1");   // "do not show this again"
    StatusFileLockHolder busy;
    ASSERT_TRUE(busy.Held());
    const ULONGLONG start = GetTickCount64();
    SendResult(Record(L"Laser", L"USB001", STATUS_CONDITION_2, 1), 1);
    SendResult(Record(L"Inkjet", L"USB002", STATUS_NO_ERROR, CODE_READY), 0);
    SendResult(Record(L"Laser", L"USB001", STATUS_CONDITION_4, 5), 1);
    SendResult(Record(L"Gone", L"USB003", STATUS_CONDITION_4, 5), 1);
    // A correctness bound: each of them used to wait the lock's whole 2 s.
    EXPECT_LT(GetTickCount64() - start, 1000u) << "the window does not wait for the file";
    // Three of the four results are conditions, yet one image is expected: the icon shows the
    // error picture from the first of them on, and a further condition has nothing to switch.
    EXPECT_EQ(shell.images.size(), 1u) << "the change into a condition, decided on the record";
    // The cycle's batch no longer holds "Gone": its queue was deleted meanwhile.
    SendBatch({Record(L"Laser", L"USB001", STATUS_CONDITION_4, 5, L"Paper jam"),
               Record(L"Inkjet", L"USB002", STATUS_NO_ERROR, CODE_READY, L"Ready")});

    busy.Release();
    ASSERT_TRUE(PumpUntil([&] { return StatusText(L"Laser", L"Status") == L"4"; }, WAIT_MS, 100));
    EXPECT_EQ(StatusText(L"Laser", L"ValueCode"), L"5");
    EXPECT_EQ(StatusText(L"Laser", L"ShowDlgAgain"), L"0") << "a real change clears it";
    EXPECT_EQ(StatusText(L"Inkjet", L"ShowDlgAgain"), L"1") << "no change: the choice stays";
    EXPECT_TRUE(StatusText(L"Gone", L"Status").empty()) << "a printer that left has no say";
}

// The record sees every result: a ready between two jams ends the first problem even when the
// file took none of it, and the second jam is a new one, which the first one's mute does not
// silence.
TEST_F(MonitorWindowTest, AClearBetweenTwoJamsCountsWhileTheFileIsBusy)
{
    Open();
    StandInLog log(ModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX).c_str());
    // The process id makes the name unique. Status windows are looked up by title over the whole
    // session, so a fixed name could match the window of another run.
    const std::wstring name = L"Busy Jam Laser " + std::to_wstring(GetCurrentProcessId());
    const wchar_t* printer = name.c_str();
    PrinterStatusRecord jam = Record(printer, L"USB001", STATUS_CONDITION_4, 5, L"Paper jam");
    jam.bDecoded = true;  // nobody's job: no window of its own
    SendResult(jam, 1);
    WriteStatusValue(printer, L"ShowDlgAgain", L"1");   // muted in a status window
    SendResult(jam, 1);
    // The first jam switched the icon; the repeated one found the same status and code and changed
    // nothing. From here on, each further image comes from the part with the locked file.
    ASSERT_EQ(shell.images.size(), 1u);
    {
        StatusFileLockHolder busy;
        ASSERT_TRUE(busy.Held());
        const PrinterStatusRecord ready = Record(printer, L"USB001", STATUS_NO_ERROR, CODE_READY,
                                                 L"Ready");
        SendResult(ready, 0);
        SendBatch({ready});
        // Same state as before, but now a job of this computer, which is what allows a window to
        // open. The file still holds the mute of the first jam, so a decision made from the file
        // would keep the window shut.
        PrinterStatusRecord ownJam = jam;
        wcscpy(ownJam.szJobOwner, computer);
        SendResult(ownJam, 1);
        SendBatch({ownJam});
        ASSERT_EQ(shell.images.size(), 3u) << "error, normal at the ready, error again";
        EXPECT_EQ(IconBits(shell.images.back()), ModuleIconBits(IDI_TRAY_ERROR));
        EXPECT_TRUE(log.WaitForLine(L"start ", WAIT_MS)) << "the new jam opens its window";
    }
    EXPECT_TRUE(PumpUntil(
        [&] {
            return StatusText(printer, L"Status") == L"4" &&
                   StatusText(printer, L"ShowDlgAgain") == L"0" &&
                   StatusText(printer, L"RunMode") == L"0";
        },
        WAIT_MS, 100));
}

// Nothing an earlier monitor left counts, however long the file stays busy: the first results
// are decided from an empty record, and the old file is replaced once it is free.
TEST_F(MonitorWindowTest, AStartOnABusyStaleFileDecidesFromAnEmptyRecord)
{
    const std::wstring name = L"Stale Laser " + std::to_wstring(GetCurrentProcessId());
    const wchar_t* printer = name.c_str();
    // The old file holds the very state the first result will bring, 4 and 5, and mutes it. A
    // monitor that trusted it would see no change and a muted printer, and would neither switch
    // the icon nor open the window.
    WriteStatusValue(printer, L"Status", L"4");
    WriteStatusValue(printer, L"ValueCode", L"5");
    WriteStatusValue(printer, L"ShowDlgAgain", L"1");
    WriteStatusValue(L"Left", L"Status", L"4");
    StandInLog log(ModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX).c_str());
    {
        StatusFileLockHolder busy;
        ASSERT_TRUE(busy.Held());
        Open();
        PrinterStatusRecord jam = Record(printer, L"USB001", STATUS_CONDITION_4, 5);
        jam.bDecoded = true;
        wcscpy(jam.szJobOwner, computer);
        SendResult(jam, 1);
        ASSERT_EQ(shell.images.size(), 1u) << "the user's jam is a change";
        EXPECT_TRUE(log.WaitForLine(L"start ", WAIT_MS)) << "and opens its window";
    }
    // "Left" belongs to a printer this monitor has not seen, so its section vanishes just when the
    // old file as a whole is given up, not when single values are overwritten.
    EXPECT_TRUE(PumpUntil([&] { return StatusText(L"Left", L"Status").empty(); }, WAIT_MS, 100))
        << "the old file is replaced";
    EXPECT_EQ(StatusText(printer, L"Status"), L"4");
    EXPECT_EQ(StatusText(printer, L"ShowDlgAgain"), L"0");
}

// A status window that could not write "Do not show this again" hands it to the monitor, which
// takes it only for a printer it knows in the state the choice was made for.
TEST_F(MonitorWindowTest, AChoiceHandedOverOnABusyFileIsKeptForItsStateOnly)
{
    Open();
    StandInLog log(ModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX).c_str());
    const std::wstring name = L"Muted Laser " + std::to_wstring(GetCurrentProcessId());
    const wchar_t* printer = name.c_str();
    SendResult(Record(printer, L"USB001", STATUS_CONDITION_4, 5), 1);
    // Sends a choice the way a status window does and returns the monitor's answer. The choice
    // names the printer, the state it was made for and the time it was made, and the monitor
    // checks it against its own record.
    auto choice = [&](const wchar_t* who, int status, int code) {
        HandedOverChoice handed = {};
        wcscpy(handed.szPrinterName, who);
        handed.status = status;
        handed.valueCode = code;
        handed.showDlgAgain = 1;
        handed.chosenAt = GetTickCount64();
        return SendChoiceToMonitor(handed);
    };
    {
        StatusFileLockHolder busy;
        ASSERT_TRUE(busy.Held());
        EXPECT_FALSE(choice(L"Nobody", 4, 5)) << "a printer the monitor does not know";
        // The printer is known, but it is in state 4 with code 5. A choice for 2 and 1 belongs to
        // a problem that has passed and must not mute the present one.
        EXPECT_FALSE(choice(printer, 2, 1)) << "a state that is not the printer's";
        EXPECT_TRUE(choice(printer, 4, 5));
        // A copy-data message that is no handed-over choice: its payload is the letter x and its
        // terminator, two characters of two bytes, hence the size of 4. The window has to refuse
        // it by answering FALSE.
        COPYDATASTRUCT wrong = {1, 4, const_cast<wchar_t*>(L"x")};
        EXPECT_EQ(dialog->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&wrong)), FALSE);
    }
    ASSERT_TRUE(PumpUntil([&] { return StatusText(printer, L"ShowDlgAgain") == L"1"; }, WAIT_MS,
                          100));
    // The same jam, now with all that normally opens a window: decoded and owned by this computer.
    // That no program starts is due to the mute alone.
    PrinterStatusRecord ownJam = Record(printer, L"USB001", STATUS_CONDITION_4, 5);
    ownJam.bDecoded = true;
    wcscpy(ownJam.szJobOwner, computer);
    SendResult(ownJam, 1);
    // A condition that stays false turns the poll into a fixed wait of 500 ms, which gives a
    // wrongly started program time to appear in the log.
    PollUntil([] { return false; }, 500);
    EXPECT_TRUE(log.LinesStarting(L"start ").empty()) << "the mute holds for the state";

    dialog->ExitMonitor();
    EXPECT_FALSE(choice(printer, 4, 5)) << "nothing is taken once the exit has begun";
}

// A jam, a ready and the jam again, none of them in the file: a choice made in the first jam's
// window is not taken for the second, which looks the same but is another problem. The state
// found at the start counts from whenever it began: a window left by an earlier monitor hands
// over a choice made before this one started.
TEST_F(MonitorWindowTest, AChoiceMadeBeforeTheStateBeganIsNotTaken)
{
    const ULONGLONG beforeStart = GetTickCount64();
    // The tick count moves in steps of some 10 to 16 ms. A pause of 50 ms makes sure that times
    // taken on either side of it differ.
    PollUntil([] { return false; }, 50);
    Open();
    const std::wstring name = L"Flicker Laser " + std::to_wstring(GetCurrentProcessId());
    const wchar_t* printer = name.c_str();
    auto choice = [&](ULONGLONG chosenAt) {
        HandedOverChoice handed = {};
        wcscpy(handed.szPrinterName, printer);
        handed.status = STATUS_CONDITION_4;
        handed.valueCode = 5;
        handed.showDlgAgain = 1;
        handed.chosenAt = chosenAt;
        return SendChoiceToMonitor(handed);
    };
    StatusFileLockHolder busy;
    ASSERT_TRUE(busy.Held());
    SendResult(Record(printer, L"USB001", STATUS_CONDITION_4, 5), 1);
    EXPECT_TRUE(choice(beforeStart)) << "chosen in an earlier monitor's window";
    PollUntil([] { return false; }, 50);
    const ULONGLONG duringFirstJam = GetTickCount64();
    PollUntil([] { return false; }, 50);
    SendResult(Record(printer, L"USB001", STATUS_NO_ERROR, CODE_READY, L"Ready"), 0);
    SendResult(Record(printer, L"USB001", STATUS_CONDITION_4, 5), 1);
    // The state matches, 4 and 5, so time alone decides. If the first jam began at tick 1000, the
    // choice was stamped at 1100 and the second jam began at 1150, then 1100 lies before the
    // present state and is refused.
    EXPECT_FALSE(choice(duringFirstJam)) << "the first jam's choice mutes the second";
    // This stamp may fall on the same tick as the start of the second jam, so a choice made in the
    // very tick the state began has to be accepted.
    EXPECT_TRUE(choice(GetTickCount64())) << "a choice made during the second jam";
}

// The notices carry nothing: another program that posts them, with any parameters, makes the
// window do nothing that the worker's own notices would not.
TEST_F(MonitorWindowTest, ForgedNoticesChangeNothing)
{
    // No cycle of the worker: every notice the window gets is forged.
    platform.setTimer = [](HWND, UINT_PTR, UINT, TIMERPROC) -> UINT_PTR { return 1; };
    // The switch leaves the first cycle to the timer, and the stub above claims success without
    // ever ticking. So the worker does not run, and the one batch sent below is the monitor's
    // whole knowledge.
    Open(L"-GS1941");
    const std::wstring suffix = ModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX);
    StandInLog log(suffix.c_str());
    const std::wstring name = L"Forged Laser " + std::to_wstring(GetCurrentProcessId());
    SendBatch({Record(name.c_str(), L"USB001", STATUS_NO_ERROR, CODE_READY, L"Ready")});
    // Opens a status window for the printer first. A forged notice taken for a real result could
    // close it, and that would be seen in the log.
    ASSERT_NE(log.StartStandIn(name, WAIT_MS), nullptr);
    const std::wstring before = StatusText(name.c_str(), L"Status");
    const size_t images = shell.images.size();
    // Zero, small, large and negative values and one real address in the process: if the window
    // read a pointer or a count out of the parameters, one of these should make it crash or change
    // what it shows.
    const struct {
        WPARAM wParam;
        LPARAM lParam;
    } forged[] = {{0, 0}, {1, 1}, {0xDEADBEEF, 5}, {static_cast<WPARAM>(-1), -1},
                  {reinterpret_cast<WPARAM>(&log), 1}};
    for (const auto& f : forged) {
        for (UINT message : {WM_UPDATE_TRAY, WM_STATUS_RESULT}) {
            ::PostMessageW(dialog->m_hWnd, message, f.wParam, f.lParam);
        }
    }
    PumpUntil([] { return false; }, 1000, 100);
    EXPECT_EQ(dialog->m_list.GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 0), name);
    EXPECT_NE(FindStatusDialogWindow(name.c_str()), nullptr) << "the user's window stays open";
    EXPECT_TRUE(log.LinesStarting(L"close").empty());
    EXPECT_EQ(StatusText(name.c_str(), L"Status"), before);
    EXPECT_EQ(shell.images.size(), images);
}

// The result is accepted but cannot be written, and the exit comes while it waits. After the lock
// is released the test waits a full second, so that a retry still pending would have time to write
// the section.
TEST_F(MonitorWindowTest, ExitDropsResultsThatWaitForTheFile)
{
    Open();
    {
        StatusFileLockHolder busy;
        ASSERT_TRUE(busy.Held());
        SendResult(Record(L"Laser", L"USB001", STATUS_CONDITION_4, 5), 1);
        dialog->ExitMonitor();
    }
    PumpUntil([] { return false; }, 1000, 100);
    EXPECT_TRUE(StatusText(L"Laser", L"Status").empty())
        << "nothing is written for the monitor that has ended";
}

// Follows one printer through the life of its status window: the first jam starts the program,
// repeated jams find the window and start nothing, a toner change is passed on to the open window,
// and a ready result closes it.
TEST_F(MonitorWindowTest, ResultThatNeedsAttentionStartsTheProgramOnceWhileItsWindowExists)
{
    Open();
    const std::wstring suffix = ModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX);
    StandInLog log(suffix.c_str());
    const std::wstring name = L"Laser Q7100 on the 2nd floor " + std::to_wstring(GetCurrentProcessId());
    const wchar_t* printer = name.c_str();
    PrinterStatusRecord jam = Record(printer, L"USB001", STATUS_CONDITION_4, 5);
    // Decoded, owned by this computer and handed over with attention 1: together these make the
    // monitor open a window by itself. "RunMode" 0 marks it as opened that way, while a window the
    // user asks for gets 1.
    jam.bDecoded = true;
    wcscpy(jam.szJobOwner, computer);
    SendResult(jam, 1);
    EXPECT_EQ(StatusText(printer, L"RunMode"), L"0");
    ASSERT_TRUE(log.WaitForLine(L"start ", WAIT_MS));
    const std::wstring expected = BesideTestProgram(L"vq7100sd.exe");
    const std::wstring line = log.LinesStarting(L"start ")[0];
    // Compares from the last backslash on, so the program's name is checked whole while quotes and
    // the spelling of the directory play no part.
    EXPECT_NE(line.find(expected.substr(expected.find_last_of(L'\\'))), std::wstring::npos) << line;
    // The printer's name ends the command line after one space, as it is and without quotes, even
    // though it contains spaces itself. The program has to take the whole rest as one name.
    EXPECT_EQ(line.substr(line.size() - wcslen(printer) - 1), std::wstring(L" ") + printer);
    // The second start is prevented by finding the window, not by remembering the first start. The
    // test must therefore see the window before it sends the same jam again.
    ASSERT_NE(WaitForStatusDialogWindow(printer + suffix, WAIT_MS), nullptr);

    SendResult(jam, 1);
    SendResult(jam, 1);
    PollUntil([] { return false; }, 500);
    EXPECT_EQ(log.LinesStarting(L"start ").size(), 1u) << "its window exists: no second start";

    jam.byTonerStatusChange = 1;
    SendResult(jam, 1);
    EXPECT_TRUE(log.WaitForLine(L"update 1", WAIT_MS));
    SendResult(Record(printer, L"USB001", STATUS_NO_ERROR, CODE_READY), 0);
    EXPECT_TRUE(log.WaitForLine(L"close 0", WAIT_MS));
}

// --- List refresh ---------------------------------------------------------------------------

TEST_F(MonitorWindowTest, BatchChangesOnlyTheRowsThatDiffer)
{
    Open();
    // The port type does not come with the batch: the list reads it from the status file when it
    // fills a row. It is written here before the row is made so that row 0 can show 2.
    WriteStatusValue(L"Net", L"PortType", L"2");
    SendBatch({});
    EXPECT_EQ(dialog->m_list.GetItemCount(), 0);
    EXPECT_TRUE(shell.images.empty()) << "count 0 leaves list and icon alone";

    const std::vector<PrinterStatusRecord> batch = {
        Record(L"Net", L"10.0.0.7", STATUS_NO_ERROR, CODE_READY, L"Ready"),
        Record(L"Filed", L"FILE:", STATUS_OFFLINE, 0, L"Offline")};
    SendBatch(batch);
    ASSERT_EQ(dialog->m_list.GetItemCount(), 2);
    EXPECT_EQ(Cell(0, 0), L"Net");
    EXPECT_EQ(Cell(0, 1), L"Ready");
    EXPECT_EQ(Cell(0, 2), L"10.0.0.7");
    EXPECT_EQ(Cell(1, 0), L"Filed");
    PrinterRowData* net = RowData(0);
    ASSERT_NE(net, nullptr);
    // The status cell is a link for a printer that can be asked, and plain text for one that is
    // offline, as row 1 shows.
    EXPECT_EQ(net->bLink, 1);
    EXPECT_EQ(net->nPortType, 2);
    EXPECT_STREQ(net->szPortName, L"10.0.0.7");
    EXPECT_EQ(RowData(1)->bLink, 0);
    ASSERT_EQ(shell.images.size(), 1u);
    EXPECT_EQ(IconBits(shell.images[0]), ModuleIconBits(IDI_TRAY_NORMAL));

    PrinterRowData* filed = RowData(1);
    filed->nPortType = 99;  // marks the row data: an update of the row would read it again
    SendBatch(batch);
    EXPECT_EQ(RowData(1)->nPortType, 99) << "a matching batch leaves the rows";
    EXPECT_EQ(shell.images.size(), 1u) << "and the icon";

    // The link follows the state even where the text stays.
    SendBatch({batch[0], Record(L"Filed", L"FILE:", STATUS_NO_ERROR, CODE_READY, L"Offline")});
    // The text is the same "Offline" as before and only the status differs. Comparing texts alone
    // would keep the old row, so the link state has to be part of the comparison. The mark 99
    // giving way to 0 shows that the row's data was read again, since no port type is recorded for
    // "Filed".
    EXPECT_EQ(RowData(1), filed) << "the row is updated, not made again";
    EXPECT_EQ(filed->bLink, 1);
    EXPECT_EQ(filed->nPortType, 0) << "and its record read again";

    // The error picture comes with the single result that reports a condition, not with the batch.
    // The batch removes "Filed", updates the row that stays and leaves the icon to the other path.
    SendBatch({Record(L"Net", L"10.0.0.7", STATUS_CONDITION_1, 3, L"Service call 003")});
    ASSERT_EQ(dialog->m_list.GetItemCount(), 1);
    EXPECT_EQ(RowData(0), net) << "the row of the printer that stays is kept";
    EXPECT_EQ(Cell(0, 1), L"Service call 003");
    EXPECT_STREQ(net->szStatusText, L"Service call 003");
    EXPECT_EQ(shell.images.size(), 1u) << "a batch with a condition leaves the icon";
}

// The list mirrors the last batch in content and in order. An empty batch is a real answer and
// clears the rows, which also takes the icon back from the error picture to the normal one; a
// second empty batch finds nothing to change.
TEST_F(MonitorWindowTest, ListHoldsExactlyTheLastCyclesPrintersAndAnEmptyCycleEmptiesIt)
{
    Open();
    const PrinterStatusRecord jam = Record(L"Jam", L"USB001", STATUS_CONDITION_4, 5, L"Paper jam");
    const PrinterStatusRecord ready = Record(L"Ready", L"USB002", STATUS_NO_ERROR, CODE_READY, L"Ready");
    SendResult(jam, 1);
    ASSERT_EQ(shell.images.size(), 1u) << "the jam switched the icon to the error picture";
    SendBatch({jam, ready});
    ASSERT_EQ(dialog->m_list.GetItemCount(), 2);
    SendBatch({ready, jam});
    ASSERT_EQ(dialog->m_list.GetItemCount(), 2);
    SendBatch({jam, ready});
    EXPECT_EQ(Cell(0, 0), L"Jam") << "rows follow the cycle's order";
    EXPECT_EQ(Cell(1, 0), L"Ready");

    SendBatch({});
    EXPECT_EQ(dialog->m_list.GetItemCount(), 0) << "no supported queue left: an empty list";
    ASSERT_EQ(shell.images.size(), 2u);
    EXPECT_EQ(IconBits(shell.images[1]), ModuleIconBits(IDI_TRAY_NORMAL));
    SendBatch({});
    EXPECT_EQ(shell.images.size(), 2u) << "an empty list stays as it is";

    SendBatch({jam, ready});
    SendBatch({ready});
    ASSERT_EQ(dialog->m_list.GetItemCount(), 1) << "the deleted queue's row goes";
    EXPECT_EQ(Cell(0, 0), L"Ready");
}

// Calls the refresh directly for its return value, which tells whether anything changed. The word
// for busy is put in the cell only, and the record and row data keep the empty text. The
// comparison must use the shown word as well: an empty text set against a cell that says busy
// would differ in each cycle and redraw the row each time.
TEST_F(MonitorWindowTest, EmptyStatusTextShowsBusyWithoutWritingItAndMatchesAfterwards)
{
    Open();
    const PrinterStatusRecord batch[] = {Record(L"Net", L"10.0.0.7", STATUS_NO_ERROR, CODE_READY)};
    EXPECT_TRUE(RefreshPrinterList(dialog->m_list, batch, 1));
    EXPECT_EQ(Cell(0, 1), ModuleString(IDS_STATUS_BUSY));
    EXPECT_STREQ(batch[0].szStatusText, L"") << "the record keeps its own text";
    EXPECT_STREQ(RowData(0)->szStatusText, L"");
    EXPECT_FALSE(RefreshPrinterList(dialog->m_list, batch, 1))
        << "what is shown is compared: the same batch changes nothing";
}

// A keyboard user far down a long list: every kind of change leaves the focused printer
// focused, the selected one selected and the top printer at the top.
TEST_F(MonitorWindowTest, LongListKeepsFocusSelectionAndTopRowAcrossEveryChange)
{
    Open();
    dialog->PostMessage(WM_SHOW_MONITOR);
    PumpWindowMessages();
    std::vector<PrinterStatusRecord> batch;
    for (int i = 0; i < 40; ++i) {
        const std::wstring name = L"Queue " + std::to_wstring(100 + i);
        batch.push_back(Record(name.c_str(), L"FILE:", STATUS_OFFLINE, 0, L"Offline"));
    }
    SendBatch(batch);
    CListCtrlLink& list = dialog->m_list;
    ASSERT_EQ(list.GetItemCount(), 40);
    list.ScrollRows(12);
    ASSERT_EQ(list.GetTopIndex(), 12) << "the list is taller than its window";
    list.SetItemState(20, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    // Kept to show later that the focused row has been moved along with its data and not deleted
    // and inserted anew.
    const PrinterRowData* focusedData = RowData(20);

    // The three lookups give names and not row numbers, because rows shift when printers come and
    // go above them while the printer in question stays the same.
    const auto focusedName = [&] { return Cell(list.GetFocusedRow(), 0); };
    const auto selectedName = [&] {
        return Cell(static_cast<int>(::SendMessageW(list.m_hWnd, LVM_GETNEXTITEM, -1, LVNI_SELECTED)), 0);
    };
    const auto topName = [&] { return Cell(list.GetTopIndex(), 0); };

    struct Change {
        const char* what;
        std::function<void(std::vector<PrinterStatusRecord>&)> apply;
    };
    // The changes build on each other. Row 0 starts as "Queue 100", the top as "Queue 112" and the
    // focus as "Queue 120". A new first row moves them to rows 13 and 21, and the removal of row 5
    // ("Queue 104") brings them to 12 and 20. Then row 12 goes, which is the top printer itself,
    // and "Queue 113" takes its place. Last, row 30 ("Queue 131") moves to the front.
    const Change changes[] = {
        {"the focused printer's state",
         [](auto& b) { wcscpy(b[20].szStatusText, L"Ready"); b[20].byStatus = STATUS_NO_ERROR; }},
        {"a printer above the top changes",
         [](auto& b) { wcscpy(b[3].szStatusText, L"Paper jam"); b[3].byStatus = STATUS_CONDITION_4; }},
        {"a printer comes first", [](auto& b) {
             b.insert(b.begin(), Record(L"Queue 000", L"FILE:", STATUS_OFFLINE, 0, L"Offline"));
         }},
        {"a printer above the top goes", [](auto& b) { b.erase(b.begin() + 5); }},
        {"a printer at the top goes, another comes last", [](auto& b) {
             b.erase(b.begin() + 12);
             b.push_back(Record(L"Queue 999", L"FILE:", STATUS_OFFLINE, 0, L"Offline"));
         }},
        {"a printer below moves first", [](auto& b) {
             const PrinterStatusRecord moved = b[30];
             b.erase(b.begin() + 30);
             b.insert(b.begin(), moved);
         }},
    };
    std::wstring focused = focusedName();
    std::wstring top = topName();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(batch);
        SendBatch(batch);
        ASSERT_EQ(list.GetItemCount(), static_cast<int>(batch.size()));
        for (size_t row = 0; row < batch.size(); ++row) {
            ASSERT_EQ(Cell(static_cast<int>(row), 0), batch[row].szPrinterName) << row;
            ASSERT_EQ(Cell(static_cast<int>(row), 1), batch[row].szStatusText) << row;
        }
        EXPECT_EQ(focusedName(), focused);
        EXPECT_EQ(selectedName(), focused);
        EXPECT_EQ(RowData(list.GetFocusedRow()), focusedData) << "the focused row is the same row";
        // The one change that removes the top printer. In each other case the name at the top must
        // stay, so the expected name is replaced here alone.
        if (std::string(change.what) == "a printer at the top goes, another comes last") {
            // The printer that followed the one that went takes its place at the top.
            top = batch[12].szPrinterName;
        }
        EXPECT_EQ(topName(), top);
    }
}

// The tooltip says what is wrong, in the module's words, within the shell's 127 characters,
// and goes back to the product's name when all is well.
TEST_F(MonitorWindowTest, TrayTooltipSaysWhichPrintersNeedAttention)
{
    Open();
    const std::wstring title = ModuleString(IDS_PRODUCT_TITLE);
    const std::wstring jam = ModuleString(IDS_STATUS_PAPER_JAM);
    const std::wstring longName(200, L'P');
    // 125 letters, then one character made of two UTF-16 units, then more letters. A cut after 126
    // units would keep the first half of that pair, so the tip has to stop at 125 before its
    // ellipsis.
    const std::wstring pairedName = std::wstring(125, L'P') + L"\xD83D\xDDA8" + longName;
    // The cases follow the choice of wording. One printer in need is named with its state, and the
    // offline queue is not counted; two are given as a number, and a paused queue counts although
    // its status is STATUS_NO_ERROR. A name too long for the room drops the title line and is cut
    // to 126 characters plus the ellipsis, 127 in all.
    const struct {
        const char* what;
        std::vector<PrinterStatusRecord> batch;
        std::wstring tip;
    } kCases[] = {
        {"one jammed printer",
         {Record(L"Velmar A", L"USB001", STATUS_CONDITION_4, 5, jam.c_str()),
          Record(L"Filed", L"FILE:", STATUS_OFFLINE, 0, L"Offline")},
         title + L"\n" + L"Velmar A: " + jam},
        {"a paused queue and a jam",
         {Record(L"Velmar A", L"USB001", STATUS_CONDITION_4, 5, jam.c_str()),
          Record(L"Velmar B", L"USB002", STATUS_NO_ERROR, CODE_PAUSED, L"Paused")},
         title + L"\n" + L"2 printers need attention"},
        {"a name too long for the tooltip",
         {Record(longName.c_str(), L"USB001", STATUS_CONDITION_4, 5, jam.c_str())},
         longName.substr(0, 126) + L"\x2026"},
        {"a pair where the ellipsis cuts: left out whole",
         {Record(pairedName.c_str(), L"USB001", STATUS_CONDITION_4, 5, jam.c_str())},
         pairedName.substr(0, 125) + L"\x2026"},
        {"all well again", {Record(L"Velmar A", L"USB001", STATUS_NO_ERROR, CODE_READY, L"Ready")},
         title},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        SendBatch(c.batch);
        ASSERT_FALSE(shell.tips.empty());
        EXPECT_EQ(shell.tips.back(), c.tip);
        EXPECT_STREQ(dialog->m_tray.IconData().szTip, c.tip.c_str());
    }
    const size_t handedOver = shell.tips.size();
    // The last case once more: the composed text equals the one already set, so the shell must not
    // be called again.
    SendBatch(kCases[4].batch);
    EXPECT_EQ(shell.tips.size(), handedOver) << "an unchanged tooltip is not handed over again";
}

// Every module says it, within the shell's room, with its own words for the count.
TEST_F(MonitorWindowTest, TrayTooltipFitsInEveryLanguage)
{
    const wchar_t* const kModules[] = {
        L"vq7100smzhcn.dll", L"vq7100smzhtw.dll", L"vq7100smenus.dll", L"vq7100smru.dll",
        L"vq7100smar.dll",   L"vq7100smfr.dll",   L"vq7100smit.dll",   L"vq7100smesmx.dll",
        L"vq7100smde.dll",   L"vq7100smtr.dll",   L"vq7100smpl.dll",   L"vq7100smhe.dll",
    };
    for (const wchar_t* fileName : kModules) {
        // Takes the place of the fixture's English module for this round, so both the tooltip and
        // the expected title come from the same language.
        LoadedLanguageModule language(DistFile(fileName));
        SCOPED_TRACE(Narrow({fileName}));
        // Two printers that need attention lead to the wording with a number. The digit must be
        // found in the text and no percent sign may be left, which shows that the placeholder of
        // each module's text was filled in.
        const PrinterStatusRecord batch[] = {
            Record(L"Velmar Q7100 Series PCL6 on the second floor", L"USB001", STATUS_CONDITION_4, 5),
            Record(L"Velmar B", L"USB002", STATUS_NO_ERROR, CODE_PAUSED)};
        wchar_t tooltip[TRAY_TOOLTIP_CAPACITY];
        ComposeTrayTooltip(batch, 2, tooltip);
        const std::wstring tip = tooltip;
        EXPECT_LE(tip.size(), 127u);
        // Searching backwards from position 0 can match at the very start alone, so this checks
        // that the tip begins with the product's title.
        EXPECT_EQ(tip.rfind(ModuleString(IDS_PRODUCT_TITLE), 0), 0u);
        EXPECT_NE(tip.find(L"2"), std::wstring::npos) << "the count is in the text";
        EXPECT_EQ(tip.find(L'%'), std::wstring::npos);
    }
}

// --- Menu commands --------------------------------------------------------------------------

int CountWindowsTitled(const std::wstring& title)
{
    // Walks the top-level windows of the session, each search going on after the window found
    // last, and counts the visible ones. A dialog that has ended but still exists hidden is
    // therefore not counted.
    int count = 0;
    for (HWND w = FindWindowExW(nullptr, nullptr, nullptr, title.c_str()); w != nullptr;
         w = FindWindowExW(nullptr, w, nullptr, title.c_str())) {
        count += IsWindowVisible(w) ? 1 : 0;
    }
    return count;
}

// The five messages are queued before any is handled. The first command opens About, and its modal
// loop then handles the other four: a look, a second request from the window's own button, a look
// again, and the show. Both looks must find one window, and the show ends the dialog's run, which
// lets the poll return.
TEST_F(MonitorWindowTest, AboutOpensOnceAndShowClosesIt)
{
    Open();
    const std::wstring aboutTitle = ModuleString(IDS_ABOUT_TITLE);
    Probe probe;
    std::vector<int> aboutWindows;
    std::vector<bool> aboutOpen;
    auto look = [&] {
        aboutWindows.push_back(CountWindowsTitled(aboutTitle));
        aboutOpen.push_back(dialog->m_pAboutDlg != nullptr);
    };
    dialog->PostMessage(WM_COMMAND, ID_TRAY_ABOUT);
    probe.Post(look);
    dialog->PostMessage(WM_COMMAND, IDC_ABOUT_BUTTON);
    probe.Post(look);
    dialog->PostMessage(WM_COMMAND, ID_TRAY_SHOW);
    ASSERT_TRUE(PollUntil([&] { return IsWindowVisible(dialog->m_hWnd) != FALSE; }, WAIT_MS));
    EXPECT_EQ(aboutWindows, (std::vector<int>{1, 1}));
    EXPECT_EQ(aboutOpen, (std::vector<bool>{true, true}));
    EXPECT_EQ(dialog->m_pAboutDlg, nullptr);
    EXPECT_EQ(CountWindowsTitled(aboutTitle), 0);
    EXPECT_TRUE(IsWindowVisible(dialog->m_hWnd));
}

// Ends the dialogs that a test opened if they are still open after the bound, from another
// thread, so that a show request that leaves them open fails the test instead of hanging it.
class DialogRescue {
public:
    // The event is manual-reset and starts unset; it is the signal that the test is over and no
    // rescue is needed.
    DialogRescue() : m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    // Wakes the thread before joining it, so a test that went well does not sit out the 10 s. The
    // thread exists only if Start was called, and a std::thread that is destroyed while joinable
    // would end the program.
    ~DialogRescue()
    {
        SetEvent(m_stop.Get());
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // To be called before Start, since the thread reads the list without a lock. A null handle may
    // be given: PostMessageW then posts to the rescue thread's own queue, where nobody reads it.
    void Watch(HWND dialog) { m_dialogs.push_back(dialog); }
    void Start()
    {
        m_thread = std::thread([this] {
            // The 10 s are well below the 30 s a test waits, so the rescue acts while the test is
            // still pumping and can see the dialogs go.
            if (WaitForSingleObject(m_stop.Get(), 10000) == WAIT_OBJECT_0) {
                return;
            }
            // Set before the dialogs are told to end, so a test that sees them closed by the
            // rescue also sees the flag. The messages are posted because a dialog has to end on
            // the thread that runs it.
            m_fired = true;
            for (HWND dialog : m_dialogs) {
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            }
        });
    }
    bool Fired() const { return m_fired; }

private:
    KernelHandle m_stop;
    std::vector<HWND> m_dialogs;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

TEST_F(MonitorWindowTest, ShowWhileDialogsOfTheMonitorAreOpenEndsThemAndShowsTheWindow)
{
    struct Case {
        const char* what;
        std::vector<UINT> dialogs;  // opened in this order, each over the one before
        UINT show;                  // WM_SHOW_MONITOR, or the command of the menu and double-click
    };
    const Case cases[] = {
        {"device information, another program's show", {ID_TRAY_DEVICE_INFO}, WM_SHOW_MONITOR},
        {"device information, menu show", {ID_TRAY_DEVICE_INFO}, ID_TRAY_SHOW},
        {"About, another program's show", {ID_TRAY_ABOUT}, WM_SHOW_MONITOR},
        {"device information over About, menu show", {ID_TRAY_ABOUT, ID_TRAY_DEVICE_INFO},
         ID_TRAY_SHOW},
        {"About over device information, another program's show",
         {ID_TRAY_DEVICE_INFO, ID_TRAY_ABOUT}, WM_SHOW_MONITOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        Probe probe;
        DialogRescue rescue;
        // Each dialog's run opens the next one; the last one's run asks for the show.
        std::function<void(size_t)> openFrom = [&](size_t i) {
            // Reached when each dialog's modal loop is running inside the loop of the one before.
            // The rescue starts here, once the handles exist, and the show is posted from inside
            // the innermost loop, the place where a real request would arrive.
            if (i == c.dialogs.size()) {
                rescue.Watch(dialog->m_pAboutDlg != nullptr ? dialog->m_pAboutDlg->m_hWnd : nullptr);
                rescue.Watch(dialog->m_pMsgDlg != nullptr ? dialog->m_pMsgDlg->m_hWnd : nullptr);
                rescue.Start();
                if (c.show == WM_SHOW_MONITOR) {
                    dialog->PostMessage(WM_SHOW_MONITOR);
                } else {
                    dialog->PostMessage(WM_COMMAND, c.show);
                }
                return;
            }
            // The command opens a dialog, and the step posted after it runs in that dialog's loop
            // and goes on with the next one. The index is captured by value because this call has
            // returned by then.
            dialog->PostMessage(WM_COMMAND, c.dialogs[i]);
            probe.Post([&, i] { openFrom(i + 1); });
        };
        openFrom(0);
        PumpUntil([&] { return IsWindowVisible(dialog->m_hWnd) != FALSE; }, WAIT_MS, 100);
        EXPECT_FALSE(rescue.Fired()) << "the show left a dialog of the monitor open";
        EXPECT_EQ(dialog->m_pAboutDlg, nullptr);
        EXPECT_EQ(dialog->m_pMsgDlg, nullptr);
        EXPECT_TRUE(IsWindowVisible(dialog->m_hWnd));
        // A modal dialog disables its owner. If a run ended without enabling the monitor again,
        // the window would be visible but take no input.
        EXPECT_TRUE(IsWindowEnabled(dialog->m_hWnd));
        EXPECT_EQ(dialog->m_nShown, IsWindowVisible(dialog->m_hWnd) ? 1 : 0)
            << "the shown flag says what is on the screen";

        dialog->PostMessage(WM_SHOW_MONITOR);
        PumpWindowMessages();
        EXPECT_TRUE(IsWindowVisible(dialog->m_hWnd)) << "a later show reaches the window";
        dialog->DestroyWindow();
    }
}

// The About and device-information dialogs, as a test reaches them while they run.
struct MenuDialog {
    // The command also serves as the key that tells the two kinds apart when the window is looked
    // up.
    UINT command;     // the menu command that opens it
    int okButton;     // its two buttons
    int closeButton;
};
constexpr MenuDialog kAboutDialog = {ID_TRAY_ABOUT, IDC_ABOUT_OK, IDC_ABOUT_CLOSE};
constexpr MenuDialog kDeviceInfoDialog = {ID_TRAY_DEVICE_INFO, IDC_MESSAGE_OK, IDC_MESSAGE_CLOSE};

// Null when that dialog is not open. The two members have different types, so both are cast to
// their common base before one is chosen.
HWND MenuDialogWindow(CStatusMonitorDlg& monitor, const MenuDialog& which)
{
    CDialog* open = which.command == ID_TRAY_ABOUT ? static_cast<CDialog*>(monitor.m_pAboutDlg)
                                                   : static_cast<CDialog*>(monitor.m_pMsgDlg);
    return open != nullptr ? open->m_hWnd : nullptr;
}

// Ends the lower of two nested dialogs while the upper one's loop is still running. The lower
// modal run cannot return before the upper one does, so its window has to disappear at once while
// its run is still on the stack, and the menu must treat that dialog as closed.
TEST_F(MonitorWindowTest, EitherDialogEndsAtOnceWhicheverIsOnTop)
{
    struct Case {
        const char* what;
        MenuDialog lower;
        MenuDialog upper;
        bool closeButton;  // the lower one ends by its second button rather than its first
    };
    const Case cases[] = {
        {"About over device information, OK of device information", kDeviceInfoDialog,
         kAboutDialog, false},
        {"About over device information, Close of device information", kDeviceInfoDialog,
         kAboutDialog, true},
        {"device information over About, OK of About", kAboutDialog, kDeviceInfoDialog, false},
        {"device information over About, Close of About", kAboutDialog, kDeviceInfoDialog, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        Probe probe;
        DialogRescue rescue;
        bool lowerHidden = false;
        bool upperStillShown = false;
        bool monitorDisabledMeanwhile = false;
        bool reopened = false;
        dialog->PostMessage(WM_COMMAND, c.lower.command);
        probe.Post([&] {
            dialog->PostMessage(WM_COMMAND, c.upper.command);
            probe.Post([&] {
                // Both handles are taken before the button is pressed, because afterwards the
                // monitor no longer leads to the ended dialog's window.
                HWND lower = MenuDialogWindow(*dialog, c.lower);
                HWND upper = MenuDialogWindow(*dialog, c.upper);
                rescue.Watch(lower);
                rescue.Watch(upper);
                rescue.Start();
                ::SendMessageW(lower, WM_COMMAND,
                               MAKEWPARAM(c.closeButton ? c.lower.closeButton : c.lower.okButton,
                                          BN_CLICKED),
                               reinterpret_cast<LPARAM>(
                                   GetDlgItem(lower, c.closeButton ? c.lower.closeButton
                                                                   : c.lower.okButton)));
                // Looked at while the upper dialog's loop still runs.
                lowerHidden = lower != nullptr && !IsWindowVisible(lower);
                upperStillShown = upper != nullptr && IsWindowVisible(upper);
                // The upper dialog is still open, so ending the lower one must not enable the
                // monitor's window early.
                monitorDisabledMeanwhile = !IsWindowEnabled(dialog->m_hWnd);
                // The ended one is not open any more: the menu opens it anew.
                dialog->PostMessage(WM_COMMAND, c.lower.command);
                // The handles are captured by value: they are locals of the step around this one,
                // which has returned when this step runs. The new window must be a different one
                // from the ended window, and then both open dialogs are ended so that the nested
                // runs can unwind.
                probe.Post([&, lower, upper] {
                    HWND again = MenuDialogWindow(*dialog, c.lower);
                    reopened = again != nullptr && again != lower && IsWindowVisible(again);
                    ::PostMessageW(again, WM_COMMAND, IDOK, 0);
                    ::PostMessageW(upper, WM_COMMAND, IDOK, 0);
                });
            });
        });
        PumpUntil([&] { return dialog->m_pAboutDlg == nullptr && dialog->m_pMsgDlg == nullptr; },
                  WAIT_MS, 100);
        EXPECT_FALSE(rescue.Fired()) << "a dialog stayed open";
        EXPECT_TRUE(lowerHidden) << "the lower dialog ended at once";
        EXPECT_TRUE(upperStillShown) << "the upper dialog stays until it is ended";
        EXPECT_TRUE(monitorDisabledMeanwhile) << "the monitor waits for the dialog still open";
        EXPECT_TRUE(reopened) << "the menu opens the ended dialog's kind again";
        EXPECT_EQ(dialog->m_pAboutDlg, nullptr);
        EXPECT_EQ(dialog->m_pMsgDlg, nullptr);
        EXPECT_TRUE(IsWindowEnabled(dialog->m_hWnd));
        dialog->DestroyWindow();
    }
}

// The end of the session arrives while modal runs are on the stack. The monitor's window must be
// gone when the message returns, but the dialog objects must outlive it, because their run
// functions go on using them as they unwind. They are freed one by one as the runs return.
TEST_F(MonitorWindowTest, SessionEndWithDialogsOpenEndsTheirRunsBeforeTheirObjectsGo)
{
    struct Case {
        const char* what;
        std::vector<MenuDialog> dialogs;  // opened in this order, each over the one before
    };
    const Case cases[] = {
        {"About", {kAboutDialog}},
        {"device information", {kDeviceInfoDialog}},
        {"About over device information", {kDeviceInfoDialog, kAboutDialog}},
        {"device information over About", {kAboutDialog, kDeviceInfoDialog}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        Probe probe;
        DialogRescue rescue;
        bool ended = false;
        std::vector<bool> objectsKept;
        std::function<void(size_t)> openFrom = [&](size_t i) {
            if (i < c.dialogs.size()) {
                dialog->PostMessage(WM_COMMAND, c.dialogs[i].command);
                probe.Post([&, i] { openFrom(i + 1); });
                return;
            }
            for (const MenuDialog& open : c.dialogs) {
                rescue.Watch(MenuDialogWindow(*dialog, open));
            }
            rescue.Start();
            // The system's end of the session, inside the upper dialog's loop.
            dialog->SendMessage(WM_ENDSESSION, TRUE, 0);
            // Taken inside the step, directly after the message returned and before a modal run
            // had the chance to return.
            ended = dialog->m_hWnd == nullptr;
            // Their runs are still on the stack below this: the objects they use are there.
            objectsKept = {dialog->m_pAboutDlg != nullptr, dialog->m_pMsgDlg != nullptr};
        };
        openFrom(0);
        PumpUntil([&] { return ended && dialog->m_pAboutDlg == nullptr && dialog->m_pMsgDlg == nullptr; },
                  WAIT_MS, 100);
        EXPECT_TRUE(ended);
        EXPECT_FALSE(rescue.Fired()) << "a dialog's run went on after the session end";
        std::vector<bool> open = {false, false};
        for (const MenuDialog& d : c.dialogs) {
            // Builds the expected pair in the order in which objectsKept was filled, About first.
            // For device information alone that is false and true.
            open[d.command == ID_TRAY_ABOUT ? 0 : 1] = true;
        }
        EXPECT_EQ(objectsKept, open) << "an object went while its modal run went on";
        EXPECT_EQ(dialog->m_pAboutDlg, nullptr) << "freed once its run returned";
        EXPECT_EQ(dialog->m_pMsgDlg, nullptr);
        dialog.reset();
        CWinApp::SetMainWindow(nullptr);
    }
}

TEST_F(MonitorWindowTest, OpenLinkOpensTheSupportPageWithoutParameters)
{
    Open();
    StandInLog log(L"");
    // Only the support page comes from this module: it names the stand-in.
    ModuleHandle links(LoadLibraryW(BesideTestProgram(L"open_link.dll").c_str()));
    ASSERT_TRUE(links.IsValid());
    {
        // The other module is in force for this one command, so the link text is read from it, and
        // the module set before applies again when the scope ends.
        LanguageModuleScope scope(links.Get());
        dialog->SendMessage(WM_COMMAND, ID_TRAY_OPEN_LINK);
    }
    ASSERT_TRUE(log.WaitForLine(L"start ", WAIT_MS));
    // The command line is the program alone, quoted or not: no parameters.
    std::wstring started = log.LinesStarting(L"start ")[0].substr(6);
    // Strips closing quotes and spaces, which differ with the way the program was started. A
    // parameter would survive this and make the comparison below fail.
    while (!started.empty() && (started.back() == L' ' || started.back() == L'"')) {
        started.pop_back();
    }
    if (!started.empty() && started.front() == L'"') {
        started.erase(0, 1);
    }
    EXPECT_EQ(_wcsicmp(started.c_str(), BesideTestProgram(L"vq7100sd.exe").c_str()), 0)
        << std::string(started.begin(), started.end());
}

class DeviceInfoTest : public MonitorWindowTest {
protected:
    // Opens the device information; inside its modal run, looks and then ends it with OK.
    std::wstring RunDeviceInfo(std::wstring* textShown = nullptr)
    {
        // The step is posted before the command is sent, because the send does not return until
        // the modal dialog has ended. The step then runs in the dialog's loop, reads what is shown
        // and presses OK. The text has to be picked up there, since it is cleared when the dialog
        // ends.
        Probe probe;
        std::wstring during;
        probe.Post([&] {
            during = dialog->m_szDeviceText;
            if (textShown != nullptr && dialog->m_pMsgDlg != nullptr) {
                wchar_t text[256] = L"";
                GetDlgItemTextW(dialog->m_pMsgDlg->m_hWnd, IDC_MESSAGE_TEXT, text, 256);
                *textShown = text;
            }
            if (dialog->m_pMsgDlg != nullptr) {
                ::SendMessageW(dialog->m_pMsgDlg->m_hWnd, WM_COMMAND, IDC_MESSAGE_OK, 0);
            }
        });
        dialog->SendMessage(WM_COMMAND, ID_TRAY_DEVICE_INFO);
        return during;
    }
    // The type and port are written before the batch, because the row reads the type from the file
    // when it is made. The tests use "1" for a USB printer and "2" for a network printer.
    void OneRow(const wchar_t* name, const wchar_t* type, const wchar_t* port)
    {
        WriteStatusValue(name, L"PortType", type);
        WriteStatusValue(name, L"PortName", port);
        SendBatch({Record(name, port, STATUS_NO_ERROR, CODE_READY, L"Ready")});
    }

    const std::wstring kPath = L"\\\\?\\usb#vid_1234&pid_0001#1#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
};

TEST_F(DeviceInfoTest, UsbPrinterShowsItsFirmwareVersion)
{
    Open();
    usb.interfaces = {FakeUsbInterface::Printer(kPath, 1)};
    std::vector<BYTE> info(USB_DEVICE_INFO_SIZE, 0);
    info[152] = 1;
    info[153] = 20;
    info[154] = 3;
    info[155] = 255;
    usb.devices[kPath].info = info;
    OneRow(L"Laser", L"1", L"USB001");
    std::wstring shown;
    EXPECT_EQ(RunDeviceInfo(&shown), ModuleString(IDS_VERSION_LABEL) + L"1.20.3.255");
    EXPECT_EQ(shown, ModuleString(IDS_VERSION_LABEL) + L"1.20.3.255");
    EXPECT_EQ(dialog->m_pMsgDlg, nullptr);
    EXPECT_STREQ(dialog->m_szDeviceText, L"") << "cleared when the dialog ends";

    // The interface is still listed but no device answers behind it, so the exchange fails. The
    // dialog opens all the same and shows four zeros.
    usb.devices.clear();
    EXPECT_EQ(RunDeviceInfo(), ModuleString(IDS_VERSION_LABEL) + L"0.0.0.0")
        << "a failed exchange shows zeros";
}

// The exchange is made for a USB printer in the first row. For an empty list and for a network
// printer the dialog opens with an empty text, and not even the list of USB devices is asked for,
// although a device is present.
TEST_F(DeviceInfoTest, NetworkPrinterAndEmptyListOpenTheDialogWithoutAnExchange)
{
    Open();
    usb.interfaces = {FakeUsbInterface::Printer(kPath, 1)};
    EXPECT_EQ(RunDeviceInfo(), L"") << "empty list";
    OneRow(L"Net", L"2", L"10.0.0.7");
    // Starts as something the dialog does not show, so the check for an empty text fails if the
    // step never reached the dialog.
    std::wstring shown = L"?";
    EXPECT_EQ(RunDeviceInfo(&shown), L"");
    EXPECT_EQ(shown, L"");
    EXPECT_TRUE(usb.requests.empty());
    EXPECT_EQ(usb.deviceLists, 0);
}

TEST_F(DeviceInfoTest, SecondRequestWhileOpenReplacesTheTextButOpensNoSecondDialog)
{
    Open();
    usb.interfaces = {FakeUsbInterface::Printer(kPath, 1)};
    std::vector<BYTE> info(USB_DEVICE_INFO_SIZE, 0);
    info[152] = 1;
    usb.devices[kPath].info = info;
    OneRow(L"Laser", L"1", L"USB001");

    Probe probe;
    CMsgDlg* first = nullptr;
    std::wstring replaced;
    std::wstring stillShown;
    probe.Post([&] {
        first = dialog->m_pMsgDlg;
        usb.devices[kPath].info[152] = 9;
        dialog->SendMessage(WM_COMMAND, ID_TRAY_DEVICE_INFO);
        replaced = dialog->m_szDeviceText;
        wchar_t text[256] = L"";
        GetDlgItemTextW(first->m_hWnd, IDC_MESSAGE_TEXT, text, 256);
        stillShown = text;
        EXPECT_EQ(dialog->m_pMsgDlg, first);
        ::SendMessageW(first->m_hWnd, WM_COMMAND, IDC_MESSAGE_OK, 0);
    });
    dialog->SendMessage(WM_COMMAND, ID_TRAY_DEVICE_INFO);
    // Tells whether the step found a dialog. By now the object has ended, so the pointer is just
    // compared and not followed.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(replaced, ModuleString(IDS_VERSION_LABEL) + L"9.0.0.0");
    EXPECT_EQ(stillShown, ModuleString(IDS_VERSION_LABEL) + L"1.0.0.0");
    EXPECT_EQ(usb.requests.size(), 2u);
}

TEST_F(MonitorWindowTest, StatusDialogCommandStartsOrBringsForwardTheFirstRowsProgram)
{
    Open();
    const std::wstring suffix = ModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX);
    StandInLog log(suffix.c_str());
    // Status dialog windows are found by title among all of the session's windows.
    const std::wstring kPrinter = L"Monitor Test Laser " + std::to_wstring(GetCurrentProcessId());
    // The printer is muted on purpose: a window the user asks for must open in spite of it.
    WriteStatusValue(kPrinter.c_str(), L"ShowDlgAgain", L"1");
    SendBatch({Record(kPrinter.c_str(), L"USB001", STATUS_NO_ERROR, CODE_READY, L"Ready"),
               Record(L"Other", L"USB002", STATUS_NO_ERROR, CODE_READY, L"Ready")});
    dialog->SendMessage(WM_COMMAND, ID_TRAY_STATUS_DIALOG);
    EXPECT_EQ(StatusText(kPrinter.c_str(), L"RunMode"), L"1");
    ASSERT_TRUE(log.WaitForLine(L"start ", WAIT_MS)) << "ShowDlgAgain plays no part";
    const std::wstring line = log.LinesStarting(L"start ")[0];
    EXPECT_EQ(line.substr(line.size() - kPrinter.size() - 1), L" " + kPrinter);
    ASSERT_NE(WaitForStatusDialogWindow(kPrinter + suffix, WAIT_MS), nullptr);

    // Set back to 0 so that the check after the second request proves a new write and not the
    // value left by the first.
    WriteStatusValue(kPrinter.c_str(), L"RunMode", L"0");
    dialog->SendMessage(WM_OPEN_STATUS_DIALOG, 0);
    EXPECT_EQ(StatusText(kPrinter.c_str(), L"RunMode"), L"1");
    PollUntil([] { return false; }, 500);
    EXPECT_EQ(log.LinesStarting(L"start ").size(), 1u) << "an open window is brought forward";
}

TEST_F(MonitorWindowTest, StatusWindowAskedForWhileTheFileIsBusyIsTheUsersOnceItIsFree)
{
    Open();
    const std::wstring suffix = ModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX);
    StandInLog log(suffix.c_str());
    const std::wstring kPrinter = L"Monitor Busy Laser " + std::to_wstring(GetCurrentProcessId());
    // Starts from the mode of a window that opened by itself, so the 1 found at the end can come
    // only from the request made while the file was locked.
    WriteStatusValue(kPrinter.c_str(), L"RunMode", L"0");
    SendBatch({Record(kPrinter.c_str(), L"USB001", STATUS_NO_ERROR, CODE_READY, L"Ready")});
    {
        StatusFileLockHolder busy;
        ASSERT_TRUE(busy.Held());
        dialog->SendMessage(WM_OPEN_STATUS_DIALOG, 0);
        ASSERT_TRUE(log.WaitForLine(L"start ", WAIT_MS)) << "the program starts all the same";
    }
    // Its "RunMode" 1 keeps the window open when the printer needs no attention.
    EXPECT_TRUE(PumpUntil([&] { return StatusText(kPrinter.c_str(), L"RunMode") == L"1"; },
                          WAIT_MS, 100));
}

}  // namespace
