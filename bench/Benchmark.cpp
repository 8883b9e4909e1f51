// Measures the status worker's query cycle on the printer simulator over the loopback. The
// same source is built against the tree under test and against the sequential cycle
// (bench/run.sh), so both are measured side by side in one run. Prints "key value" lines.
//
//   bench.exe                       every measurement
//   bench.exe memory PORT FILE      (child) 100 cycles of 8 printers on a worker thread, then
//                                   writes the process's private bytes to FILE
//
// Private bytes are the process's commit charge (PagefileUsage): Wine leaves PrivateUsage 0.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/FakeSpooler.h"
#include "fixtures/LoopbackSpelling.h"
#include "fixtures/MessageSink.h"
#include "fixtures/PrinterSimulator.h"
#include "fixtures/TempStatusFile.h"
#include "network/NetworkExchangeOptions.h"
#include "network/SnmpStatusRequest.h"
#include "product/Messages.h"
#include "query/CThreadQueryStatus.h"
#include "statusfile/StatusFile.h"
#include "transport/PrinterTransports.h"
#include "usb/Win32UsbPlatform.h"

namespace {

constexpr int MEMORY_CYCLES = 100;
constexpr int MEMORY_PRINTERS = 8;
constexpr DWORD CHILD_TIMEOUT_MS = 120000;

double NowMs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / frequency.QuadPart;
}

double ThreadCpuMs()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Total(const std::vector<double>& values)
{
    double total = 0;
    for (const double value : values) {
        total += value;
    }
    return total;
}

std::vector<BYTE> Block(BYTE category, WORD paper)
{
    std::vector<BYTE> block(STATUS_BLOCK_SIZE, 0);
    block[0] = category;
    block[2] = 80;
    std::memcpy(block.data() + 4, "BENCH-PC", 8);
    block[40] = 0x0F;
    block[52] = static_cast<BYTE>(paper);
    block[53] = static_cast<BYTE>(paper >> 8);
    return block;
}

// Every profile write, and the bytes it put into the file: the profile functions rewrite the
// whole file when a value changes, so a write that changed the file counts its new size.
long g_profileCalls = 0;
ULONGLONG g_bytesWritten = 0;
struct FileState {
    ULONGLONG size = 0;
    FILETIME written{};
};
FileState StateOf(LPCWSTR path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    FileState state;
    if (GetFileAttributesExW(path, GetFileExInfoStandard, &data)) {
        state.size = static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
        state.written = data.ftLastWriteTime;
    }
    return state;
}
BOOL WINAPI CountingWrite(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path)
{
    ++g_profileCalls;
    const FileState before = StateOf(path);
    const BOOL result = WritePrivateProfileStringW(section, key, value, path);
    const FileState after = StateOf(path);
    if (after.size != before.size || CompareFileTime(&after.written, &before.written) != 0) {
        g_bytesWritten += after.size;
    }
    return result;
}

// A spooler with network queues: the silent printer (if any) first, where it holds up the
// most in a sequential cycle, then the answering ones, each at its own spelling of ::1 (queues
// naming one address would share one exchange).
void AddQueues(FakeSpooler& spooler, int answering, bool silent)
{
    auto add = [&](const std::wstring& name, const std::wstring& address) {
        const std::wstring port = L"IP_" + name;
        spooler.ports.push_back({port, L"TCPMON.DLL"});
        spooler.addresses[port] = address;
        FakeQueue queue;
        queue.name = name;
        queue.driver = L"Velmar Q7100 Series PCL6";
        queue.port = port;
        spooler.queues.push_back(queue);
    };
    if (silent) {
        add(L"Silent", L"127.0.0.1");
    }
    for (int i = 0; i < answering; ++i) {
        add(L"Printer " + std::to_wstring(i + 1), LoopbackSpelling(static_cast<size_t>(i)));
    }
}

// Answering printers behind ::1 and a second printer behind 127.0.0.1, on one port, as the
// product asks every printer at the same port.
struct Printers {
    explicit Printers(bool secondAnswers)
        : second(AF_INET, ready, {secondAnswers ? 1 : 0, 0, false, 0}),
          first(AF_INET6, ready, {1, 0, false, second.Port()})
    {
    }
    BYTE ready[STATUS_BUFFER_SIZE] = {1, 0, 80};
    PrinterSimulator second;
    PrinterSimulator first;
};

struct CycleFigures {
    double wallMs;
    double cpuMs;
    int answeredBeforeSilent;
};

class Bench {
public:
    Bench() : m_options(NetworkExchangeOptions::FromSettings()) {}

