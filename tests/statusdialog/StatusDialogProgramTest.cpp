// The real vq7100sd.exe from dist/, started as the monitor starts it and driven with the
// monitor's messages. Every wait is bounded: a window that does not come or a process that
// does not end fails the test instead of hanging it.

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <oleacc.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/AccessibleReader.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/RegistryValue.h"
#include "fixtures/SessionEnd.h"
#include "fixtures/StatusFileLockHolder.h"
#include "fixtures/WinEventRecorder.h"
#include "fixtures/WindowPump.h"
#include "framework/Handles.h"
#include "framework/UniqueResource.h"
#include "product/LanguageModule.h"
#include "product/LanguageSelection.h"
#include "product/Messages.h"
#include "product/MonitorExitSignal.h"
#include "product/StatusDialogWindow.h"
#include "product/resource_ids.h"
#include "statusdialog/CStatusDialogApp.h"
#include "statusfile/StatusFile.h"
#include "statusfile/StatusFileLock.h"

namespace {

constexpr DWORD WINDOW_WAIT_MS = 30000;
constexpr DWORD PROCESS_END_WAIT_MS = 30000;
constexpr DWORD POLL_MS = 50;

const std::wstring kProgram = std::wstring(DIST_DIR_WIN) + L"\\vq7100sd.exe";

std::wstring ModuleString(UINT id)
{
    wchar_t text[256];
    LoadModuleString(id, text, 256);
    return text;
}

std::wstring TextOf(HWND window, int id)
{
    wchar_t text[512] = L"";
    GetWindowTextW(GetDlgItem(window, id), text, 512);
    return text;
}

// One run of the program.
class DialogProcess {
public:
    // parameters: the whole text after the program's quoted path, as the shell passes it.
    explicit DialogProcess(const std::wstring& parameters)
    {
        std::wstring commandLine = L"\"" + kProgram + L"\"" + parameters;
        std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
        buffer.push_back(L'\0');
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        if (CreateProcessW(kProgram.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &info)) {
            m_process.Reset(info.hProcess);
            CloseHandle(info.hThread);
        }
    }

    // Started as the monitor starts it: the shell's default verb on the program, the printer
    // name as the whole parameter text, unquoted.
    static DialogProcess ThroughTheShell(const std::wstring& printerName)
    {
        DialogProcess started;
        SHELLEXECUTEINFOW execute = {};
        execute.cbSize = sizeof execute;
        execute.fMask = SEE_MASK_NOCLOSEPROCESS;
        execute.lpFile = kProgram.c_str();
        execute.lpParameters = printerName.c_str();
        execute.nShow = SW_SHOWNORMAL;
        if (ShellExecuteExW(&execute)) {
            started.m_process.Reset(execute.hProcess);
        }
        return started;
    }

    DialogProcess(DialogProcess&&) = default;
    ~DialogProcess()
    {
        if (m_process && !Ended(0)) {
            TerminateProcess(m_process.Get(), 1);
            WaitForSingleObject(m_process.Get(), PROCESS_END_WAIT_MS);
        }
    }

    bool Started() const { return m_process.IsValid(); }
    HANDLE Process() const { return m_process.Get(); }
    bool Ended(DWORD waitMs = PROCESS_END_WAIT_MS) const
    {
        return WaitForSingleObject(m_process.Get(), waitMs) == WAIT_OBJECT_0;
    }

    // The top-level "ShowDlg" window with this exact title, once the program (or its rival,
    // started for the same printer at the same moment) shows it; null once all have ended.
    HWND WaitForWindow(const wchar_t* title, const DialogProcess* rival = nullptr) const
    {
        for (DWORD waited = 0; waited < WINDOW_WAIT_MS; waited += POLL_MS) {
            HWND window = FindWindowW(STATUS_DIALOG_CLASS, title);
            if (window != nullptr && IsWindowVisible(window)) {
                return window;
            }
            if (Ended(0) && (rival == nullptr || rival->Ended(0))) {
                return nullptr;
            }
            // Pumping: a WinEvent hook of this thread hears the window's first announcements
            // only while the thread takes its messages (Wine drops them otherwise).
            PumpUntil([] { return false; }, POLL_MS, POLL_MS);
        }
        return nullptr;
    }

private:
    DialogProcess() = default;

