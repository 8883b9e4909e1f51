// The real vq7100sm.exe with the IdlePollSeconds policy against the printer simulator, which
// counts the requests it gets: an idle printer is asked about once an interval, a job of this
// computer, a shown window or a jam make it asked every cycle, and without the policy every
// cycle asks as before. Two queues name the printer, so each ask counted is one shared
// exchange.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <winspool.h>

#include <memory>
#include <string>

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
#include "product/SettingsKey.h"
#include "query/IdlePollSetting.h"
#include "statusfile/StatusFile.h"

namespace {

const wchar_t kSupportedDriver[] = L"Velmar Q7100 Series PCL6";
const wchar_t kEnglishTitleSuffix[] = L" - Printer Status";
constexpr DWORD START_WAIT_MS = 30000;
constexpr DWORD END_WAIT_MS = 30000;
constexpr DWORD RESULTS_WAIT_MS = 30000;
constexpr DWORD IDLE_SECONDS = 30;
// Room for a cycle of 2 s to come and ask on a loaded machine.
constexpr DWORD NEXT_CYCLE_WAIT_MS = 6000;
// Long enough for five cycles of 2 s, short of the idle interval less its 10 s of slack.
constexpr DWORD BUSY_WATCH_MS = 10000;

std::wstring Unique(const wchar_t* name)
{
    return std::wstring(name) + L" " + std::to_wstring(GetCurrentProcessId());
}

// The machine's IdlePollSeconds policy, removed at the end.
class IdlePolicy {
public:
    explicit IdlePolicy(DWORD seconds)
    {
        m_set = RegSetKeyValueW(HKEY_LOCAL_MACHINE, POLICY_KEY_PATH, IDLE_POLL_SECONDS_VALUE,
                                REG_DWORD, &seconds, sizeof seconds) == ERROR_SUCCESS;
    }
    ~IdlePolicy() { Remove(); }
    IdlePolicy(const IdlePolicy&) = delete;
    IdlePolicy& operator=(const IdlePolicy&) = delete;
    bool Set() const { return m_set; }
    void Remove() { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, POLICY_KEY_PATH, IDLE_POLL_SECONDS_VALUE); }

private:
    bool m_set = false;
};

// A job of this computer that stays in its queue (started and not ended) until it is
// cancelled.
class WaitingJob {
public:
    explicit WaitingJob(const std::wstring& queue)
    {
        if (!OpenPrinterW(const_cast<wchar_t*>(queue.c_str()), &m_printer, nullptr)) {
            m_printer = nullptr;
            return;
        }
        DOC_INFO_1W document = {const_cast<wchar_t*>(L"idle poll test"), nullptr,
                                const_cast<wchar_t*>(L"RAW")};
        m_started = StartDocPrinterW(m_printer, 1, reinterpret_cast<BYTE*>(&document)) != 0;
    }
    ~WaitingJob() { Cancel(); }
    WaitingJob(const WaitingJob&) = delete;
    WaitingJob& operator=(const WaitingJob&) = delete;
    bool Started() const { return m_started; }
    void Cancel()
    {
        if (m_printer != nullptr) {
            if (m_started) {
                AbortPrinter(m_printer);
            }
            ClosePrinter(m_printer);
            m_printer = nullptr;
        }
    }

private:
    HANDLE m_printer = nullptr;
    bool m_started = false;
};

DWORD QueueJobs(const std::wstring& queue)
{
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(queue.c_str()), &printer, nullptr)) {
        return 0;
    }
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::string buffer(needed, '\0');
    DWORD jobs = 0;
    if (needed != 0 && GetPrinterW(printer, 2, reinterpret_cast<BYTE*>(&buffer[0]), needed, &needed)) {
        jobs = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->cJobs;
    }
    ClosePrinter(printer);
    return jobs;
}

class IdlePollEndToEndTest : public ::testing::Test {
protected:
    IdlePollEndToEndTest()
    {
        BuildStatusFilePath();
        DeleteFileW(g_szStatusFilePath);
        language.SetText(L"English");
    }

    size_t Requests() const { return printer.Requests().size(); }
    // How many requests came within ms.
    size_t RequestsDuring(DWORD ms)
    {
        const size_t before = Requests();
        Sleep(ms);
        return Requests() - before;
    }
    // Waits until a request comes; false when none came within timeoutMs.
    bool NextRequest(DWORD timeoutMs)
    {
        const size_t before = Requests();
        return PollUntil([&] { return Requests() > before; }, timeoutMs);
    }

    MonitorFolder folder{L"vq_e2e_idle", BesideTestProgram(L"vq7100sd.exe")};
    RegistryValue language{L"Language"};
    LoopbackPorts ports{BesideTestProgram(L"loopback_portmonitor.dll")};
    const std::wstring port = L"VQLOOPIDLE_" + std::to_wstring(GetCurrentProcessId());
    const bool portSet = LoopbackPorts::SetAddress(port, L"127.0.0.1");
    StatusBlockBuilder ready = StatusBlockBuilder().Category(1).Toner(80, 0);
    PrinterSimulator printer{AF_INET, ready.bytes, AtSnmpPort()};

    static PrinterSimulator::Behaviour AtSnmpPort()
    {
        PrinterSimulator::Behaviour behaviour;
        behaviour.port = 161;
        behaviour.lifetimeMs = 600000;
        return behaviour;
    }

