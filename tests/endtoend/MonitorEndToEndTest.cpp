// The real vq7100sm.exe under Wine, in the fresh Wine prefix that CTest prepares for this
// program alone (its own wineserver: no other test's windows, mutex, queues or status file).
// The monitor runs from a folder of its own with the language modules and the status dialog
// stand-in beside it.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "fixtures/LoopbackPorts.h"
#include "fixtures/MonitorFolder.h"
#include "fixtures/MonitorProcess.h"
#include "fixtures/PollUntil.h"
#include "fixtures/PrinterSimulator.h"
#include "fixtures/RegistryValue.h"
#include "fixtures/SpoolerQueue.h"
#include "fixtures/StandInLog.h"
#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/TestModule.h"
#include "framework/Handles.h"
#include "product/Messages.h"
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

TEST_F(MonitorEndToEndTest, ExitClosesStatusDialogWindowsAndDeletesTheStatusFile)
{
    const std::wstring printer = Unique(L"E2E Exit Q7100");
    SpoolerQueue queue(printer, kSupportedDriver);
    ASSERT_TRUE(queue.Added());
    StandInLog log(kEnglishTitleSuffix, folder.StatusDialogProgram());
    ASSERT_NE(log.StartStandIn(printer, START_WAIT_MS), nullptr);

    MonitorProcess monitor(folder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PollUntil([&] { return ReadStatusInt(printer.c_str(), L"Status") == 126; },
                          RESULTS_WAIT_MS));

    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    ASSERT_TRUE(monitor.Ended(END_WAIT_MS));
    EXPECT_FALSE(log.LinesStarting(L"close 1").empty());
    EXPECT_EQ(FindWindowW(L"ShowDlg", nullptr), nullptr);
    EXPECT_FALSE(StatusFileExists());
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

TEST_F(MonitorEndToEndTest, MenuExitEndsAnOpenAboutDialogAndTheMonitor)
{
    MonitorProcess monitor(folder.Program());
    HWND window = WaitForMonitorWindow(START_WAIT_MS);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_COMMAND, ID_TRAY_ABOUT, 0);
    ASSERT_TRUE(PollUntil([] { return FindWindowW(nullptr, L"About") != nullptr; }, START_WAIT_MS));
    PostMessageW(window, WM_COMMAND, ID_TRAY_EXIT, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
    EXPECT_EQ(FindWindowW(nullptr, L"About"), nullptr);
}

// Network queues through the loopback port monitor: the monitor's SNMP requests reach printer
// simulators on 127.0.0.1 and ::1 at the SNMP port.
TEST_F(MonitorEndToEndTest, NetworkQueuesReachPrinterSimulatorsOnTheLoopback)
{
    LoopbackPorts ports(BesideTestProgram(L"loopback_portmonitor.dll"));
    ASSERT_TRUE(ports.Installed());
    const std::wstring readyPort = L"VQLOOP4_" + std::to_wstring(GetCurrentProcessId());
    const std::wstring jamPort = L"VQLOOP6_" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(LoopbackPorts::SetAddress(readyPort, L"127.0.0.1"));
    ASSERT_TRUE(LoopbackPorts::SetAddress(jamPort, L"::1"));

    char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof computer;
    ASSERT_TRUE(GetComputerNameA(computer, &size));
    PrinterSimulator::Behaviour atSnmpPort;
    atSnmpPort.port = SNMP_PORT;
    const StatusBlockBuilder ready = StatusBlockBuilder().Category(1).Toner(80, 0);
    // A paper jam in tray 1 while this computer's job prints.
    const StatusBlockBuilder jam =
        StatusBlockBuilder().Category(6).Flags(0x0B).Codes(0, 0, 0x05, 0).Owner(computer);
    PrinterSimulator readyPrinter(AF_INET, ready.bytes, atSnmpPort);
    PrinterSimulator jamPrinter(AF_INET6, jam.bytes, atSnmpPort);
    ASSERT_TRUE(readyPrinter.Running()) << "UDP 127.0.0.1:161 is taken";
    ASSERT_TRUE(jamPrinter.Running()) << "UDP [::1]:161 is taken";

    const std::wstring readyName = Unique(L"E2E Net Ready");
    const std::wstring jamName = Unique(L"E2E Net Jam");
    SpoolerQueue readyQueue(readyName, kSupportedDriver, readyPort);
    SpoolerQueue jamQueue(jamName, kSupportedDriver, jamPort);
    ASSERT_TRUE(readyQueue.Added());
    ASSERT_TRUE(jamQueue.Added());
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
    EXPECT_FALSE(readyPrinter.Requests().empty());
    EXPECT_FALSE(jamPrinter.Requests().empty());

    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    EXPECT_TRUE(monitor.Ended(END_WAIT_MS));
}

}  // namespace