    KernelHandle m_process;
};

int CountWindows(const wchar_t* title)
{
    struct Search {
        const wchar_t* title;
        int count;
    } search = {title, 0};
    EnumWindows(
        [](HWND window, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            wchar_t className[64] = L"";
            wchar_t text[STATUS_DIALOG_TITLE_CAPACITY] = L"";
            GetClassNameW(window, className, 64);
            GetWindowTextW(window, text, STATUS_DIALOG_TITLE_CAPACITY);
            if (wcscmp(className, STATUS_DIALOG_CLASS) == 0 && wcscmp(text, s->title) == 0) {
                ++s->count;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.count;
}

// Polls until done() is true: the program handles a posted message, and sets one text after
// another, some time after it was posted.
template <typename Done>
bool Eventually(Done done)
{
    for (DWORD waited = 0; waited < WINDOW_WAIT_MS; waited += POLL_MS) {
        if (done()) {
            return true;
        }
        Sleep(POLL_MS);
    }
    return false;
}

struct WindowTraits {
    static HWND Invalid() { return nullptr; }
    static void Close(HWND window) { DestroyWindow(window); }
};
using WindowHandle = UniqueResource<HWND, WindowTraits>;

bool ShowsText(HWND window, int id, const std::wstring& expected)
{
    return Eventually([&] { return TextOf(window, id) == expected; });
}

// The program reads the status file in the user's application data, as the monitor
// writes it, and chooses the English module as this test does.
class StatusDialogProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(language.SetText(L"English"));
        ASSERT_NE(module.Get(), nullptr);
        BuildStatusFilePath();
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        ASSERT_TRUE(GetComputerNameW(computerName, &size));
    }

    // A printer name with blanks that no other test uses.
    std::wstring Printer(const wchar_t* tag) const
    {
        return std::wstring(L"vq10 Office Laser ") + tag;
    }

    std::wstring Title(const std::wstring& printer) const
    {
        wchar_t title[STATUS_DIALOG_TITLE_CAPACITY];
        ComposeStatusDialogTitle(printer.c_str(), title);
        return title;
    }

    void Prepare(const std::wstring& printer, const wchar_t* status, const wchar_t* code,
                 const wchar_t* runMode)
    {
        WriteStatusValue(printer.c_str(), L"Status", status);
        WriteStatusValue(printer.c_str(), L"ValueCode", code);
        WriteStatusValue(printer.c_str(), L"RunMode", runMode);
        WriteStatusValue(printer.c_str(), L"ShowDlgAgain", L"0");
    }

    RegistryValue language{L"Language"};
    LoadedLanguageModule module{DistFile(L"vq7100smenus.dll")};
    wchar_t computerName[MAX_COMPUTERNAME_LENGTH + 1] = L"";
    // This test plays the running monitor that starts the program; reset: none runs.
    std::optional<MonitorExitSignal> monitor{MonitorExitSignal::ForMonitor()};
};

TEST_F(StatusDialogProgramTest, ShowsTheStatusFileAndFollowsItsChanges)
{
    const std::wstring printer = Printer(L"2nd floor");
    const wchar_t* section = printer.c_str();
    Prepare(printer, L"4", L"5", L"0");
    WriteStatusValue(section, L"TonerRemain", L"12");
    WriteStatusValue(section, L"TonerLow", L"3");
    WriteStatusValue(section, L"PaperNum", L"10000");
    WriteStatusValue(section, L"TrayWarning", L"2");
    WriteStatusValue(section, L"JobOwner", computerName);
    WriteStatusValue(section, L"PortName", L"USB001");

    DialogProcess program(L" " + printer);
    ASSERT_TRUE(program.Started());
    const std::wstring title = Title(printer);
    HWND window = program.WaitForWindow(title.c_str());
    ASSERT_NE(window, nullptr) << "no ShowDlg window titled the printer name and string 1014";

    EXPECT_EQ(TextOf(window, IDC_SD_PRINTER_NAME), printer);
    EXPECT_EQ(TextOf(window, IDC_SD_STATUS_TEXT), ModuleString(IDS_STATUS_PAPER_JAM));
    EXPECT_EQ(TextOf(window, IDC_SD_TONER_VALUE),
              L"12% \x2013 " + ModuleString(IDS_SD_TONER_LOW) + L" (3)");
    EXPECT_EQ(TextOf(window, IDC_SD_PAPER_VALUE), L"10000");
    EXPECT_EQ(TextOf(window, IDC_SD_JOB_VALUE),
              std::wstring(computerName) + L" (" + ModuleString(IDS_SD_JOB_THIS_COMPUTER) + L")");
    EXPECT_EQ(TextOf(window, IDC_SD_PORT_VALUE), L"USB001");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, IDC_SD_TRAY_VALUE)));
    EXPECT_EQ(TextOf(window, IDC_SD_TRAY_VALUE), ModuleString(IDS_SD_TRAY_ATTENTION) + L" (2)");

    // The monitor's "status changed": the printer is ready again, another computer prints.
    WriteStatusValue(section, L"Status", L"128");
    WriteStatusValue(section, L"ValueCode", L"134");
    WriteStatusValue(section, L"PaperNum", L"10001");
    WriteStatusValue(section, L"TrayWarning", L"0");
    WriteStatusValue(section, L"JobOwner", L"OTHER-PC");
    PostMessageW(window, WM_STATUS_DIALOG_UPDATE, 0, 0);
    EXPECT_TRUE(ShowsText(window, IDC_SD_STATUS_TEXT, ModuleString(IDS_STATUS_PRINTING)));
    EXPECT_TRUE(ShowsText(window, IDC_SD_PAPER_VALUE, L"10001"));
    EXPECT_TRUE(ShowsText(window, IDC_SD_JOB_VALUE,
                          L"OTHER-PC (" + ModuleString(IDS_SD_JOB_OTHER_COMPUTER) + L")"));
    EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(GetDlgItem(window, IDC_SD_TRAY_VALUE)); }))
        << "a tray warning of 0 is not shown";

    // The monitor's "toner changed".
    WriteStatusValue(section, L"TonerRemain", L"80");
    WriteStatusValue(section, L"TonerLow", L"0");
    PostMessageW(window, WM_STATUS_DIALOG_UPDATE, 1, 0);
    EXPECT_TRUE(ShowsText(window, IDC_SD_TONER_VALUE, L"80%"));

    // The monitor exits.
    PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
    EXPECT_TRUE(program.Ended());
}

TEST_F(StatusDialogProgramTest, StartedThroughTheShellFindsItsPrinter)
{
    const std::wstring printer = Printer(L"  through the shell");
    Prepare(printer, L"8", L"1", L"0");
    DialogProcess program = DialogProcess::ThroughTheShell(printer);
    ASSERT_TRUE(program.Started());
    HWND window = program.WaitForWindow(Title(printer).c_str());
    ASSERT_NE(window, nullptr) << "the shell's command line must give the whole printer name";
    EXPECT_EQ(TextOf(window, IDC_SD_STATUS_TEXT), ModuleString(IDS_STATUS_FRONT_COVER_OPEN));
    PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
    EXPECT_TRUE(program.Ended());
}