    // A bare request and answer over the loopback with a plain blocking socket.
    double BareExchangeMs(USHORT port)
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        SOCKET s = socket(AF_INET6, SOCK_DGRAM, IPPROTO_UDP);
        const DWORD timeout = 1000;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                   sizeof timeout);
        sockaddr_in6 to{};
        to.sin6_family = AF_INET6;
        to.sin6_addr = in6addr_loopback;
        to.sin6_port = htons(port);
        BYTE request[STATUS_REQUEST_CAPACITY];
        const int length = static_cast<int>(
            BuildStatusRequest(m_options.community, STATUS_REQUEST_ID_LEAST, request));
        std::vector<double> times;
        for (int i = 0; i < 300; ++i) {
            char reply[512];
            const double start = NowMs();
            sendto(s, reinterpret_cast<const char*>(request), length, 0,
                   reinterpret_cast<const sockaddr*>(&to), sizeof to);
            if (recv(s, reply, sizeof reply, 0) > 0) {
                times.push_back(NowMs() - start);
            }
        }
        closesocket(s);
        WSACleanup();
        return Median(times);
    }

    CycleFigures Cycles(int answering, bool silent, bool pause, int measured)
    {
        TempStatusFile file;
        Printers printers(false);
        FakeSpooler spooler;
        AddQueues(spooler, answering, silent);
        return Run(spooler, printers.first.Port(), pause, 2, measured);
    }

    // Profile calls and bytes written in one steady cycle of 32 printers; with changing, one
    // of them reports a new paper count every cycle.
    void Writes(bool changing, long& calls, ULONGLONG& bytes)
    {
        TempStatusFile file;
        Printers printers(true);
        FakeSpooler spooler;
        AddQueues(spooler, changing ? 31 : 32, false);
        if (changing) {
            FakeQueue queue = spooler.queues.back();
            queue.name = L"Changing";
            queue.port = L"IP_Changing";
            spooler.ports.push_back({queue.port, L"TCPMON.DLL"});
            spooler.addresses[queue.port] = L"127.0.0.1";
            spooler.queues.push_back(queue);
        }
        m_options.port = printers.first.Port();
        PrinterTransports transports(m_usb, m_options);
        MessageSink sink;
        CThreadQueryStatus worker(spooler, transports);
        sink.Serve(worker);
        g_pfnWriteProfile = &CountingWrite;
        for (int cycle = 0; cycle < 4; ++cycle) {
            printers.second.AnswerInTurn({Block(1, static_cast<WORD>(cycle))});
            g_profileCalls = 0;
            g_bytesWritten = 0;
            worker.OnQueryStatus(0, 0);
            Drain(sink);
        }
        g_pfnWriteProfile = &WritePrivateProfileStringW;
        calls = g_profileCalls;
        bytes = g_bytesWritten;
    }

private:
    CycleFigures Run(FakeSpooler& spooler, USHORT port, bool pause, int warmups, int measured)
    {
        m_options.port = port;
        PrinterTransports transports(m_usb, m_options);
        MessageSink sink;
        CThreadQueryStatus worker(spooler, transports);
        sink.Serve(worker);
        worker.m_bVersion62 = pause;
        std::vector<double> wall;
        std::vector<double> cpu;
        CycleFigures figures{};
        for (int cycle = 0; cycle < warmups + measured; ++cycle) {
            const double cpuStart = ThreadCpuMs();
            const double start = NowMs();
            worker.OnQueryStatus(0, 0);
            const double end = NowMs();
            const double cpuEnd = ThreadCpuMs();
            if (cycle >= warmups) {
                wall.push_back(end - start);
                cpu.push_back(cpuEnd - cpuStart);
            }
            figures.answeredBeforeSilent = Drain(sink);
        }
        figures.wallMs = Median(wall);
        // The thread's CPU time advances in ticks of 10 ms or more: only the total over all
        // measured cycles says something.
        figures.cpuMs = Total(cpu) / measured;
        return figures;
    }

    // Handles the cycle's posts as the window would; returns how many records were posted
    // before the silent printer's (-1 without one).
    static int Drain(MessageSink& sink)
    {
        sink.Pump();
        int before = -1;
        int posted = 0;
        for (const auto& m : sink.received) {
            if (m.message == WM_STATUS_RESULT) {
                const auto* record = reinterpret_cast<const PrinterStatusRecord*>(m.wParam);
                if (wcscmp(record->szPrinterName, L"Silent") == 0) {
                    before = posted;
                }
                ++posted;
            } else if (m.message == WM_UPDATE_TRAY) {
                ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(m.wParam));
            }
        }
        sink.received.clear();
        return before;
    }

    NetworkExchangeOptions m_options;
    Win32UsbPlatform m_usb;
};

