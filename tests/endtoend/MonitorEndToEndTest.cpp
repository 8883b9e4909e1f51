// The real vq7100sm.exe under Wine, in the fresh Wine prefix that CTest prepares for this
// program alone (its own wineserver: no other test's windows, mutex, queues or status file).
// The monitor runs from a folder of its own with the language modules and the status dialog
// stand-in beside it.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <winspool.h>

#include <commctrl.h>
#include <oleacc.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/AccessibleReader.h"
#include "fixtures/FileBytes.h"
#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/LoopbackPorts.h"
#include "fixtures/MonitorFolder.h"
#include "fixtures/MonitorProcess.h"
#include "fixtures/PollUntil.h"
#include "fixtures/PrinterSimulator.h"
#include "fixtures/RegistryValue.h"
#include "fixtures/SessionEnd.h"
#include "fixtures/SpoolerQueue.h"
#include "fixtures/StandInLog.h"
#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/StatusFileBusyProgram.h"
#include "fixtures/StatusFileLockHolder.h"
#include "fixtures/TestModule.h"
#include "fixtures/TopLevelWindows.h"
#include "fixtures/WinEventRecorder.h"
#include "fixtures/WindowPump.h"
#include "framework/Handles.h"
#include "product/HandedOverChoice.h"
#include "product/LanguageModule.h"
#include "product/Messages.h"
#include "toner/TonerHistoryBook.h"
#include "toner/TonerHistoryFile.h"
#include "product/resource_ids.h"
#include "statusfile/StatusFile.h"

namespace {

const wchar_t kSupportedDriver[] = L"Velmar Q7100 Series PCL6";
const wchar_t kUnsupportedDriver[] = L"Velmar Q7100 Series PS";
const wchar_t kEnglishTitle[] = L"Printer Status Monitor";
const wchar_t kEnglishTitleSuffix[] = L" - Printer Status";
// Bounds, not expectations: a start or the first results take a few seconds, but on a loaded
// machine a new Wine process alone can take twenty.
constexpr DWORD START_WAIT_MS = 30000;
constexpr DWORD END_WAIT_MS = 30000;
// The first cycles of 2000 ms, their results written to the status file.
constexpr DWORD RESULTS_WAIT_MS = 30000;
constexpr USHORT SNMP_PORT = 161;

std::wstring Unique(const wchar_t* name)
{
    return std::wstring(name) + L" " + std::to_wstring(GetCurrentProcessId());
}

const std::wstring kRealStatusDialog = std::wstring(DIST_DIR_WIN) + L"\\vq7100sd.exe";

HWND WaitForMonitorWindow(DWORD timeoutMs)
{
    HWND window = nullptr;
    PollUntil(
        [&] {
            window = FindWindowW(L"StatusMonitor", nullptr);
            return window != nullptr;
        },
        timeoutMs);
    return window;
}

int CountMonitorWindows()
{
    int count = 0;
    for (HWND w = FindWindowExW(nullptr, nullptr, L"StatusMonitor", nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, L"StatusMonitor", nullptr)) {
        ++count;
    }
    return count;
}

std::wstring ModuleText(UINT id)
{
    wchar_t text[256] = L"";
    LoadModuleString(id, text, 256);
    return text;
}

bool StatusFileExists()
{
    return GetFileAttributesW(g_szStatusFilePath) != INVALID_FILE_ATTRIBUTES;
}

std::wstring StatusText(const std::wstring& section, const wchar_t* key)
{
    wchar_t text[PORT_NAME_KEY_CAPACITY] = L"";
    ReadStatusText(section.c_str(), key, text, PORT_NAME_KEY_CAPACITY);
    return text;
}

bool HasSection(const std::wstring& section)
{
    wchar_t keys[256] = L"";
    return GetPrivateProfileSectionW(section.c_str(), keys, 256, g_szStatusFilePath) > 0;
}

class MonitorEndToEndTest : public ::testing::Test {
protected:
    MonitorEndToEndTest()
    {
        BuildStatusFilePath();
        DeleteFileW(g_szStatusFilePath);
        language.SetText(L"English");
    }

    MonitorFolder folder{L"vq_e2e", BesideTestProgram(L"vq7100sd.exe")};
    RegistryValue language{L"Language"};
};

TEST_F(MonitorEndToEndTest, SupportedFileQueueIsReportedAndTheMonitorEndsOnRequest)
{
    const std::wstring supported = Unique(L"E2E Office Q7100");
    const std::wstring unsupported = Unique(L"E2E Office Q7100 PS");
    SpoolerQueue supportedQueue(supported, kSupportedDriver);
    SpoolerQueue unsupportedQueue(unsupported, kUnsupportedDriver);
    ASSERT_TRUE(supportedQueue.Added());
    ASSERT_TRUE(unsupportedQueue.Added());

    MonitorProcess monitor(folder.Program());
    ASSERT_TRUE(monitor.Started());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);

    // "PortName" is the last key the window writes for a result.
    EXPECT_TRUE(PollUntil([&] { return StatusText(supported, L"PortName") == L"FILE:"; },
                          RESULTS_WAIT_MS));
    EXPECT_EQ(ReadStatusInt(supported.c_str(), L"Status"), 126);
    EXPECT_EQ(ReadStatusInt(supported.c_str(), L"ValueCode"), 0);
    EXPECT_EQ(StatusText(supported, L"PortType"), L"0");
    EXPECT_FALSE(HasSection(unsupported));

    wchar_t title[128] = L"";
    GetWindowTextW(window, title, 128);
    EXPECT_STREQ(title, kEnglishTitle);
    EXPECT_FALSE(IsWindowVisible(window)) << "the monitor starts hidden";

    MonitorProcess second(folder.Program());
    ASSERT_TRUE(second.Started());
    EXPECT_TRUE(second.Ended(START_WAIT_MS)) << "a second monitor ends at once";
    EXPECT_EQ(CountMonitorWindows(), 1);

    ASSERT_TRUE(PostMessageW(window, WM_EXIT_MONITOR, 0, 0));
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
    EXPECT_EQ(FindWindowW(L"StatusMonitor", nullptr), nullptr);
}

int ListRows(HWND monitor)
{
    return static_cast<int>(
        SendMessageW(GetDlgItem(monitor, IDC_PRINTER_LIST), LVM_GETITEMCOUNT, 0, 0));
}