// The monitor names the module it loaded to the programs it starts: the window speaks that
// language, not the one the setting (English here) or a policy names since the monitor started.
TEST_F(StatusDialogProgramTest, SpeaksTheLanguageOfTheMonitorThatStartedIt)
{
    const std::wstring printer = Printer(L"in the monitor's language");
    Prepare(printer, L"4", L"5", L"0");
    ModuleHandle german(LoadLibraryExW(DistFile(L"vq7100smde.dll").c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(german);
    const auto germanString = [&german](UINT id) {
        wchar_t text[256] = L"";
        LoadStringW(german.Get(), id, text, 256);
        return std::wstring(text);
    };
    ASSERT_NE(germanString(IDS_STATUS_PAPER_JAM), ModuleString(IDS_STATUS_PAPER_JAM));

    ASSERT_TRUE(SetEnvironmentVariableW(MONITOR_LANGUAGE_VARIABLE, L"vq7100smde.dll"));
    DialogProcess program(L" " + printer);
    SetEnvironmentVariableW(MONITOR_LANGUAGE_VARIABLE, nullptr);
    ASSERT_TRUE(program.Started());
    HWND window =
        program.WaitForWindow((printer + germanString(IDS_STATUS_DIALOG_TITLE_SUFFIX)).c_str());
    ASSERT_NE(window, nullptr) << "no window titled in German";
    EXPECT_EQ(TextOf(window, IDC_SD_STATUS_TEXT), germanString(IDS_STATUS_PAPER_JAM));
    PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
    EXPECT_TRUE(program.Ended());
}

TEST_F(StatusDialogProgramTest, NotNeededClosesOnlyAWindowTheMonitorStarted)
{
    struct Case {
        const wchar_t* runModeAtStart;
        const wchar_t* runModeAtClose;  // the user may bring the window forward meanwhile
        bool closes;
    };
    const Case cases[] = {
        {L"0", L"0", true}, {L"1", L"1", false}, {L"0", L"1", false}, {L"1", L"0", true},
    };
    const std::wstring printer = Printer(L"run mode");
    const std::wstring title = Title(printer);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("RunMode ") + (c.runModeAtStart[0] == L'0' ? "0" : "1") +
                     " then " + (c.runModeAtClose[0] == L'0' ? "0" : "1"));
        Prepare(printer, L"126", L"0", c.runModeAtStart);
        DialogProcess program(L" " + printer);
        HWND window = program.WaitForWindow(title.c_str());
        ASSERT_NE(window, nullptr);

        WriteStatusValue(printer.c_str(), L"RunMode", c.runModeAtClose);
        PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 0, 0);
        if (c.closes) {
            EXPECT_TRUE(program.Ended());
            continue;
        }
        // Posted messages are handled in order: once the update shows, the close request
        // before it has been handled, and the window is still there.
        WriteStatusValue(printer.c_str(), L"Status", L"128");
        WriteStatusValue(printer.c_str(), L"ValueCode", L"128");
        PostMessageW(window, WM_STATUS_DIALOG_UPDATE, 0, 0);
        EXPECT_TRUE(ShowsText(window, IDC_SD_STATUS_TEXT, ModuleString(IDS_STATUS_READY)));
        EXPECT_FALSE(program.Ended(0));
        PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
        EXPECT_TRUE(program.Ended());
    }
}

TEST_F(StatusDialogProgramTest, WindowTheUserOpenedFollowsEveryChangeOfTheFile)
{
    struct Case {
        const char* how;
        UINT message;  // 0: the file changes without a message
    };
    const Case cases[] = {{"not needed any more", WM_STATUS_DIALOG_CLOSE},
                          {"no message", 0}};
    const std::wstring printer = Printer(L"opened by the user");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Prepare(printer, L"4", L"5", L"1");
        WriteStatusValue(printer.c_str(), L"TonerRemain", L"50");
        WriteStatusValue(printer.c_str(), L"PaperNum", L"100");
        DialogProcess program(L" " + printer);
        HWND window = program.WaitForWindow(Title(printer).c_str());
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(TextOf(window, IDC_SD_STATUS_TEXT), ModuleString(IDS_STATUS_PAPER_JAM));

        // The jam is cleared and the job printed: the printer needs no attention now.
        WriteStatusValue(printer.c_str(), L"Status", L"128");
        WriteStatusValue(printer.c_str(), L"ValueCode", L"128");
        WriteStatusValue(printer.c_str(), L"PaperNum", L"101");
        if (c.message != 0) {
            PostMessageW(window, c.message, 0, 0);
        }
        EXPECT_TRUE(ShowsText(window, IDC_SD_STATUS_TEXT, ModuleString(IDS_STATUS_READY)));
        EXPECT_TRUE(ShowsText(window, IDC_SD_PAPER_VALUE, L"101"));
        EXPECT_FALSE(program.Ended(0));
        PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
        EXPECT_TRUE(program.Ended());
    }
}

TEST_F(StatusDialogProgramTest, FileKeptBusyPastTheWaitLeavesTheWindowAsItWas)
{
    const std::wstring printer = Printer(L"busy file");
    Prepare(printer, L"4", L"5", L"0");
    DialogProcess program(L" " + printer);
    HWND window = program.WaitForWindow(Title(printer).c_str());
    ASSERT_NE(window, nullptr);
    const std::wstring jam = ModuleString(IDS_STATUS_PAPER_JAM);
    ASSERT_EQ(TextOf(window, IDC_SD_STATUS_TEXT), jam);
    struct Case {
        const char* message;
        UINT number;
    };
    for (const Case& c : {Case{"status changed", WM_STATUS_DIALOG_UPDATE},
                          Case{"not needed", WM_STATUS_DIALOG_CLOSE}}) {
        SCOPED_TRACE(c.message);
        {
            // Busy until the window has handled the message, whatever its once-a-second
            // re-read was waiting for when it came; free for the reads after it.
            StatusFileLockHolder busy;
            ASSERT_TRUE(busy.Held());
            DWORD_PTR answer = 0;
            ASSERT_NE(SendMessageTimeoutW(window, c.number, 0, 0, SMTO_NORMAL, WINDOW_WAIT_MS,
                                          &answer),
                      0u);
            busy.Release();
        }
        EXPECT_EQ(TextOf(window, IDC_SD_STATUS_TEXT), jam) << "a busy file is no offline printer";
        EXPECT_FALSE(program.Ended(0)) << "a \"RunMode\" that could not be read is no 0";
    }
    PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
    EXPECT_TRUE(program.Ended());
}