// The child: 8 printers asked by the worker on its own thread, the records handled on this
// thread, as in the monitor.
int RunMemoryChild(USHORT port, const wchar_t* resultFile)
{
    TempStatusFile file;
    FakeSpooler spooler;
    AddQueues(spooler, MEMORY_PRINTERS, false);
    NetworkExchangeOptions options = NetworkExchangeOptions::FromSettings();
    options.port = port;
    Win32UsbPlatform usb;
    PrinterTransports transports(usb, options);
    MessageSink sink;
    {
        CThreadQueryStatus worker(spooler, transports);
        sink.Serve(worker);
        if (!worker.CreateThread()) {
            return 1;
        }
        for (int cycle = 0; cycle < MEMORY_CYCLES; ++cycle) {
            worker.PostThreadMessage(WM_QUERY_STATUS, 0, 0);
            if (!sink.WaitFor(WM_UPDATE_TRAY, 10000)) {
                return 1;
            }
            for (const auto& m : sink.Of(WM_UPDATE_TRAY)) {
                ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(m.wParam));
            }
            sink.received.clear();
        }
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters);
        FILE* out = _wfopen(resultFile, L"w");
        if (out == nullptr) {
            return 1;
        }
        std::fprintf(out, "%llu\n", static_cast<unsigned long long>(counters.PagefileUsage));
        std::fclose(out);
        worker.StopAndWait(10000);
    }
    return 0;
}

// Runs a program of this benchmark's folder and reads the number it leaves in a file.
unsigned long long RunAndRead(const std::wstring& program, const std::wstring& arguments)
{
    wchar_t folder[MAX_PATH];
    GetModuleFileNameW(nullptr, folder, MAX_PATH);
    *wcsrchr(folder, L'\\') = L'\0';
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring resultFile =
        std::wstring(temp) + L"vq-bench-" + std::to_wstring(GetTickCount64()) + L".txt";
    std::wstring commandLine =
        L"\"" + std::wstring(folder) + L"\\" + program + L"\" " + arguments + L" \"" +
        resultFile + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    unsigned long long value = 0;
    if (CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
        WaitForSingleObject(process.hProcess, CHILD_TIMEOUT_MS);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        if (FILE* in = _wfopen(resultFile.c_str(), L"r")) {
            if (std::fscanf(in, "%llu", &value) != 1) {
                value = 0;
            }
            std::fclose(in);
        }
        DeleteFileW(resultFile.c_str());
    }
    return value;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 4 && wcscmp(argv[1], L"memory") == 0) {
        return RunMemoryChild(static_cast<USHORT>(_wtoi(argv[2])), argv[3]);
    }
    Bench bench;
    {
        Printers printers(false);
        std::printf("bare_ms %.4f\n", bench.BareExchangeMs(printers.first.Port()));
    }
    struct Case {
        int answering;
        bool silent;
        bool pause;
        int measured;
    };
    const Case cases[] = {
        {1, false, false, 201}, {8, false, false, 61}, {32, false, false, 21},
        {32, true, false, 5},   {1, false, true, 5},   {8, false, true, 3},
        {32, false, true, 3},   {32, true, true, 3},
    };
    for (const Case& c : cases) {
        const CycleFigures figures = bench.Cycles(c.answering, c.silent, c.pause, c.measured);
        const std::string key = "cycle_" + std::to_string(c.answering) +
                                (c.silent ? "s" : "") + (c.pause ? "_on" : "_off");
        std::printf("%s_wall_ms %.3f\n%s_cpu_ms %.3f\n", key.c_str(), figures.wallMs,
                    key.c_str(), figures.cpuMs);
        if (c.silent) {
            std::printf("%s_answered_before_silent %d\n", key.c_str(),
                        figures.answeredBeforeSilent);
        }
        std::fflush(stdout);
    }
    for (const bool changing : {false, true}) {
        long calls = 0;
        ULONGLONG bytes = 0;
        bench.Writes(changing, calls, bytes);
        const char* form = changing ? "changing" : "steady";
        std::printf("writes_%s_calls %ld\nwrites_%s_bytes %llu\n", form, calls, form,
                    static_cast<unsigned long long>(bytes));
    }
    {
        Printers printers(false);
        std::printf("memory_monitor_bytes %llu\n",
                    RunAndRead(L"bench.exe",
                               L"memory " + std::to_wstring(printers.first.Port())));
    }
    std::printf("memory_dialog_bytes %llu\n", RunAndRead(L"minimal_dialog.exe", L""));
    return 0;
}