    // Starts the monitor on two queues of the printer with the policy set, and waits for the
    // first cycle's results; the window is hidden.
    void StartMonitor()
    {
        ASSERT_TRUE(ports.Installed());
        ASSERT_TRUE(portSet);
        ASSERT_TRUE(printer.Running()) << "UDP 127.0.0.1:161 is taken";
        ASSERT_TRUE(queue1.Added() && queue2.Added());
        ASSERT_TRUE(policy.Set());
        monitor = std::make_unique<MonitorProcess>(folder.Program());
        ASSERT_TRUE(PollUntil(
            [&] { return (window = FindWindowW(L"StatusMonitor", nullptr)) != nullptr; },
            START_WAIT_MS));
        ASSERT_TRUE(PollUntil(
            [&] {
                return ReadStatusInt(tray1.c_str(), L"Status") == 128 &&
                       ReadStatusInt(tray2.c_str(), L"Status") == 128;
            },
            RESULTS_WAIT_MS));
    }
    void EndMonitor()
    {
        PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
        EXPECT_TRUE(monitor->Ended(END_WAIT_MS));
    }

    const std::wstring tray1 = Unique(L"E2E Idle Tray 1");
    const std::wstring tray2 = Unique(L"E2E Idle Tray 2");
    SpoolerQueue queue1{tray1, kSupportedDriver, port};
    SpoolerQueue queue2{tray2, kSupportedDriver, port};
    IdlePolicy policy{IDLE_SECONDS};
    StandInLog log{kEnglishTitleSuffix, folder.StatusDialogProgram()};
    std::unique_ptr<MonitorProcess> monitor;
    HWND window = nullptr;
};

TEST_F(IdlePollEndToEndTest, AnIdlePrinterIsAskedOnceAnIntervalAndEveryCycleWhileShown)
{
    StartMonitor();
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_EQ(Requests(), 1u) << "the first cycle asks once for both queues";

    // Idle with the window hidden: the first idle ask comes 20 to 60 s after the first cycle's
    // (a whole interval less the slack, then the start of the printer's next window), the next
    // one interval later; every cycle would ask 15 times in 30 s.
    const ULONGLONG first = GetTickCount64();
    ASSERT_TRUE(NextRequest(2 * IDLE_SECONDS * 1000 + 4000));
    const ULONGLONG idle1 = GetTickCount64();
    EXPECT_GE(idle1 - first, (IDLE_SECONDS - 12) * 1000ULL);
    EXPECT_EQ(Requests(), 2u);
    ASSERT_TRUE(NextRequest(IDLE_SECONDS * 1000 + 15000));
    const ULONGLONG idle2 = GetTickCount64();
    EXPECT_GE(idle2 - idle1, (IDLE_SECONDS - 10) * 1000ULL);
    EXPECT_LE(idle2 - idle1, (IDLE_SECONDS + 10) * 1000ULL);
    EXPECT_EQ(Requests(), 3u);
    EXPECT_EQ(ReadStatusInt(tray2.c_str(), L"Status"), 128) << "the last answer is kept";

    // Right after an idle ask no other is due for 20 s: what comes now comes for a reason.
    PostMessageW(window, WM_SHOW_MONITOR, 0, 0);
    EXPECT_TRUE(NextRequest(NEXT_CYCLE_WAIT_MS)) << "showing the window asks at once";
    EXPECT_GE(RequestsDuring(BUSY_WATCH_MS), 3u) << "every cycle while it is shown";
    PostMessageW(window, WM_HIDE_MONITOR, 0, 0);
    Sleep(NEXT_CYCLE_WAIT_MS);
    EXPECT_LE(RequestsDuring(BUSY_WATCH_MS), 1u) << "idle again once it is hidden";

    policy.Remove();
    EXPECT_GE(RequestsDuring(BUSY_WATCH_MS), 3u) << "without the policy every cycle asks";
    EndMonitor();
}

TEST_F(IdlePollEndToEndTest, AJobOfThisComputerIsFollowedEveryCycleAndItsJamOpensTheWindow)
{
    StartMonitor();
    if (HasFatalFailure()) {
        return;
    }
    WaitingJob job(tray1);
    ASSERT_TRUE(job.Started());
    if (!PollUntil([&] { return QueueJobs(tray1) != 0; }, NEXT_CYCLE_WAIT_MS)) {
        // Wine's spooler counts no jobs in a queue's entry (cJobs stays 0), so the monitor
        // cannot see one there; the worker's tests cover the job rule on a scripted spooler.
        job.Cancel();
        EndMonitor();
        GTEST_SKIP() << "the spooler lists no job in the queue's entry";
    }
    EXPECT_GE(RequestsDuring(BUSY_WATCH_MS), 3u) << "every cycle while this computer's job waits";

    // A jam during the job brings the status window up as fast as without the policy.
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof computer;
    ASSERT_TRUE(GetComputerNameA(computer, &size));
    const StatusBlockBuilder jam =
        StatusBlockBuilder().Category(6).Flags(0x0B).Codes(0, 0, 0x05, 0).Owner(computer);
    printer.Serve(jam.bytes);
    EXPECT_TRUE(log.WaitForLine(L"start ", RESULTS_WAIT_MS));
    job.Cancel();
    EndMonitor();
}

}  // namespace