TEST_F(StatusDialogProgramTest, WindowOpenedWhileTheFileIsBusyShowsNoStateUntilItHasReadOne)
{
    const std::wstring printer = Printer(L"opened busy");
    Prepare(printer, L"4", L"5", L"0");
    WriteStatusValue(printer.c_str(), L"TonerRemain", L"40");
    WriteStatusValue(printer.c_str(), L"PaperNum", L"77");
    const std::wstring reading = ModuleString(IDS_SD_READING);
    ASSERT_FALSE(reading.empty());
    StatusFileLockHolder busy;
    ASSERT_TRUE(busy.Held());
    DialogProcess program(L" " + printer);
    HWND window = program.WaitForWindow(Title(printer).c_str());
    ASSERT_NE(window, nullptr) << "the window opens although the file is busy";
    // Past two of its once-a-second reads, all of which find the file busy.
    Sleep(2500);
    EXPECT_EQ(TextOf(window, IDC_SD_STATUS_TEXT), reading) << "no state it has not read";
    for (int id : {IDC_SD_TONER_VALUE, IDC_SD_PAPER_VALUE, IDC_SD_JOB_VALUE, IDC_SD_PORT_VALUE}) {
        EXPECT_EQ(TextOf(window, id), L"") << "control " << id;
    }
    const std::vector<AccessibleNode> picture =
        ReadAccessible(GetDlgItem(window, IDC_SD_STATE_PICTURE));
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture[0].name, reading) << "a screen reader hears it is reading, not \"Ready\"";
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &answer), 0u)
        << "the window answers while it waits for the file";

    busy.Release();
    EXPECT_TRUE(ShowsText(window, IDC_SD_STATUS_TEXT, ModuleString(IDS_STATUS_PAPER_JAM)));
    EXPECT_TRUE(ShowsText(window, IDC_SD_PAPER_VALUE, L"77"));
    PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
    EXPECT_TRUE(program.Ended());
}

TEST_F(StatusDialogProgramTest, CheckBoxWritesShowDlgAgain)
{
    const std::wstring printer = Printer(L"check box");
    Prepare(printer, L"8", L"1", L"0");
    DialogProcess program(L" " + printer);
    HWND window = program.WaitForWindow(Title(printer).c_str());
    ASSERT_NE(window, nullptr);
    HWND box = GetDlgItem(window, IDC_SD_DONT_SHOW_AGAIN);
    ASSERT_NE(box, nullptr);

    auto showDlgAgainBecomes = [&](int expected) {
        return Eventually([&] { return ReadStatusInt(printer.c_str(), L"ShowDlgAgain") == expected; });
    };
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_TRUE(showDlgAgainBecomes(1));
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_TRUE(showDlgAgainBecomes(0));

    PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
    EXPECT_TRUE(program.Ended());
}

// The file stays busy past the lock's wait of 2 s after the user's click: the choice is kept,
// the box keeps showing it, and it is written once the file is free, by the window's
// once-a-second refresh, or by the close when the window goes first.
// The choice is about the state the user saw: when the printer's state changes while the
// file is busy (the monitor then clears "ShowDlgAgain"), the late tick must not hide the new
// problem.
TEST_F(StatusDialogProgramTest, CheckBoxChoiceOutlastsABusyFile)
{
    struct Case {
        const char* when;
        bool closeWhileBusy;
        bool stateChanges;
    };
    for (const Case& c : {Case{"the window stays", false, false},
                          Case{"the window is closed", true, false},
                          Case{"the state changes, the window stays", false, true},
                          Case{"the state changes, the window is closed", true, true}}) {
        SCOPED_TRACE(c.when);
        const std::wstring printer = Printer(c.stateChanges ? (c.closeWhileBusy ? L"tick changed closed" : L"tick changed kept")
                                                            : (c.closeWhileBusy ? L"tick closed" : L"tick kept"));
        Prepare(printer, L"8", L"1", L"0");
        DialogProcess program(L" " + printer);
        HWND window = program.WaitForWindow(Title(printer).c_str());
        ASSERT_NE(window, nullptr);
        HWND box = GetDlgItem(window, IDC_SD_DONT_SHOW_AGAIN);
        // Read and written past the lock: this thread's holder keeps it.
        const auto showDlgAgain = [&] {
            return GetPrivateProfileIntW(printer.c_str(), L"ShowDlgAgain", -1, g_szStatusFilePath);
        };
        StatusFileLockHolder busy;
        ASSERT_TRUE(busy.Held());
        DWORD_PTR answer = 0;
        ASSERT_NE(SendMessageTimeoutW(box, BM_CLICK, 0, 0, SMTO_NORMAL, WINDOW_WAIT_MS, &answer),
                  0u);
        if (c.stateChanges) {
            // As the monitor writes a new state: "ShowDlgAgain" cleared with it.
            WritePrivateProfileStringW(printer.c_str(), L"ValueCode", L"2", g_szStatusFilePath);
            WritePrivateProfileStringW(printer.c_str(), L"ShowDlgAgain", L"0", g_szStatusFilePath);
        }
        // Past the lock's wait and two of the window's refreshes.
        Sleep(2500);
        EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED) << "the tick was taken back";
        EXPECT_EQ(showDlgAgain(), 0);
        if (c.closeWhileBusy) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            EXPECT_TRUE(Eventually([&] { return !IsWindow(window); }));
            Sleep(300);
        }
        busy.Release();
        if (c.stateChanges) {
            // Past the window's next refreshes, or its last try at the close.
            Sleep(2500);
            EXPECT_EQ(showDlgAgain(), 0) << "the tick for the old state hid the new one";
            if (!c.closeWhileBusy) {
                EXPECT_TRUE(Eventually([&] {
                    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
                })) << "the box does not follow the file";
            }
        } else {
            EXPECT_TRUE(Eventually([&] { return showDlgAgain() == 1; })) << "the tick was lost";
        }
        PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
        EXPECT_TRUE(program.Ended());
    }
}