TEST_F(MonitorEndToEndTest, DeletedQueuesLeaveTheListWithinACycle)
{
    auto first = std::make_unique<SpoolerQueue>(Unique(L"E2E List A"), kSupportedDriver);
    auto second = std::make_unique<SpoolerQueue>(Unique(L"E2E List B"), kSupportedDriver);
    ASSERT_TRUE(first->Added());
    ASSERT_TRUE(second->Added());

    MonitorProcess monitor(folder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(PollUntil([&] { return ListRows(window) == 2; }, RESULTS_WAIT_MS));
    first.reset();
    EXPECT_TRUE(PollUntil([&] { return ListRows(window) == 1; }, RESULTS_WAIT_MS));
    second.reset();
    EXPECT_TRUE(PollUntil([&] { return ListRows(window) == 0; }, RESULTS_WAIT_MS))
        << "the spooler lists no printer at all: the last row goes too";

    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
}

TEST_F(MonitorEndToEndTest, StatusDialogThatStaysOpenDoesNotKeepTheMonitorAlive)
{
    StandInLog log(kEnglishTitleSuffix, folder.StatusDialogProgram());
    log.IgnoreClose(true);
    ASSERT_NE(log.StartStandIn(Unique(L"E2E Stubborn"), START_WAIT_MS), nullptr);

    MonitorProcess monitor(folder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    const ULONGLONG posted = GetTickCount64();
    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    ASSERT_TRUE(monitor.Ended(END_WAIT_MS));
    const ULONGLONG took = GetTickCount64() - posted;
    EXPECT_GE(took, 4500u) << "it kept asking for the whole wait";
    // The stand-in ends by itself only after a minute; the bound leaves room for a loaded machine.
    EXPECT_LT(took, 20000u) << "and then gave up";
    EXPECT_FALSE(log.LinesStarting(L"close 1").empty());
}

// The monitor's About dialog, opened as the tray menu opens it; false when it did not come.
bool OpenAbout(HWND monitor)
{
    PostMessageW(monitor, WM_COMMAND, ID_TRAY_ABOUT, 0);
    return PollUntil([] { return FindWindowW(nullptr, L"About") != nullptr; }, START_WAIT_MS);
}

TEST_F(MonitorEndToEndTest, MenuExitEndsAnOpenAboutDialogAndTheMonitor)
{
    MonitorProcess monitor(folder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(OpenAbout(window));
    PostMessageW(window, WM_COMMAND, ID_TRAY_EXIT, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
    EXPECT_EQ(FindWindowW(nullptr, L"About"), nullptr);
}

int VisibleWindowsOfThread(HWND window)
{
    int count = 0;
    EnumThreadWindows(
        GetWindowThreadProcessId(window, nullptr),
        [](HWND w, LPARAM lParam) -> BOOL {
            *reinterpret_cast<int*>(lParam) += IsWindowVisible(w) ? 1 : 0;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST_F(MonitorEndToEndTest, ShowFromAnotherProgramWhileTwoDialogsAreOpenShowsTheWindow)
{
    MonitorProcess monitor(folder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(OpenAbout(window));
    // The device information over it, as the tray menu opens it while About is open.
    PostMessageW(window, WM_COMMAND, ID_TRAY_DEVICE_INFO, 0);
    ASSERT_TRUE(PollUntil([&] { return VisibleWindowsOfThread(window) == 2; }, START_WAIT_MS));

    PostMessageW(window, WM_SHOW_MONITOR, 0, 0);
    EXPECT_TRUE(PollUntil(
        [&] {
            return IsWindowVisible(window) && IsWindowEnabled(window) &&
                   VisibleWindowsOfThread(window) == 1;
        },
        RESULTS_WAIT_MS))
        << "the monitor window is shown and reachable, its dialogs are gone";

    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
}

// The longest a request to the monitor window may take while another program keeps the status
// file busy: the promise to its user, a correctness bound rather than a speed.
constexpr ULONGLONG ANSWER_BOUND_MS = 1000;

// How long the window takes to handle a message sent to it; ULLONG_MAX when it did not within
// the end wait.
ULONGLONG AnswerTime(HWND window)
{
    const ULONGLONG start = GetTickCount64();
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, END_WAIT_MS, &answer) == 0) {
        return ULLONG_MAX;
    }
    return GetTickCount64() - start;
}

// How long until done() holds; ULLONG_MAX when not within the end wait.
template <typename Done>
ULONGLONG TimeUntil(Done done)
{
    const ULONGLONG start = GetTickCount64();
    return PollUntil(done, END_WAIT_MS) ? GetTickCount64() - start : ULLONG_MAX;
}

TEST_F(MonitorEndToEndTest, StatusFileKeptBusyByAnotherProgramDoesNotKeepTheWindowFromItsUser)
{
    // Many printers: each of their results meets the busy file.
    constexpr int kQueues = 24;
    std::vector<std::wstring> names;
    std::vector<std::unique_ptr<SpoolerQueue>> queues;
    for (int i = 0; i < kQueues; ++i) {
        names.push_back(Unique((L"E2E Busy " + std::to_wstring(i)).c_str()));
        queues.push_back(std::make_unique<SpoolerQueue>(names.back(), kSupportedDriver));
        ASSERT_TRUE(queues.back()->Added());
    }
    MonitorProcess monitor(folder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PollUntil([&] { return ListRows(window) == kQueues; }, RESULTS_WAIT_MS));
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const std::vector<HWND> tray = TopLevelWindows(processId, L"VqFrameworkWnd");
    ASSERT_EQ(tray.size(), 1u);
    DeleteFileW(g_szStatusFilePath);

    StatusFileBusyProgram busy(20000);
    ASSERT_TRUE(busy.WaitUntilHeld(START_WAIT_MS));
    // Results pile up behind the busy file for a few cycles; the window answers all along.
    std::vector<ULONGLONG> answers;
    const ULONGLONG heldAt = GetTickCount64();
    while (GetTickCount64() - heldAt < 8000) {
        answers.push_back(AnswerTime(window));
        Sleep(250);
    }
    for (ULONGLONG took : answers) {
        EXPECT_LE(took, ANSWER_BOUND_MS);
    }
    // The user's requests: show, the tray menu, About, each answered at once.
    PostMessageW(window, WM_SHOW_MONITOR, 0, 0);
    EXPECT_LE(TimeUntil([&] { return IsWindowVisible(window) != FALSE; }), ANSWER_BOUND_MS)
        << "show";
    PostMessageW(tray.front(), WM_TRAY_CALLBACK, IDR_TRAY_MENU, WM_RBUTTONUP);
    HWND menu = nullptr;
    EXPECT_LE(TimeUntil([&] {
                  menu = FindWindowW(L"#32768", nullptr);
                  return menu != nullptr && IsWindowVisible(menu);
              }),
              ANSWER_BOUND_MS)
        << "tray menu";
    if (menu != nullptr) {
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(PollUntil([] { return FindWindowW(L"#32768", nullptr) == nullptr ||
                                          !IsWindowVisible(FindWindowW(L"#32768", nullptr)); },
                              END_WAIT_MS));
    }
    PostMessageW(window, WM_COMMAND, ID_TRAY_ABOUT, 0);
    EXPECT_LE(TimeUntil([] { return FindWindowW(nullptr, L"About") != nullptr; }), ANSWER_BOUND_MS)
        << "About";
    PostMessageW(FindWindowW(nullptr, L"About"), WM_COMMAND, IDOK, 0);
    EXPECT_LE(AnswerTime(window), ANSWER_BOUND_MS);
    EXPECT_FALSE(busy.Ended(0)) << "every request was made while the file was busy";

    // Once the file is free the results that waited are handled: every printer is back.
    ASSERT_TRUE(busy.Ended(END_WAIT_MS));
    EXPECT_TRUE(PollUntil(
        [&] {
            for (const auto& name : names) {
                if (StatusText(name, L"PortName") != L"FILE:") {
                    return false;
                }
            }
            return true;
        },
        RESULTS_WAIT_MS));
    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
}

// Every way the monitor is ended closes the status dialog windows and deletes the status file.
// Windows Installer and the Restart Manager close it with ENDSESSION_CLOSEAPP and wait for it
// to end; at logoff and shutdown the system ends the process as soon as WM_ENDSESSION
// returns, which the test plays by ending it at that moment.
TEST_F(MonitorEndToEndTest, ExitRequestAndSessionEndLeaveNothingBehind)
{
    const std::wstring printer = Unique(L"E2E Exit Q7100");
    SpoolerQueue queue(printer, kSupportedDriver);
    ASSERT_TRUE(queue.Added());
    StandInLog log(kEnglishTitleSuffix, folder.StatusDialogProgram());
    std::vector<SessionEndReason> ways = {{"exit request", -1}};
    ways.insert(ways.end(), std::begin(kSessionEndReasons), std::end(kSessionEndReasons));
    for (const SessionEndReason& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_NE(log.StartStandIn(printer, START_WAIT_MS), nullptr);
        MonitorProcess monitor(folder.Program());
        HWND window = WaitForMonitorWindow(START_WAIT_MS);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PollUntil([&] { return ReadStatusInt(printer.c_str(), L"Status") == 126; },
                              RESULTS_WAIT_MS));

        if (way.reason == -1) {
            PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
            ASSERT_TRUE(monitor.Ended(END_WAIT_MS));
        } else {
            EXPECT_EQ(QueryEndSession(window, way.reason, END_WAIT_MS), TRUE);
            ASSERT_TRUE(EndSession(window, true, way.reason, END_WAIT_MS));
            // Only an installer waits for the program to end by itself.
            if (way.reason != ENDSESSION_CLOSEAPP) {
                monitor.EndNow();
            }
        }
        EXPECT_FALSE(StatusFileExists()) << "deleted before the monitor ended";
        EXPECT_EQ(FindWindowW(L"ShowDlg", nullptr), nullptr);
        EXPECT_FALSE(log.LinesStarting(L"close 1").empty());
        EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
        EXPECT_EQ(FindWindowW(L"StatusMonitor", nullptr), nullptr);
    }
}

// Network queues through the loopback port monitor: the monitor's SNMP requests reach printer
// simulators on 127.0.0.1 and ::1 at the SNMP port.
// Two network queues of the loopback port monitor, one with a printer simulator at
// 127.0.0.1 and one at [::1], both at the SNMP port. tag makes the port names unique.
class LoopbackPrinterPair {
public:
    LoopbackPrinterPair(const wchar_t* tag, const std::wstring& name4, const StatusBlockBuilder& block4,
                        const std::wstring& name6, const StatusBlockBuilder& block6)
        : m_port4(std::wstring(tag) + L"4_" + std::to_wstring(GetCurrentProcessId())),
          m_port6(std::wstring(tag) + L"6_" + std::to_wstring(GetCurrentProcessId())),
          m_portsAdded(m_ports.Installed() && LoopbackPorts::SetAddress(m_port4, L"127.0.0.1") &&
                       LoopbackPorts::SetAddress(m_port6, L"::1")),
          printer4(AF_INET, block4.bytes, AtSnmpPort()),
          printer6(AF_INET6, block6.bytes, AtSnmpPort()),
          m_queue4(name4, kSupportedDriver, m_port4),
          m_queue6(name6, kSupportedDriver, m_port6)
    {
    }

    // Why the pair cannot serve, or empty when it can.
    std::string Problem() const
    {
        if (!m_portsAdded) {
            return "the loopback port monitor or its ports could not be added";
        }
        if (!printer4.Running()) {
            return "UDP 127.0.0.1:161 is taken";
        }
        if (!printer6.Running()) {
            return "UDP [::1]:161 is taken";
        }
        return m_queue4.Added() && m_queue6.Added() ? "" : "the queues could not be added";
    }

private:
    static PrinterSimulator::Behaviour AtSnmpPort()
    {
        PrinterSimulator::Behaviour behaviour;
        behaviour.port = SNMP_PORT;
        return behaviour;
    }

    LoopbackPorts m_ports{BesideTestProgram(L"loopback_portmonitor.dll")};
    std::wstring m_port4;
    std::wstring m_port6;
    bool m_portsAdded;

public:
    PrinterSimulator printer4;
    PrinterSimulator printer6;

private:
    SpoolerQueue m_queue4;
    SpoolerQueue m_queue6;
};

TEST_F(MonitorEndToEndTest, NetworkQueuesReachPrinterSimulatorsOnTheLoopback)
{
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof computer;
    ASSERT_TRUE(GetComputerNameA(computer, &size));
    const StatusBlockBuilder ready = StatusBlockBuilder().Category(1).Toner(80, 0);
    // A paper jam in tray 1 while this computer's job prints.
    const StatusBlockBuilder jam =
        StatusBlockBuilder().Category(6).Flags(0x0B).Codes(0, 0, 0x05, 0).Owner(computer);
    const std::wstring readyName = Unique(L"E2E Net Ready");
    const std::wstring jamName = Unique(L"E2E Net Jam");
    LoopbackPrinterPair printers(L"VQLOOP", readyName, ready, jamName, jam);
    ASSERT_EQ(printers.Problem(), "");
    StandInLog log(kEnglishTitleSuffix, folder.StatusDialogProgram());

    MonitorProcess monitor(folder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);

    EXPECT_TRUE(PollUntil([&] { return StatusText(readyName, L"PortName") == L"127.0.0.1"; },
                          RESULTS_WAIT_MS));
    EXPECT_EQ(ReadStatusInt(readyName.c_str(), L"Status"), 128);
    EXPECT_EQ(ReadStatusInt(readyName.c_str(), L"ValueCode"), 128);
    EXPECT_EQ(ReadStatusInt(readyName.c_str(), L"PortType"), 2);
    EXPECT_EQ(ReadStatusInt(readyName.c_str(), L"TonerRemain"), 80);

    EXPECT_TRUE(log.WaitForLine(L"start ", RESULTS_WAIT_MS))
        << "the jam during this computer's job starts the status dialog program";
    EXPECT_EQ(ReadStatusInt(jamName.c_str(), L"Status"), 4);
    EXPECT_EQ(ReadStatusInt(jamName.c_str(), L"ValueCode"), 5);
    EXPECT_EQ(StatusText(jamName, L"PortName"), L"::1");
    EXPECT_EQ(StatusText(jamName, L"JobOwner"), std::wstring(computer, computer + size));
    const auto starts = log.LinesStarting(L"start ");
    ASSERT_FALSE(starts.empty());
    const std::wstring& line = starts[0];
    EXPECT_EQ(line.substr(line.size() - jamName.size()), jamName);
    EXPECT_FALSE(printers.printer4.Requests().empty());
    EXPECT_FALSE(printers.printer6.Requests().empty());

    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
}

// A screen reader hooked to the running monitor from another process hears the row of a
// network printer whose state changes tell of its new name (on the list, with the row's child
// id) and reads that name from the object the event names.
TEST_F(MonitorEndToEndTest, RowOfAPrinterWhoseStateChangesAnnouncesItsNewName)
{
    LoopbackPorts ports(BesideTestProgram(L"loopback_portmonitor.dll"));
    ASSERT_TRUE(ports.Installed());
    const std::wstring port = L"VQLOOPROW_" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(LoopbackPorts::SetAddress(port, L"127.0.0.1"));
    PrinterSimulator::Behaviour atSnmpPort;
    atSnmpPort.port = SNMP_PORT;
    const StatusBlockBuilder ready = StatusBlockBuilder().Category(1).Toner(80, 0);
    const StatusBlockBuilder jam = StatusBlockBuilder().Category(6).Flags(0x0B).Codes(0, 0, 0x05, 0);
    PrinterSimulator printer(AF_INET, ready.bytes, atSnmpPort);
    ASSERT_TRUE(printer.Running()) << "UDP 127.0.0.1:161 is taken";
    const std::wstring name = Unique(L"E2E Row Named");
    SpoolerQueue queue(name, kSupportedDriver, port);
    ASSERT_TRUE(queue.Added());

    LoadedLanguageModule english{DistFile(L"vq7100smenus.dll")};

    MonitorProcess monitor(folder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PollUntil(
        [&] { return ListRows(window) == 1 && ReadStatusInt(name.c_str(), L"Status") == 128; },
        RESULTS_WAIT_MS));
    // Taken once the row is there: the window is found as soon as it exists, before its
    // dialog has made its controls.
    HWND list = GetDlgItem(window, IDC_PRINTER_LIST);
    WinEventRecorder events(monitor.Id(), EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE);
    ASSERT_TRUE(events.Hooked());
    const std::vector<AccessibleNode> before = ReadAccessible(list);
    ASSERT_EQ(before.size(), 2u) << "the list and its row, read from this process";
    EXPECT_EQ(before[1].name, name + L", " + ModuleText(IDS_STATUS_READY) + L", 127.0.0.1");

    printer.Serve(jam.bytes);
    ASSERT_TRUE(events.WaitFor(EVENT_OBJECT_NAMECHANGE, list, OBJID_CLIENT, 1, RESULTS_WAIT_MS))
        << "the first row (child id 1) tells of its new name";
    HRESULT result = E_FAIL;
    const AccessibleNode row = ReadAccessibleFromEvent(list, OBJID_CLIENT, 1, result);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(row.name, name + L", " + ModuleText(IDS_STATUS_PAPER_JAM) + L", 127.0.0.1");
    EXPECT_EQ(row.role, ROLE_SYSTEM_LISTITEM);

    // Every later cycle finds the same state: no row tells of a change that did not happen.
    events.Clear();
    PumpUntil([] { return false; }, 5000, 50);
    EXPECT_TRUE(events.Of(EVENT_OBJECT_NAMECHANGE, list).empty());

    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
}

// The real status dialog program beside the real monitor: a window that the user opened
// from the menu follows the printer's state, also into one that needs no attention.
class MonitorWithStatusDialogTest : public MonitorEndToEndTest {
protected:
    MonitorFolder realFolder{L"vq_e2e_real", kRealStatusDialog};
    LoadedLanguageModule english{DistFile(L"vq7100smenus.dll")};
};

TEST_F(MonitorWithStatusDialogTest, StatusWindowTheUserOpenedShowsTheStateAfterTheJam)
{
    LoopbackPorts ports(BesideTestProgram(L"loopback_portmonitor.dll"));
    ASSERT_TRUE(ports.Installed());
    const std::wstring port = L"VQLOOPSD_" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(LoopbackPorts::SetAddress(port, L"127.0.0.1"));
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof computer;
    ASSERT_TRUE(GetComputerNameA(computer, &size));
    PrinterSimulator::Behaviour atSnmpPort;
    atSnmpPort.port = SNMP_PORT;
    const StatusBlockBuilder jam =
        StatusBlockBuilder().Category(6).Flags(0x0B).Codes(0, 0, 0x05, 0).Owner(computer);
    const StatusBlockBuilder ready = StatusBlockBuilder().Category(1).Toner(80, 0);
    PrinterSimulator printer(AF_INET, jam.bytes, atSnmpPort);
    ASSERT_TRUE(printer.Running()) << "UDP 127.0.0.1:161 is taken";
    const std::wstring name = Unique(L"E2E Opened");
    SpoolerQueue queue(name, kSupportedDriver, port);
    ASSERT_TRUE(queue.Added());

    MonitorProcess monitor(realFolder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    // The jam during this computer's job brings the window up by itself; the user then opens
    // it from the menu as well.
    HWND status = WaitForStatusDialogWindow(name + kEnglishTitleSuffix, RESULTS_WAIT_MS);
    ASSERT_NE(status, nullptr);
    wchar_t text[256] = L"";
    auto statusText = [&] {
        GetDlgItemTextW(status, IDC_SD_STATUS_TEXT, text, 256);
        return std::wstring(text);
    };
    EXPECT_TRUE(PollUntil([&] { return statusText() == ModuleText(IDS_STATUS_PAPER_JAM); },
                          RESULTS_WAIT_MS));
    PostMessageW(window, WM_COMMAND, ID_TRAY_STATUS_DIALOG, 0);
    ASSERT_TRUE(PollUntil([&] { return StatusText(name, L"RunMode") == L"1"; }, RESULTS_WAIT_MS));

    printer.AnswerInTurn({std::vector<BYTE>(ready.bytes, ready.bytes + STATUS_BLOCK_SIZE)});
    EXPECT_TRUE(PollUntil([&] { return statusText() == ModuleText(IDS_STATUS_READY); },
                          RESULTS_WAIT_MS))
        << "still shows " << testing::PrintToString(statusText());
    EXPECT_EQ(FindWindowW(L"ShowDlg", (name + kEnglishTitleSuffix).c_str()), status)
        << "the window the user opened stays";

    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
    EXPECT_EQ(FindWindowW(L"ShowDlg", nullptr), nullptr);
}


// The monitor's own record against a status file that another program keeps busy, with the
// real status window program and a printer simulator whose jam holds this computer's job.
class MonitorRecordEndToEndTest : public MonitorWithStatusDialogTest {
protected:
    MonitorRecordEndToEndTest()
    {
        DWORD size = sizeof computer;
        GetComputerNameA(computer, &size);
        atSnmpPort.port = SNMP_PORT;
    }
    StatusBlockBuilder Jam() const
    {
        return StatusBlockBuilder().Category(6).Flags(0x0B).Codes(0, 0, 0x05, 0).Owner(computer);
    }
    // A network queue of the loopback port monitor at 127.0.0.1.
    std::wstring AddPort(const wchar_t* tag)
    {
        const std::wstring port = tag + std::to_wstring(GetCurrentProcessId());
        return ports.Installed() && LoopbackPorts::SetAddress(port, L"127.0.0.1") ? port : L"";
    }
    HWND WaitForStatusWindow(const std::wstring& printer, DWORD timeoutMs)
    {
        return WaitForStatusDialogWindow(printer + kEnglishTitleSuffix, timeoutMs);
    }

    char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
    PrinterSimulator::Behaviour atSnmpPort;
    LoopbackPorts ports{BesideTestProgram(L"loopback_portmonitor.dll")};
};

// A start while the status file is busy and holds an earlier session's state and mute for the
// printer: the user's jam is shown all the same, and the old file is replaced once it is free.
TEST_F(MonitorRecordEndToEndTest, StartOnABusyStaleFileShowsTheUsersJam)
{
    const std::wstring port = AddPort(L"VQREC1_");
    ASSERT_FALSE(port.empty());
    PrinterSimulator printer(AF_INET, Jam().bytes, atSnmpPort);
    ASSERT_TRUE(printer.Running()) << "UDP 127.0.0.1:161 is taken";
    const std::wstring name = Unique(L"E2E Stale Jam");
    SpoolerQueue queue(name, kSupportedDriver, port);
    ASSERT_TRUE(queue.Added());
    // What a monitor that ended during a busy file left: the same jam, muted.
    WriteStatusValue(name.c_str(), L"Status", L"4");
    WriteStatusValue(name.c_str(), L"ValueCode", L"5");
    WriteStatusValue(name.c_str(), L"ShowDlgAgain", L"1");
    for (DWORD holdMs : {4000u, 8000u}) {
        SCOPED_TRACE(holdMs);
        StatusFileLockHolder busy(holdMs);
        ASSERT_TRUE(busy.Held());
        MonitorProcess monitor(realFolder.Program());
        HWND window = WaitForMonitorWindow(START_WAIT_MS);
        ASSERT_NE(window, nullptr);
        EXPECT_NE(WaitForStatusWindow(name, RESULTS_WAIT_MS), nullptr) << "the jam is shown";
        busy.WaitForHoldEnd();
        EXPECT_TRUE(PollUntil([&] { return StatusText(name, L"ShowDlgAgain") == L"0"; },
                              RESULTS_WAIT_MS))
            << "the earlier session's mute still stands in the file";
        // The monitor's exit also runs on a busy file: the next round starts on what it left.
        StatusFileLockHolder atExit(8000);
        ASSERT_TRUE(atExit.Held());
        PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
        ASSERT_TRUE(monitor.Ended(END_WAIT_MS));
        atExit.Release();
        WriteStatusValue(name.c_str(), L"ShowDlgAgain", L"1");
    }
}

// "Do not show this again" ticked and the window closed while the file is busy reaches the
// monitor, which keeps it for the jam and publishes it once the file is free.
TEST_F(MonitorRecordEndToEndTest, MuteAndCloseOnABusyFileIsKept)
{
    const std::wstring port = AddPort(L"VQREC2_");
    ASSERT_FALSE(port.empty());
    PrinterSimulator printer(AF_INET, Jam().bytes, atSnmpPort);
    ASSERT_TRUE(printer.Running()) << "UDP 127.0.0.1:161 is taken";
    const std::wstring name = Unique(L"E2E Muted Jam");
    SpoolerQueue queue(name, kSupportedDriver, port);
    ASSERT_TRUE(queue.Added());

    MonitorProcess monitor(realFolder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    HWND status = WaitForStatusWindow(name, RESULTS_WAIT_MS);
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(PollUntil([&] { return StatusText(name, L"Status") == L"4"; }, RESULTS_WAIT_MS));
    // The window has read the jam once the file held it.
    PollUntil([] { return false; }, 1500);
    {
        StatusFileLockHolder busy(6000);
        ASSERT_TRUE(busy.Held());
        SendMessageW(GetDlgItem(status, IDC_SD_DONT_SHOW_AGAIN), BM_CLICK, 0, 0);
        PostMessageW(status, WM_CLOSE, 0, 0);
        ASSERT_TRUE(PollUntil([&] { return !IsWindow(status); }, RESULTS_WAIT_MS));
        busy.WaitForHoldEnd();
    }
    EXPECT_TRUE(PollUntil([&] { return StatusText(name, L"ShowDlgAgain") == L"1"; },
                          RESULTS_WAIT_MS));
    // Two cycles of the same jam: the window stays away.
    PollUntil([] { return false; }, 5000);
    EXPECT_EQ(FindWindowW(L"ShowDlg", (name + kEnglishTitleSuffix).c_str()), nullptr)
        << "the window came back after the file was free";

    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
}

// A ready between two jams while the file is busy ends the first jam's problem, though the
// window opened for it cannot read the file to close: a "do not show this again" ticked there
// for the first jam does not mute the second, which is shown once the file is free.
TEST_F(MonitorRecordEndToEndTest, ChoiceForAJamThatClearedOnABusyFileDoesNotMuteTheNextJam)
{
    const std::wstring port = AddPort(L"VQREC3_");
    ASSERT_FALSE(port.empty());
    const StatusBlockBuilder ready = StatusBlockBuilder().Category(1).Toner(80, 0);
    PrinterSimulator printer(AF_INET, Jam().bytes, atSnmpPort);
    ASSERT_TRUE(printer.Running()) << "UDP 127.0.0.1:161 is taken";
    const std::wstring name = Unique(L"E2E Flicker Jam");
    SpoolerQueue queue(name, kSupportedDriver, port);
    ASSERT_TRUE(queue.Added());

    MonitorProcess monitor(realFolder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    HWND status = WaitForStatusWindow(name, RESULTS_WAIT_MS);
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(PollUntil([&] { return StatusText(name, L"Status") == L"4"; }, RESULTS_WAIT_MS));
    PollUntil([] { return false; }, 1500);
    {
        StatusFileLockHolder busy(16000);
        ASSERT_TRUE(busy.Held());
        SendMessageW(GetDlgItem(status, IDC_SD_DONT_SHOW_AGAIN), BM_CLICK, 0, 0);
        // Two cycles of each state, none of them written.
        printer.Serve(ready.bytes);
        PollUntil([] { return false; }, 5000);
        printer.Serve(Jam().bytes);
        PollUntil([] { return false; }, 5000);
        PostMessageW(status, WM_CLOSE, 0, 0);
        ASSERT_TRUE(PollUntil([&] { return !IsWindow(status); }, RESULTS_WAIT_MS));
        busy.WaitForHoldEnd();
    }
    status = WaitForStatusWindow(name, RESULTS_WAIT_MS);
    ASSERT_NE(status, nullptr) << "the second jam is hidden";
    EXPECT_EQ(StatusText(name, L"ShowDlgAgain"), L"0");

    // The same with the window left open until the file is free: the choice it still holds
    // is not written for the second jam, which comes back once the window is closed.
    PollUntil([] { return false; }, 1500);
    {
        StatusFileLockHolder busy(12000);
        ASSERT_TRUE(busy.Held());
        SendMessageW(GetDlgItem(status, IDC_SD_DONT_SHOW_AGAIN), BM_CLICK, 0, 0);
        printer.Serve(ready.bytes);
        PollUntil([] { return false; }, 5000);
        printer.Serve(Jam().bytes);
        busy.WaitForHoldEnd();
    }
    PollUntil([] { return false; }, 5000);
    EXPECT_EQ(StatusText(name, L"ShowDlgAgain"), L"0") << "the first jam's choice was written";
    PostMessageW(status, WM_CLOSE, 0, 0);
    ASSERT_TRUE(PollUntil([&] { return !IsWindow(status); }, RESULTS_WAIT_MS));
    EXPECT_NE(WaitForStatusWindow(name, RESULTS_WAIT_MS), nullptr) << "the second jam is hidden";

    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
}

// An ending monitor's raised exit signal lasts as long as its instance mutex: a start that
// looks at any moment of the ending (its window already gone, the process not yet) finds the
// signal with the mutex and waits, rather than take the mutex alone for a running monitor.
TEST_F(MonitorEndToEndTest, AnEndingMonitorsExitSignalLastsAsLongAsItsMutex)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        MonitorProcess monitor(folder.Program());
        HWND window = WaitForMonitorWindow(START_WAIT_MS);
        ASSERT_NE(window, nullptr);
        PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
        int mutexAlone = 0;
        const ULONGLONG deadline = GetTickCount64() + END_WAIT_MS;
        while (!monitor.Ended(0) && GetTickCount64() < deadline) {
            // The signal first: a mutex found after it had gone is still the monitor's.
            const KernelHandle signal(
                OpenEventW(SYNCHRONIZE, FALSE, L"Local\\Velmar vq7100 monitor exit"));
            const KernelHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, L"Velmar Q7100"));
            if (mutex.IsValid() && !signal.IsValid()) {
                ++mutexAlone;
            }
        }
        EXPECT_TRUE(monitor.Ended(0));
        EXPECT_EQ(mutexAlone, 0) << "moments when a start would have ended silently";
    }
}

// Sends a WM_COPYDATA from this process, as another program on the desktop could; -1 when the
// send failed.
LRESULT SendForgedChoice(HWND window, ULONG_PTR tag, const void* data, DWORD size)
{
    COPYDATASTRUCT copy = {tag, size, const_cast<void*>(data)};
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy),
                             SMTO_ABORTIFHUNG, 5000, &answer)) {
        return -1;
    }
    return static_cast<LRESULT>(answer);
}

// Choices handed over by another program: the monitor takes only a well-formed one for a
// printer it knows in its present state, and none once its exit has begun; the status file
// keeps its mark.
TEST_F(MonitorRecordEndToEndTest, ForgedChoicesFromAnotherProgramAreRefused)
{
    const std::wstring port = AddPort(L"VQATK1_");
    ASSERT_FALSE(port.empty());
    PrinterSimulator printer(AF_INET, Jam().bytes, atSnmpPort);
    ASSERT_TRUE(printer.Running()) << "UDP 127.0.0.1:161 is taken";
    const std::wstring name = Unique(L"E2E Forged");
    SpoolerQueue queue(name, kSupportedDriver, port);
    ASSERT_TRUE(queue.Added());
    MonitorProcess monitor(realFolder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(WaitForStatusWindow(name, RESULTS_WAIT_MS), nullptr);
    ASSERT_TRUE(PollUntil([&] { return StatusText(name, L"Status") == L"4"; }, RESULTS_WAIT_MS));
    const ULONG_PTR tag = 0x56513731;
    auto make = [&](const std::wstring& n, int s, int v, int c) {
        HandedOverChoice f = {};
        wcsncpy(f.szPrinterName, n.c_str(), HANDED_OVER_PRINTER_CAPACITY - 1);
        f.status = s;
        f.valueCode = v;
        f.showDlgAgain = c;
        f.chosenAt = GetTickCount64();
        return f;
    };
    const HandedOverChoice good = make(name, 4, 5, 1);
    HandedOverChoice unterminated = good;
    for (wchar_t& c : unterminated.szPrinterName) {
        c = L'A';
    }
    struct Case {
        const char* what;
        ULONG_PTR tag;
        HandedOverChoice data;
        DWORD size;
    };
    const Case cases[] = {
        {"tag", tag + 1, good, sizeof good},
        {"short", tag, good, sizeof good - 1},
        {"unterminated", tag, unterminated, sizeof good},
        {"other printer", tag, make(name + L"x", 4, 5, 1), sizeof good},
        {"empty name", tag, make(L"", 4, 5, 1), sizeof good},
        {"other state", tag, make(name, 4, 6, 1), sizeof good},
        {"other status", tag, make(name, 5, 5, 1), sizeof good},
        {"status 260", tag, make(name, 260, 5, 1), sizeof good},
        {"negative", tag, make(name, -252, 5, 1), sizeof good},
        {"choice 2", tag, make(name, 4, 5, 2), sizeof good},
        {"choice -1", tag, make(name, 4, 5, -1), sizeof good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LRESULT r = SendForgedChoice(window, c.tag, &c.data, c.size);
        EXPECT_EQ(r, FALSE);
        EXPECT_EQ(StatusText(name, L"ShowDlgAgain"), L"0");
    }
    std::vector<BYTE> big(sizeof good + 100, 0);
    memcpy(big.data(), &good, sizeof good);
    EXPECT_EQ(SendForgedChoice(window, tag, big.data(), static_cast<DWORD>(big.size())), FALSE);
    EXPECT_EQ(SendForgedChoice(window, tag, &good, 0), FALSE);
    EXPECT_EQ(SendForgedChoice(window, tag, &good, sizeof good), TRUE) << "the real one";
    EXPECT_EQ(StatusText(name, L"ShowDlgAgain"), L"1");
    EXPECT_FALSE(monitor.Ended(0));
    const std::string bytes = ReadFileBytes(g_szStatusFilePath);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<BYTE>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<BYTE>(bytes[1]), 0xFE);
    // During the exit nothing is taken.
    StatusFileLockHolder busy(8000);
    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    PollUntil([] { return false; }, 300);
    EXPECT_NE(SendForgedChoice(window, tag, &good, sizeof good), TRUE);
    busy.Release();
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
}

// Another program posts and sends every message of the product's range with any parameters
// to the monitor and the status window: the monitor stays, the user's jam stays shown. Then
// the monitor crashes with the window open: a new start replaces the crashed session's mute
// and shows the jam again once the old window is closed.
TEST_F(MonitorRecordEndToEndTest, ForgedMessagesAndACrashWithTheWindowOpenKeepTheJamShown)
{
    const std::wstring port = AddPort(L"VQATK2_");
    ASSERT_FALSE(port.empty());
    PrinterSimulator printer(AF_INET, Jam().bytes, atSnmpPort);
    ASSERT_TRUE(printer.Running()) << "UDP 127.0.0.1:161 is taken";
    const std::wstring name = Unique(L"E2E Forged Posts");
    SpoolerQueue queue(name, kSupportedDriver, port);
    ASSERT_TRUE(queue.Added());
    auto monitor = std::make_unique<MonitorProcess>(realFolder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    HWND status = WaitForStatusWindow(name, RESULTS_WAIT_MS);
    ASSERT_NE(status, nullptr);
    srand(7);
    for (int round = 0; round < 2; ++round) {
        for (UINT m = 1024; m <= 1200; ++m) {
            if (m == WM_EXIT_MONITOR) {
                continue;  // ends the monitor, as it is meant to
            }
            const WPARAM w = (static_cast<WPARAM>(rand()) << 33) ^ static_cast<WPARAM>(rand());
            const LPARAM l = (static_cast<LPARAM>(rand()) << 33) ^ static_cast<LPARAM>(rand());
            PostMessageW(window, m, w, l);
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(window, m, w, l, SMTO_ABORTIFHUNG, 200, &ignored);
            if (IsWindow(status)) {
                PostMessageW(status, m, w, l);
            }
        }
    }
    PollUntil([] { return false; }, 3000);
    EXPECT_FALSE(monitor->Ended(0)) << "the monitor fell";
    EXPECT_NE(WaitForStatusWindow(name, RESULTS_WAIT_MS), nullptr) << "the jam is not shown";
    EXPECT_EQ(StatusText(name, L"ShowDlgAgain"), L"0");
    status = WaitForStatusWindow(name, RESULTS_WAIT_MS);
    SendMessageW(GetDlgItem(status, IDC_SD_DONT_SHOW_AGAIN), BM_CLICK, 0, 0);
    ASSERT_TRUE(PollUntil([&] { return StatusText(name, L"ShowDlgAgain") == L"1"; }, 10000));
    monitor->EndNow();
    ASSERT_TRUE(monitor->Ended(END_WAIT_MS));
    monitor = std::make_unique<MonitorProcess>(realFolder.Program());
    window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(PollUntil([&] { return StatusText(name, L"ShowDlgAgain") == L"0"; }, RESULTS_WAIT_MS))
        << "the crashed session's mute stands";
    PostMessageW(status, WM_CLOSE, 0, 0);
    EXPECT_NE(WaitForStatusWindow(name, RESULTS_WAIT_MS), nullptr) << "jam not shown after crash";
    const std::string bytes = ReadFileBytes(g_szStatusFilePath);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<BYTE>(bytes[0]), 0xFF);
    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor->Ended(END_WAIT_MS));
    EXPECT_TRUE(PollUntil([] { return FindWindowW(L"ShowDlg", nullptr) == nullptr; }, 10000));
}


// A start while the earlier monitor's exit still waits for a busy file waits for it to end
// and then runs: the desk is not left without a monitor.
TEST_F(MonitorEndToEndTest, StartDuringAnExitOnABusyFileRunsOnceTheExitHasEnded)
{
    const std::wstring name = Unique(L"E2E Restart");
    SpoolerQueue queue(name, kSupportedDriver);
    ASSERT_TRUE(queue.Added());
    for (DWORD delayMs : {500u, 3000u}) {
        SCOPED_TRACE(delayMs);
        MonitorProcess first(folder.Program());
        HWND window = WaitForMonitorWindow(START_WAIT_MS);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PollUntil([&] { return HasSection(name); }, RESULTS_WAIT_MS));
        StatusFileLockHolder busy(8000);
        ASSERT_TRUE(busy.Held());
        PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
        PollUntil([] { return false; }, delayMs);
        ASSERT_FALSE(first.Ended(0)) << "the exit waits for the busy file";
        MonitorProcess second(folder.Program());
        ASSERT_TRUE(first.Ended(END_WAIT_MS));
        HWND next = WaitForMonitorWindow(START_WAIT_MS);
        EXPECT_NE(next, nullptr) << "no monitor after the restart";
        EXPECT_FALSE(second.Ended(0));
        busy.Release();
        if (next != nullptr) {
            PostMessageW(next, WM_EXIT_MONITOR, 0, 0);
        }
        ASSERT_TRUE(second.Ended(END_WAIT_MS));
    }
    // A start while one runs still ends silently.
    MonitorProcess running(folder.Program());
    ASSERT_NE(WaitForMonitorWindow(START_WAIT_MS), nullptr);
    MonitorProcess another(folder.Program());
    EXPECT_TRUE(another.Ended(END_WAIT_MS));
    EXPECT_EQ(CountMonitorWindows(), 1);
    PostMessageW(WaitForMonitorWindow(START_WAIT_MS), WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(running.Ended(END_WAIT_MS));
}

}  // namespace

