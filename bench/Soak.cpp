// soak_bench.exe: the real monitor (vq7100sm.exe of dist/) for many thousand query cycles with
// 32 network printers whose state changes every cycle, and the monitor process's resources at
// the start, every thousand cycles and at the end. Run by bench/soak.sh in a Wine prefix of
// its own; it binds the SNMP port of ::1 for the printers.
//
//   soak_bench.exe [--cycles N]
//
// The printers are 32 queues on ports of the loopback port monitor, all at ::1 (each spelt its
// own way, so that each is a printer of its own), where one printer simulator answers them all; its answer changes before every cycle, so that the
// status file, the list and the tray icon change all the time. The cycles come faster than the
// monitor's 2 s timer: the soak posts the timer's message itself whenever the last cycle's
// answers are all in. Prints a Markdown section for bench/RESULTS.md.
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/LoadedLanguageModule.h"
#include "fixtures/LoopbackPorts.h"
#include "fixtures/LoopbackSpelling.h"
#include "fixtures/MonitorFolder.h"
#include "fixtures/MonitorProcess.h"
#include "fixtures/PollUntil.h"
#include "fixtures/PrinterSimulator.h"
#include "fixtures/RegistryValue.h"
#include "fixtures/SpoolerQueue.h"
#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/TestModule.h"
#include "monitor/CStatusMonitorDlg.h"
#include "product/Messages.h"

namespace {

constexpr int PRINTERS = 32;
constexpr int DEFAULT_CYCLES = 5000;
constexpr int REPORT_EVERY = 1000;
constexpr USHORT SNMP_PORT = 161;
constexpr DWORD PRINTER_LIFETIME_MS = 24 * 60 * 60 * 1000;
// Bounds, not expectations.
constexpr DWORD START_WAIT_MS = 30000;
constexpr DWORD CYCLE_WAIT_MS = 30000;
// The cycles after the start whose resources are the start's: the first cycles build the
// list, the file and the caches that every later cycle reuses.
constexpr int WARM_UP_CYCLES = 20;
// What counts as noise between two readings: heaps grow in steps, and a cycle under way holds
// its buffers.
constexpr unsigned long long NOISE_BYTES = 1024 * 1024;
constexpr DWORD NOISE_OBJECTS = 10;

struct Resources {
    int cycle;
    double cycleMs;  // mean wall time of a cycle since the last reading
    unsigned long long privateBytes;
    DWORD handles;
    DWORD gdiObjects;
    DWORD userObjects;
};

// Private bytes are the commit charge (PagefileUsage): Wine leaves PrivateUsage at 0.
Resources Read(HANDLE process, int cycle, double cycleMs)
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    DWORD handles = 0;
    GetProcessHandleCount(process, &handles);
    return {cycle,
            cycleMs,
            static_cast<unsigned long long>(counters.PagefileUsage),
            handles,
            GetGuiResources(process, GR_GDIOBJECTS),
            GetGuiResources(process, GR_USEROBJECTS)};
}

// The printers' answer for a cycle: ready, printing another computer's job, asleep, low on
// toner, a paper jam, an open cover, in turn; the page count grows and the toner shrinks.
StatusBlockBuilder AnswerOf(int cycle)
{
    const int page = 1000 + cycle;
    StatusBlockBuilder block;
    block.Toner(static_cast<BYTE>(100 - cycle % 100), 0)
        .Paper(static_cast<BYTE>(page & 0xFF), static_cast<BYTE>((page >> 8) & 0xFF));
    switch (cycle % 6) {
    case 0: block.Category(1); break;
    case 1: block.Category(7).Owner("OTHER-DESK"); break;
    case 2: block.Category(4).Sleep(30); break;
    case 3: block.Category(5).Toner(5, 3); break;
    case 4: block.Category(6).Flags(0x0B).Codes(0, 0, 5, 0); break;
    default: block.Category(6).Flags(0x07).Codes(0, 0, 0, 1); break;
    }
    return block;
}

std::string Figure(DWORD value)
{
    return value == 0 ? "0 (not reported)" : std::to_string(value);
}