// The monitor's exit raises its signal, then deletes the file; a click that comes before the
// window has handled the monitor's close must not make the file again.
TEST_F(StatusDialogProgramTest, CheckBoxWritesNothingOnceTheMonitorHasBegunToExit)
{
    const std::wstring printer = Printer(L"check box at exit");
    Prepare(printer, L"8", L"1", L"0");
    DialogProcess program(L" " + printer);
    HWND window = program.WaitForWindow(Title(printer).c_str());
    ASSERT_NE(window, nullptr);
    monitor->Raise();
    ASSERT_TRUE(DeleteStatusFile());
    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutW(GetDlgItem(window, IDC_SD_DONT_SHOW_AGAIN), BM_CLICK, 0, 0,
                                  SMTO_NORMAL, WINDOW_WAIT_MS, &answer),
              0u);
    EXPECT_EQ(SendMessageW(GetDlgItem(window, IDC_SD_DONT_SHOW_AGAIN), BM_GETCHECK, 0, 0),
              BST_CHECKED);
    EXPECT_EQ(GetFileAttributesW(g_szStatusFilePath), INVALID_FILE_ATTRIBUTES)
        << "the status file was written after the monitor's exit had begun";
    PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
    EXPECT_TRUE(program.Ended());
}

TEST_F(StatusDialogProgramTest, ScreenReadersReadTheProgramsPicturesFromAnotherProcess)
{
    const std::wstring printer = Printer(L"read aloud");
    Prepare(printer, L"128", L"128", L"0");
    WriteStatusValue(printer.c_str(), L"TonerRemain", L"64");
    WriteStatusValue(printer.c_str(), L"TonerLow", L"0");
    DialogProcess program(L" " + printer);
    HWND window = program.WaitForWindow(Title(printer).c_str());
    ASSERT_NE(window, nullptr);

    const std::vector<AccessibleNode> gauge = ReadAccessible(GetDlgItem(window, IDC_SD_TONER_GAUGE));
    ASSERT_FALSE(gauge.empty());
    EXPECT_EQ(gauge[0].role, ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(gauge[0].value, L"64 %");
    const std::vector<AccessibleNode> picture =
        ReadAccessible(GetDlgItem(window, IDC_SD_STATE_PICTURE));
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture[0].role, ROLE_SYSTEM_GRAPHIC);
    EXPECT_EQ(picture[0].name, TextOf(window, IDC_SD_STATUS_TEXT));

    PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
    EXPECT_TRUE(program.Ended());
}

// A screen reader hooked to the running program hears a jam and a toner drop that the
// window reads, on the objects that show them, and reads the new name and value from them.
TEST_F(StatusDialogProgramTest, StateAndTonerChangesAreAnnouncedOnThePicturesThatShowThem)
{
    const std::wstring printer = Printer(L"announced");
    Prepare(printer, L"128", L"128", L"1");
    WriteStatusValue(printer.c_str(), L"TonerRemain", L"64");
    WriteStatusValue(printer.c_str(), L"TonerLow", L"0");
    DialogProcess program(L" " + printer);
    HWND window = program.WaitForWindow(Title(printer).c_str());
    ASSERT_NE(window, nullptr);
    HWND picture = GetDlgItem(window, IDC_SD_STATE_PICTURE);
    HWND gauge = GetDlgItem(window, IDC_SD_TONER_GAUGE);
    HWND chart = GetDlgItem(window, IDC_SD_TONER_CHART);
    WinEventRecorder events(GetProcessId(program.Process()), EVENT_OBJECT_NAMECHANGE,
                            EVENT_OBJECT_VALUECHANGE);
    ASSERT_TRUE(events.Hooked());

    WriteStatusValue(printer.c_str(), L"Status", L"4");
    WriteStatusValue(printer.c_str(), L"ValueCode", L"5");
    WriteStatusValue(printer.c_str(), L"TonerRemain", L"12");
    WriteStatusValue(printer.c_str(), L"TonerPagesLeft", L"1180");
    WriteStatusValue(printer.c_str(), L"TonerDaysLeft", L"9");
    PostMessageW(window, WM_STATUS_DIALOG_UPDATE, 0, 0);
    EXPECT_TRUE(events.WaitFor(EVENT_OBJECT_NAMECHANGE, picture, OBJID_CLIENT, CHILDID_SELF,
                               WINDOW_WAIT_MS));
    EXPECT_TRUE(events.WaitFor(EVENT_OBJECT_VALUECHANGE, gauge, OBJID_CLIENT, CHILDID_SELF,
                               WINDOW_WAIT_MS));
    EXPECT_TRUE(events.WaitFor(EVENT_OBJECT_VALUECHANGE, chart, OBJID_CLIENT, CHILDID_SELF,
                               WINDOW_WAIT_MS))
        << "the chart's value is the forecast, which changed";
    const std::vector<AccessibleNode> chartRead = ReadAccessible(chart);
    ASSERT_FALSE(chartRead.empty());
    EXPECT_EQ(chartRead[0].value, TextOf(window, IDC_SD_TONER_FORECAST));
    const std::vector<AccessibleNode> pictureRead = ReadAccessible(picture);
    ASSERT_FALSE(pictureRead.empty());
    EXPECT_EQ(pictureRead[0].name, TextOf(window, IDC_SD_STATUS_TEXT));
    EXPECT_NE(pictureRead[0].name, ModuleString(IDS_STATUS_READY));
    const std::vector<AccessibleNode> gaugeRead = ReadAccessible(gauge);
    ASSERT_FALSE(gaugeRead.empty());
    EXPECT_EQ(gaugeRead[0].value, L"12 %");

    // The once-a-second read of an unchanged file announces nothing.
    events.Clear();
    PumpUntil([] { return false; }, 1500, 50);
    EXPECT_TRUE(events.Of(EVENT_OBJECT_NAMECHANGE, picture).empty());
    EXPECT_TRUE(events.Of(EVENT_OBJECT_VALUECHANGE, gauge).empty());
    EXPECT_TRUE(events.Of(EVENT_OBJECT_VALUECHANGE, chart).empty());

    // Pages that round to the same text change no value; other days do, with the gauge still.
    WriteStatusValue(printer.c_str(), L"TonerPagesLeft", L"1179");
    PostMessageW(window, WM_STATUS_DIALOG_UPDATE, 0, 0);
    PumpUntil([] { return false; }, 1500, 50);
    EXPECT_TRUE(events.Of(EVENT_OBJECT_VALUECHANGE, chart).empty());
    WriteStatusValue(printer.c_str(), L"TonerDaysLeft", L"8");
    PostMessageW(window, WM_STATUS_DIALOG_UPDATE, 0, 0);
    EXPECT_TRUE(events.WaitFor(EVENT_OBJECT_VALUECHANGE, chart, OBJID_CLIENT, CHILDID_SELF,
                               WINDOW_WAIT_MS));
    EXPECT_TRUE(events.Of(EVENT_OBJECT_VALUECHANGE, gauge).empty());

    PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
    EXPECT_TRUE(program.Ended());
}