namespace {

// The folder that the metrics tools test (metrics-tools.sh) reads the monitor's metrics file
// from; unset outside that test.
std::wstring MetricsKeepFolder()
{
    wchar_t folder[MAX_PATH] = L"";
    const DWORD length = GetEnvironmentVariableW(L"VQ_METRICS_KEEP_DIR", folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? folder : L"";
}

std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size,
                        nullptr, nullptr);
    return bytes;
}

// The label value as the metrics text escapes it.
std::string EscapedLabel(const std::wstring& text)
{
    std::string escaped;
    for (char c : Utf8(text)) {
        if (c == '"' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// A folder of its own in the temporary folder as the MetricsDirectory setting, and the
// path of this user's metrics file in it; the folder and the setting go at the end.
class MetricsFolderSetting {
public:
    explicit MetricsFolderSetting(const wchar_t* name)
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_folder = std::wstring(temp) + name + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_folder.c_str(), nullptr);
        m_set = m_setting.SetText(m_folder);
        DWORD size = 257;
        m_set = GetUserNameW(m_user, &size) && m_set;
        m_set = ProcessIdToSessionId(GetCurrentProcessId(), &m_session) && m_set;
        fileName = std::wstring(L"vq7100_") + m_user + L"_" + std::to_wstring(m_session) + L".prom";
        path = m_folder + L"\\" + fileName;
    }
    ~MetricsFolderSetting()
    {
        DeleteFileW(path.c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    bool Set() const { return m_set; }
    const wchar_t* User() const { return m_user; }
    DWORD Session() const { return m_session; }

    std::wstring fileName;
    std::wstring path;

private:
    RegistryValue m_setting{L"MetricsDirectory"};
    std::wstring m_folder;
    wchar_t m_user[257] = L"";
    DWORD m_session = 0;
    bool m_set = false;
};

// The real monitor writes its printer metrics; metrics-tools.sh hands the file to promtool and
// the node exporter's textfile collector.
TEST_F(MonitorEndToEndTest, MonitorWritesPrinterMetricsAndRemovesThemAtExit)
{
    const std::wstring keep = MetricsKeepFolder();
    if (keep.empty()) {
        GTEST_SKIP() << "runs under the metrics_tools test (VQ_METRICS_KEEP_DIR not set)";
    }
    const StatusBlockBuilder ready = StatusBlockBuilder().Category(1).Toner(80, 0).Paper(0x10, 0x27);
    const StatusBlockBuilder jam =
        StatusBlockBuilder().Category(6).Toner(15, 3).Flags(0x0B).Codes(0, 0, 0x05, 0);
    // Double quotes and Hebrew letters in the names must come through unchanged.
    const std::wstring readyName = Unique(L"Front \"Desk\" \x05de\x05d3\x05e4\x05e1\x05ea");
    const std::wstring jamName = Unique(L"Back \"Room\"");
    const std::wstring fileName = Unique(L"E2E Metrics File");
    LoopbackPrinterPair printers(L"VQMET", readyName, ready, jamName, jam);
    ASSERT_EQ(printers.Problem(), "");
    SpoolerQueue fileQueue(fileName, kSupportedDriver);
    ASSERT_TRUE(fileQueue.Added());
    StandInLog log(kEnglishTitleSuffix, folder.StatusDialogProgram());

    MetricsFolderSetting metrics(L"vq_e2e_metrics_");
    ASSERT_TRUE(metrics.Set());
    const wchar_t* user = metrics.User();
    const DWORD session = metrics.Session();
    const std::wstring& metricsName = metrics.fileName;
    const std::wstring& metricsPath = metrics.path;

    MonitorProcess monitor(folder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);

    const std::string readyLabels = "printer=\"" + EscapedLabel(readyName) +
                                    "\",port=\"127.0.0.1\",port_type=\"network\"}";
    const std::string jamLabels =
        "printer=\"" + EscapedLabel(jamName) + "\",port=\"::1\",port_type=\"network\"}";
    const std::string fileLabels =
        "printer=\"" + EscapedLabel(fileName) + "\",port=\"FILE:\",port_type=\"other\"}";
    const std::string owner =
        "user=\"" + EscapedLabel(user) + "\",session=\"" + std::to_string(session) + "\"";
    const std::vector<std::string> expected = {
        "vq7100_monitor_info{" + owner + ",version=\"7.1.3.1\"} 1\n",
        "vq7100_printer_up{" + owner + "," + readyLabels + " 1\n",
        "vq7100_printer_toner_remaining_percent{" + owner + "," + readyLabels + " 80\n",
        "vq7100_printer_pages_total{" + owner + "," + readyLabels + " 10000\n",
        "vq7100_printer_status_code{" + owner + "," + jamLabels + " 4\n",
        "vq7100_printer_attention{" + owner + "," + jamLabels + " 1\n",
        "vq7100_printer_toner_low_level{" + owner + "," + jamLabels + " 3\n",
        "vq7100_printer_up{" + owner + "," + fileLabels + " 0\n",
    };
    std::string text;
    const bool complete = PollUntil(
        [&] {
            text = ReadFileBytes(metricsPath);
            for (const std::string& line : expected) {
                if (text.find(line) == std::string::npos) {
                    return false;
                }
            }
            return true;
        },
        RESULTS_WAIT_MS);
    EXPECT_TRUE(complete) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
    // What the tools read: the file as the monitor wrote it.
    EXPECT_TRUE(CopyFileW(metricsPath.c_str(), (keep + L"\\" + metricsName).c_str(), FALSE));

    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
    EXPECT_EQ(GetFileAttributesW(metricsPath.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the metrics file goes with the monitor";
}

}  // namespace

namespace {

// The forecast value of one of the printer's series in the metrics text, or -1 without one.
long long MetricValue(const std::string& text, const std::string& series)
{
    const size_t at = text.find(series);
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + series.size());
}

// A network printer whose toner falls one point for every 100 pages, printed 50 pages a
// cycle across the page counter's wrap from 65535 to 0: the real monitor forecasts its pages
// left in the status file and the metrics file, keeps knowing them after a restart, and
// starts a new cartridge with what it learned.
TEST_F(MonitorEndToEndTest, TonerForecastFollowsThePrinterAcrossWrapRestartAndNewCartridge)
{
    const std::wstring name = Unique(L"E2E Toner");
    int counter = 65000;
    int printed = 0;
    int full = 80;
    const auto block = [&] {
        const int level = full - printed / 100;
        return StatusBlockBuilder().Category(1).Toner(static_cast<BYTE>(level), 0).Paper(
            static_cast<BYTE>(counter & 0xFF), static_cast<BYTE>(counter >> 8));
    };
    LoopbackPrinterPair printers(L"VQTONER", name, block(), Unique(L"E2E Toner Other"),
                                 StatusBlockBuilder().Category(1).Toner(50, 0));
    ASSERT_EQ(printers.Problem(), "");
    StandInLog log(kEnglishTitleSuffix, folder.StatusDialogProgram());
    MetricsFolderSetting metrics(L"vq_e2e_toner_");
    ASSERT_TRUE(metrics.Set());
    const std::wstring& metricsPath = metrics.path;
    const wchar_t* user = metrics.User();
    const std::string labels = "{user=\"" + EscapedLabel(user) + "\",session=\"" +
                               std::to_string(metrics.Session()) + "\",printer=\"" +
                               EscapedLabel(name) + "\",port=\"127.0.0.1\",port_type=\"network\"} ";

    const auto pagesLeft = [&] { return ReadStatusInt(name.c_str(), L"TonerPagesLeft"); };
    const auto forecastKnown = [&] {
        return StatusText(name, L"TonerPagesLeft") != L"" && StatusText(name, L"TonerPagesLeft") != L"-1";
    };
    // The served block reached the status file, with the forecast that came with it. The
    // worker writes the status file key by key and keeps the reading in the history file
    // before it writes the forecast, so a status file that already shows the new block may
    // still hold the last cycle's forecast. The metrics file is written when the cycle has
    // ended, from the status file: once it shows the block too, the forecast is this block's.
    const auto seen = [&] {
        return PollUntil(
            [&] {
                const std::string text = ReadFileBytes(metricsPath);
                return ReadStatusInt(name.c_str(), L"PaperNum") == counter &&
                       ReadStatusInt(name.c_str(), L"TonerRemain") == full - printed / 100 &&
                       HasSection(name) && StatusText(name, L"TonerPagesLeft") != L"" &&
                       MetricValue(text, "vq7100_printer_pages_total" + labels) == counter &&
                       MetricValue(text, "vq7100_printer_toner_remaining_percent" + labels) ==
                           full - printed / 100;
            },
            RESULTS_WAIT_MS);
    };
    const auto metricsAgree = [&] {
        std::string text;
        const bool agree = PollUntil(
            [&] {
                text = ReadFileBytes(metricsPath);
                return MetricValue(text, "vq7100_printer_toner_pages_left" + labels) == pagesLeft();
            },
            RESULTS_WAIT_MS);
        EXPECT_TRUE(agree) << "status file " << pagesLeft() << ", metrics:\n" << text;
        return agree;
    };

    auto monitor = std::make_unique<MonitorProcess>(folder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(seen());
    EXPECT_FALSE(forecastKnown()) << "one reading is no forecast";
    while (printed < 1000) {
        printed += 50;
        counter = (counter + 50) % 65536;
        printers.printer4.Serve(block().bytes);
        ASSERT_TRUE(seen()) << "printed " << printed;
    }
    ASSERT_TRUE(forecastKnown());
    EXPECT_NEAR(pagesLeft(), 70 * 100, 700);
    metricsAgree();

    // A new run of the monitor knows the forecast within two cycles of its first answer.
    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    ASSERT_TRUE(monitor->Ended(END_WAIT_MS));
    ASSERT_FALSE(StatusFileExists());
    monitor = std::make_unique<MonitorProcess>(folder.Program());
    window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PollUntil([&] { return HasSection(name) && ReadStatusInt(name.c_str(), L"PaperNum") == counter; },
                          RESULTS_WAIT_MS));
    EXPECT_TRUE(PollUntil(forecastKnown, 2 * 2000 + 1000));
    EXPECT_NEAR(pagesLeft(), 70 * 100, 700);

    // A new cartridge: full again, and the pages per point learned before serve it at once.
    full = 100 + printed / 100;
    printed += 50;
    counter = (counter + 50) % 65536;
    printers.printer4.Serve(block().bytes);
    ASSERT_TRUE(seen());
    EXPECT_TRUE(forecastKnown());
    EXPECT_NEAR(pagesLeft(), 10000, 1500);
    metricsAgree();

    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor->Ended(END_WAIT_MS));
}

// A desk whose monitor did not run for three weeks while others printed: its queue's history
// holds six weeks of 100 pages a day (one point of toner each) that end 22 days ago, and the
// printer now says 37 % and 2200 pages more. The real monitor counts those weeks as the
// printing time they were: 37 days left (3700 pages at 100 a day), not the 21 that the pages
// of the weeks without their time would give.
TEST_F(MonitorEndToEndTest, TonerDaysLeftAfterAnAbsenceCountTheAbsentWeeks)
{
    const std::wstring name = Unique(L"E2E Absence");
    const long long now = TonerHistoryBook::SystemClock();
    wchar_t historyFolder[TONER_PATH_CAPACITY];
    wchar_t historyPath[TONER_PATH_CAPACITY];
    ASSERT_TRUE(TonerHistoryFolder(historyFolder));
    ASSERT_TRUE(TonerHistoryPath(historyFolder, name.c_str(), historyPath));
    TonerHistory history;
    ASSERT_TRUE(history.Allocate());
    for (int day = 0; day < 42; ++day) {
        history.Record({now - (63 - day) * 86400LL, 100 - day, 1000 + 100 * day});
    }
    ASSERT_TRUE(WriteTonerHistory(historyPath, history));
    const int counter = 1000 + 100 * 41 + 2200;
    LoopbackPrinterPair printers(
        L"VQABSENT", name,
        StatusBlockBuilder().Category(1).Toner(37, 0).Paper(counter & 0xFF, counter >> 8),
        Unique(L"E2E Absence Other"), StatusBlockBuilder().Category(1).Toner(50, 0));
    ASSERT_EQ(printers.Problem(), "");
    StandInLog log(kEnglishTitleSuffix, folder.StatusDialogProgram());

    MonitorProcess monitor(folder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    int days = TONER_UNKNOWN;
    EXPECT_TRUE(PollUntil(
        [&] {
            const std::wstring text = StatusText(name, L"TonerDaysLeft");
            days = text.empty() ? TONER_UNKNOWN : _wtoi(text.c_str());
            return ReadStatusInt(name.c_str(), L"PaperNum") == counter && !text.empty() &&
                   text != L"-1";
        },
        RESULTS_WAIT_MS));
    EXPECT_NEAR(days, 37, 37 * 0.15) << "pages left " << StatusText(name, L"TonerPagesLeft");
    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
    DeleteFileW(historyPath);
}

}  // namespace