void PrintSection(const std::vector<Resources>& readings, int cycles, int reportEvery)
{
    std::printf("## Soak: the real monitor, %d cycles of %d changing network printers\n\n",
                cycles, PRINTERS);
    std::printf("`bash bench/soak.sh` (a Wine prefix of its own, pause flag off; the soak posts "
                "the timer's message as soon as a cycle's answers are in)\n\n");
    std::printf("| after cycle | mean cycle ms | private bytes KiB | handles | GDI objects | "
                "USER objects |\n|---|---|---|---|---|---|\n");
    for (const auto& r : readings) {
        std::printf("| %d | %.1f | %llu | %s | %s | %s |\n", r.cycle, r.cycleMs,
                    r.privateBytes / 1024, Figure(r.handles).c_str(),
                    Figure(r.gdiObjects).c_str(), Figure(r.userObjects).c_str());
    }
    const Resources* first = nullptr;
    for (const auto& r : readings) {
        if (r.cycle >= reportEvery && first == nullptr) {
            first = &r;
        }
    }
    const Resources& last = readings.back();
    if (first != nullptr && first != &last) {
        std::printf("\nFrom cycle %d to cycle %d: private bytes %+lld KiB, handles %+ld, GDI "
                    "objects %+ld, USER objects %+ld.\n",
                    first->cycle, last.cycle,
                    static_cast<long long>(last.privateBytes / 1024) -
                        static_cast<long long>(first->privateBytes / 1024),
                    static_cast<long>(last.handles) - static_cast<long>(first->handles),
                    static_cast<long>(last.gdiObjects) - static_cast<long>(first->gdiObjects),
                    static_cast<long>(last.userObjects) - static_cast<long>(first->userObjects));
        const bool grew =
            last.privateBytes > first->privateBytes + NOISE_BYTES ||
            last.handles > first->handles + NOISE_OBJECTS ||
            last.gdiObjects > first->gdiObjects + NOISE_OBJECTS ||
            last.userObjects > first->userObjects + NOISE_OBJECTS;
        std::printf("\nGoal, no growth beyond noise (%d KiB, %d objects) from cycle %d to the "
                    "last: %s\n",
                    static_cast<int>(NOISE_BYTES / 1024), static_cast<int>(NOISE_OBJECTS),
                    first->cycle, grew ? "NOT met" : "met");
    }
    std::printf("\nWine reports no handle, GDI or USER object counts of a process (0), and leaves "
                "PrivateUsage at 0: private bytes are the commit charge. Under Wine the spooler "
                "and the port monitor run inside the monitor's own process, so their memory "
                "counts here too; the loopback port monitor stays loaded, as a port monitor "
                "does in the spooler of Windows (unloaded for every port handle, as Wine does "
                "otherwise, each unload would leave about 4 KiB behind: about 140 KiB a cycle "
                "of 32 network printers).\n");
    std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int cycles = DEFAULT_CYCLES;
    int reportEvery = REPORT_EVERY;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring option = argv[i];
        if (option == L"--cycles") {
            cycles = _wtoi(argv[i + 1]);
        } else if (option == L"--report-every") {
            reportEvery = _wtoi(argv[i + 1]);
        }
    }
    if (cycles <= 0 || reportEvery <= 0) {
        std::fprintf(stderr, "usage: soak_bench [--cycles N] [--report-every N]\n");
        return 2;
    }
    RegistryValue language(L"Language");
    language.SetText(L"English");
    LoopbackPorts ports(BesideTestProgram(L"loopback_portmonitor.dll"));
    PrinterSimulator::Behaviour behaviour;
    behaviour.port = SNMP_PORT;
    behaviour.lifetimeMs = PRINTER_LIFETIME_MS;
    PrinterSimulator printers(AF_INET6, AnswerOf(0).bytes, behaviour);
    if (!ports.Installed() || !printers.Running()) {
        std::fprintf(stderr, "soak: no loopback port monitor, or UDP [::1]:161 is taken\n");
        return 1;
    }
    std::vector<std::unique_ptr<SpoolerQueue>> queues;
    for (int i = 1; i <= PRINTERS; ++i) {
        const std::wstring port = L"VQSOAK_" + std::to_wstring(i);
        LoopbackPorts::SetAddress(port, LoopbackSpelling(static_cast<size_t>(i)).c_str());
        queues.push_back(std::make_unique<SpoolerQueue>(L"Soak Q" + std::to_wstring(i),
                                                        L"Velmar Q7100 Series PCL6", port));
        if (!queues.back()->Added()) {
            std::fprintf(stderr, "soak: queue %d could not be added\n", i);
            return 1;
        }
    }
    MonitorFolder folder(L"vq_soak", DistFile(L"vq7100sd.exe"));
    MonitorProcess monitor(folder.Program());
    HWND window = nullptr;
    PollUntil([&] { return (window = FindWindowW(L"StatusMonitor", nullptr)) != nullptr; },
              START_WAIT_MS);
    if (window == nullptr) {
        std::fprintf(stderr, "soak: the monitor did not start\n");
        return 1;
    }
    PostMessageW(window, WM_SHOW_MONITOR, 0, 0);

    std::vector<Resources> readings;
    size_t answered = 0;
    ULONGLONG since = GetTickCount64();
    int sinceCycle = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        printers.Serve(AnswerOf(cycle).bytes);
        PostMessageW(window, WM_TIMER, ID_QUERY_TIMER, 0);
        answered += PRINTERS;
        if (!printers.WaitUntilHandled(answered, CYCLE_WAIT_MS)) {
            std::fprintf(stderr, "soak: cycle %d got no requests\n", cycle);
            return 1;
        }
        if (cycle == WARM_UP_CYCLES || cycle % reportEvery == 0 || cycle == cycles) {
            const ULONGLONG now = GetTickCount64();
            readings.push_back(Read(monitor.Handle(), cycle,
                                    static_cast<double>(now - since) / (cycle - sinceCycle)));
            since = now;
            sinceCycle = cycle;
            std::fprintf(stderr, "soak: cycle %d\n", cycle);
        }
    }
    // The monitor's own timer adds cycles of its own: count what the printers were asked.
    PrintSection(readings, static_cast<int>(printers.Requests().size() / PRINTERS), reportEvery);
    PostMessageW(window, WM_EXIT_MONITOR, 0, 0);
    monitor.Ended(START_WAIT_MS);
    return 0;
}