// A printer that reports no level (255) and then its toner low changes what a screen reader
// hears of the gauge ("Not known" becomes "Not known - Low (3)"): the change is told. A
// toner-low level that changes beside a known level leaves the gauge's value as it was.
TEST_F(StatusDialogProgramTest, TonerLowBesideAnUnknownLevelIsAnnouncedOnTheGauge)
{
    const std::wstring printer = Printer(L"unknown level");
    Prepare(printer, L"128", L"128", L"1");
    WriteStatusValue(printer.c_str(), L"TonerRemain", L"255");
    WriteStatusValue(printer.c_str(), L"TonerLow", L"0");
    DialogProcess program(L" " + printer);
    HWND window = program.WaitForWindow(Title(printer).c_str());
    ASSERT_NE(window, nullptr);
    HWND gauge = GetDlgItem(window, IDC_SD_TONER_GAUGE);
    WinEventRecorder events(GetProcessId(program.Process()), EVENT_OBJECT_VALUECHANGE,
                            EVENT_OBJECT_VALUECHANGE);
    ASSERT_TRUE(events.Hooked());
    PumpUntil([] { return false; }, 1500, 50);
    events.Clear();

    WriteStatusValue(printer.c_str(), L"TonerLow", L"3");
    PostMessageW(window, WM_STATUS_DIALOG_UPDATE, 0, 0);
    EXPECT_TRUE(events.WaitFor(EVENT_OBJECT_VALUECHANGE, gauge, OBJID_CLIENT, CHILDID_SELF,
                               WINDOW_WAIT_MS))
        << "the gauge's value changed to the toner low beside the unknown level";
    const std::vector<AccessibleNode> read = ReadAccessible(gauge);
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read[0].value, TextOf(window, IDC_SD_TONER_VALUE));
    EXPECT_NE(read[0].value, ModuleString(IDS_SD_NOT_KNOWN));

    // A known level's value is its percentage alone: a new toner-low level beside it is no
    // change of the gauge's value.
    WriteStatusValue(printer.c_str(), L"TonerRemain", L"40");
    PostMessageW(window, WM_STATUS_DIALOG_UPDATE, 0, 0);
    EXPECT_TRUE(events.WaitFor(EVENT_OBJECT_VALUECHANGE, gauge, OBJID_CLIENT, CHILDID_SELF,
                               WINDOW_WAIT_MS));
    PumpUntil([] { return false; }, 1500, 50);
    events.Clear();
    WriteStatusValue(printer.c_str(), L"TonerLow", L"5");
    PostMessageW(window, WM_STATUS_DIALOG_UPDATE, 0, 0);
    PumpUntil([] { return false; }, 1500, 50);
    EXPECT_TRUE(events.Of(EVENT_OBJECT_VALUECHANGE, gauge).empty());

    PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
    EXPECT_TRUE(program.Ended());
}

// A window that the monitor opens by itself for a problem is announced as an alert that names
// the printer and its state; a window the user opened, or one for a printer that is well, is
// not. A window whose first reads find the file busy shows "Reading..." and decides, and
// announces, at the read that gets the file: a screen reader hears the state that replaces
// "Reading..." and, for a problem, the alert then.
TEST_F(StatusDialogProgramTest, WindowOpenedByItselfForAProblemIsAnnouncedAsAnAlert)
{
    const struct {
        const wchar_t* tag;
        const wchar_t* status;
        const wchar_t* code;
        const wchar_t* runMode;
        bool busyAtFirstRead;
        bool alert;
    } kCases[] = {
        {L"alert jam", L"4", L"5", L"0", false, true},
        {L"alert asked", L"4", L"5", L"1", false, false},
        {L"alert ready", L"128", L"128", L"0", false, false},
        {L"alert jam busy", L"4", L"5", L"0", true, true},
        {L"alert asked busy", L"4", L"5", L"1", true, false},
    };
    const std::wstring reading = ModuleString(IDS_SD_READING);
    for (const auto& c : kCases) {
        const std::wstring printer = Printer(c.tag);
        SCOPED_TRACE(std::string(printer.begin(), printer.end()));
        Prepare(printer, c.status, c.code, c.runMode);
        WinEventRecorder events(0, EVENT_SYSTEM_ALERT, EVENT_OBJECT_NAMECHANGE);
        ASSERT_TRUE(events.Hooked());
        std::optional<StatusFileLockHolder> busy;
        if (c.busyAtFirstRead) {
            busy.emplace();
            ASSERT_TRUE(busy->Held());
        }
        DialogProcess program(L" " + printer);
        HWND window = program.WaitForWindow(Title(printer).c_str());
        ASSERT_NE(window, nullptr);
        HWND text = GetDlgItem(window, IDC_SD_STATUS_TEXT);
        HWND picture = GetDlgItem(window, IDC_SD_STATE_PICTURE);
        if (busy) {
            // Past two of its once-a-second reads, all of which find the file busy.
            EXPECT_FALSE(events.WaitFor(EVENT_SYSTEM_ALERT, text, OBJID_CLIENT, CHILDID_SELF, 2500))
                << "no alert before a state has been read";
            ASSERT_EQ(TextOf(window, IDC_SD_STATUS_TEXT), reading);
            const std::vector<AccessibleNode> waiting = ReadAccessible(text);
            ASSERT_FALSE(waiting.empty());
            EXPECT_NE(waiting[0].role, ROLE_SYSTEM_ALERT);
            busy->Release();
            EXPECT_TRUE(events.WaitFor(EVENT_OBJECT_NAMECHANGE, picture, OBJID_CLIENT,
                                       CHILDID_SELF, WINDOW_WAIT_MS))
                << "the state that replaces \"Reading...\" is announced";
        }
        EXPECT_EQ(events.WaitFor(EVENT_SYSTEM_ALERT, text, OBJID_CLIENT, CHILDID_SELF,
                                 c.alert ? WINDOW_WAIT_MS : 1500),
                  c.alert);
        if (busy) {
            // The state text's own name becomes the alert's only for a problem (the system
            // may tell of its window text as well, on OBJID_WINDOW).
            bool renamed = false;
            for (const WinEventRecorder::Event& e : events.Of(EVENT_OBJECT_NAMECHANGE, text)) {
                renamed = renamed || (e.object == OBJID_CLIENT && e.child == CHILDID_SELF);
            }
            EXPECT_EQ(renamed, c.alert);
        }
        const std::vector<AccessibleNode> read = ReadAccessible(text);
        ASSERT_FALSE(read.empty());
        EXPECT_EQ(read[0].role == ROLE_SYSTEM_ALERT, c.alert);
        EXPECT_NE(TextOf(window, IDC_SD_STATUS_TEXT), reading);
        EXPECT_EQ(read[0].name, c.alert ? printer + L": " + TextOf(window, IDC_SD_STATUS_TEXT)
                                        : TextOf(window, IDC_SD_STATUS_TEXT));
        PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
        EXPECT_TRUE(program.Ended());
    }
}

// A user typing in another program's window keeps the keyboard when the monitor opens a
// window by itself; a window the user asked for takes it. A "RunMode" the busy file does not
// tell at the start counts as not asked.
TEST_F(StatusDialogProgramTest, OnlyAWindowTheUserAskedForTakesTheKeyboard)
{
    const struct {
        const wchar_t* tag;
        const wchar_t* runMode;
        bool busyAtStart;
        bool takesKeyboard;
    } kCases[] = {
        {L"keys jam", L"0", false, false},
        {L"keys asked", L"1", false, true},
        {L"keys asked busy", L"1", true, false},
    };
    for (const auto& c : kCases) {
        const std::wstring printer = Printer(c.tag);
        SCOPED_TRACE(std::string(printer.begin(), printer.end()));
        Prepare(printer, L"4", L"5", c.runMode);
        // The user's window: an edit box with the keyboard, in the foreground.
        WindowHandle typing(CreateWindowExW(0, L"EDIT", L"typing", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                            0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(typing);
        SetForegroundWindow(typing.Get());
        SetFocus(typing.Get());
        PumpUntil([&] { return GetForegroundWindow() == typing.Get(); }, WINDOW_WAIT_MS, POLL_MS);
        ASSERT_EQ(GetForegroundWindow(), typing.Get());
        std::optional<StatusFileLockHolder> busy;
        if (c.busyAtStart) {
            busy.emplace();
            ASSERT_TRUE(busy->Held());
        }
        DialogProcess program(L" " + printer);
        HWND window = program.WaitForWindow(Title(printer).c_str());
        ASSERT_NE(window, nullptr);
        busy.reset();
        // Past the window's first reads and anything its showing might still do.
        PumpUntil([&] { return GetForegroundWindow() == window; }, 2500, POLL_MS);
        EXPECT_EQ(GetForegroundWindow() == window, c.takesKeyboard);
        GUITHREADINFO keyboard{};
        keyboard.cbSize = sizeof keyboard;
        ASSERT_TRUE(GetGUIThreadInfo(0, &keyboard));
        EXPECT_EQ(keyboard.hwndFocus == typing.Get(), !c.takesKeyboard);
        EXPECT_EQ(keyboard.hwndFocus != nullptr && GetAncestor(keyboard.hwndFocus, GA_ROOT) == window,
                  c.takesKeyboard);
        // On top of the user's window all the same.
        bool above = false;
        for (HWND w = GetWindow(window, GW_HWNDNEXT); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
            above = above || w == typing.Get();
        }
        EXPECT_TRUE(above) << "the status window is not above the user's window";
        PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
        EXPECT_TRUE(program.Ended());
    }
}

TEST_F(StatusDialogProgramTest, CloseButtonAndEscapeEndTheProgram)
{
    const std::wstring printer = Printer(L"closing");
    Prepare(printer, L"2", L"2", L"1");
    struct Case {
        const char* way;
        void (*close)(HWND window);
    };
    const Case cases[] = {
        {"close button",
         [](HWND window) { SendMessageW(GetDlgItem(window, IDC_SD_CLOSE), BM_CLICK, 0, 0); }},
        {"Escape", [](HWND window) { PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        DialogProcess program(L" " + printer);
        HWND window = program.WaitForWindow(Title(printer).c_str());
        ASSERT_NE(window, nullptr);
        c.close(window);
        EXPECT_TRUE(program.Ended());
    }
}

TEST_F(StatusDialogProgramTest, SessionEndClosesTheWindowBeforeWmEndSessionReturns)
{
    const std::wstring printer = Printer(L"session end");
    Prepare(printer, L"2", L"2", L"1");
    for (const SessionEndReason& c : kSessionEndReasons) {
        SCOPED_TRACE(c.what);
        DialogProcess program(L" " + printer);
        HWND window = program.WaitForWindow(Title(printer).c_str());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(QueryEndSession(window, c.reason, WINDOW_WAIT_MS), TRUE);
        ASSERT_TRUE(EndSession(window, false, c.reason, WINDOW_WAIT_MS));
        EXPECT_TRUE(IsWindow(window)) << "an end that was called off closes nothing";
        ASSERT_TRUE(EndSession(window, true, c.reason, WINDOW_WAIT_MS));
        EXPECT_FALSE(IsWindow(window)) << "gone when WM_ENDSESSION returns";
        EXPECT_TRUE(program.Ended());
    }
}

TEST_F(StatusDialogProgramTest, OneWindowPerPrinter)
{
    const std::wstring printer = Printer(L"one window");
    const std::wstring title = Title(printer);
    Prepare(printer, L"4", L"9", L"0");

    // Two starts at once, as a slow start meets the monitor's next cycle.
    DialogProcess first(L" " + printer);
    DialogProcess second(L" " + printer);
    // Either may win the window: the other one ends.
    HWND window = first.WaitForWindow(title.c_str(), &second);
    ASSERT_NE(window, nullptr);
    const HANDLE both[] = {first.Process(), second.Process()};
    EXPECT_LT(WaitForMultipleObjects(2, both, FALSE, PROCESS_END_WAIT_MS), WAIT_OBJECT_0 + 2)
        << "one of the two must end by itself";
    EXPECT_EQ(CountWindows(title.c_str()), 1);

    // A later start brings the window forward and ends.
    DialogProcess third(L" " + printer);
    EXPECT_TRUE(third.Ended());
    EXPECT_EQ(CountWindows(title.c_str()), 1);

    // Another printer gets a window of its own.
    const std::wstring other = Printer(L"one window B");
    Prepare(other, L"126", L"0", L"0");
    DialogProcess fourth(L" " + other);
    HWND otherWindow = fourth.WaitForWindow(Title(other).c_str());
    EXPECT_NE(otherWindow, nullptr);
    EXPECT_EQ(CountWindows(title.c_str()), 1);

    for (HWND w : {window, otherWindow}) {
        if (w != nullptr) {
            PostMessageW(w, WM_STATUS_DIALOG_CLOSE, 1, 0);
        }
    }
    EXPECT_TRUE(fourth.Ended());
    EXPECT_TRUE(first.Ended() && second.Ended());
}

TEST_F(StatusDialogProgramTest, NoWindowOnceTheMonitorHasBegunToExit)
{
    struct Case {
        const char* what;
        bool monitorRuns;  // at the program's start
        bool monitorExiting;
        bool claimHeldByAnotherStart;  // released only after the exit began
        bool window;
    };
    const Case cases[] = {
        {"the monitor runs", true, false, false, true},
        {"the monitor exits", true, true, false, false},
        {"another start's window was closed by the exit", true, true, true, false},
        // The exit came before the program ran its first line, and the monitor has ended.
        {"the monitor has ended", false, false, false, false},
    };
    const std::wstring printer = Printer(L"monitor exit");
    const std::wstring title = Title(printer);
    Prepare(printer, L"4", L"5", L"0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        monitor.reset();
        if (c.monitorRuns) {
            monitor.emplace(MonitorExitSignal::ForMonitor());
        }
        wchar_t claimName[WINDOW_CLAIM_NAME_CAPACITY];
        ComposeWindowClaimName(title.c_str(), claimName);
        KernelHandle otherStart(
            c.claimHeldByAnotherStart ? CreateMutexW(nullptr, TRUE, claimName) : nullptr);

        DialogProcess program(L" " + printer);
        ASSERT_TRUE(program.Started());
        if (c.monitorExiting) {
            monitor->Raise();
        }
        if (otherStart) {
            ReleaseMutex(otherStart.Get());
        }
        if (!c.window) {
            EXPECT_TRUE(program.Ended()) << "the program must end without a window";
            EXPECT_EQ(CountWindows(title.c_str()), 0);
            continue;
        }
        HWND window = program.WaitForWindow(title.c_str());
        ASSERT_NE(window, nullptr);
        PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
        EXPECT_TRUE(program.Ended());
    }
}

TEST_F(StatusDialogProgramTest, EmptyParameterEndsWithoutWindow)
{
    for (const wchar_t* parameters : {L"", L" "}) {
        DialogProcess program(parameters);
        ASSERT_TRUE(program.Started());
        EXPECT_TRUE(program.Ended()) << "a program without a printer must end at once";
    }
}

TEST_F(StatusDialogProgramTest, UnknownPrinterWithOverlongNameShowsOfflineUnderACutTitle)
{
    // Never written: the status file has no section for it.
    const std::wstring printer = Printer(L"never seen ") + std::wstring(250, L'x');
    const std::wstring title = Title(printer);
    ASSERT_EQ(title.size(), static_cast<size_t>(STATUS_DIALOG_TITLE_CAPACITY - 1));

    DialogProcess program(L" " + printer);
    HWND window = program.WaitForWindow(title.c_str());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(window, IDC_SD_STATUS_TEXT), ModuleString(IDS_STATUS_OFFLINE));
    EXPECT_EQ(TextOf(window, IDC_SD_TONER_VALUE), ModuleString(IDS_SD_NOT_KNOWN));
    PostMessageW(window, WM_STATUS_DIALOG_CLOSE, 1, 0);
    EXPECT_TRUE(program.Ended());
}

}  // namespace
