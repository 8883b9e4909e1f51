// toner_cost.exe: what the toner history costs the monitor. Run by bench/toner.sh; prints a
// Markdown section for bench/RESULTS.md.
//
// - The history file of one printer after a simulated year of readings, for a quiet, an
//   office and a busy printer (pages a workday), each reading taken every ten minutes: the
//   monitor's 2 s cycles between them change nothing the history keeps but the moment of a
//   drop.
// - The worker's query cycle (OnQueryStatus on this thread) for 32 network printers whose
//   answers go through the status decoder, with and without the histories: the printers'
//   exchanges are scripted (no network), so that the figures are the cycle's own work.
//   Steady cycles in which nothing changed, and cycles in which one printer prints a page.
//   Profile writes and history files written are counted in each.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/FakeExchange.h"
#include "fixtures/FakeSpooler.h"
#include "fixtures/MessageSink.h"
#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/TempStatusFile.h"
#include "framework/FindHandle.h"
#include "product/Messages.h"
#include "query/CThreadQueryStatus.h"
#include "statusblock/StatusDecoder.h"
#include "statusfile/StatusFile.h"
#include "toner/TonerHistoryBook.h"

namespace {

constexpr int PRINTERS = 32;
constexpr int WARM_UP_CYCLES = 3;
constexpr int MEASURED_CYCLES = 200;
constexpr long long DAY = 86400;
constexpr long long READING_EVERY = 600;

long long g_now = 1798416000;  // a Monday
long long Clock() { return g_now; }

long g_profileWrites = 0;
BOOL WINAPI CountingWrite(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR path)
{
    ++g_profileWrites;
    return WritePrivateProfileStringW(section, key, value, path);
}

double NowMs()
{
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A folder of its own in the temporary folder, emptied and removed at the end.
class TempFolder {
public:
    TempFolder(const wchar_t* name)
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + name + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempFolder()
    {
        for (const auto& file : Files()) {
            DeleteFileW((m_path + L"\\" + file.first).c_str());
        }
        RemoveDirectoryW(m_path.c_str());
    }
    const wchar_t* Path() const { return m_path.c_str(); }
    // Each file's name with its size and last-write time, as one text.
    std::vector<std::pair<std::wstring, std::wstring>> Files() const
    {
        std::vector<std::pair<std::wstring, std::wstring>> files;
        WIN32_FIND_DATAW found;
        const FindHandle search(FindFirstFileW((m_path + L"\\*").c_str(), &found));
        if (search) {
            do {
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                    files.push_back({found.cFileName,
                                     std::to_wstring(found.nFileSizeLow) + L"/" +
                                         std::to_wstring(found.ftLastWriteTime.dwLowDateTime)});
                }
            } while (FindNextFileW(search.Get(), &found));
        }
        return files;
    }

private:
    std::wstring m_path;
};

struct YearFigures {
    int pagesPerWorkday;
    unsigned long fileBytes;
    unsigned long largestBytes;
    size_t samples;
    int cartridges;
    int writes;
    double observeUs;
};

// One printer's year: readings every ten minutes, printing on workdays from 8 to 17, toner
// falling a point every 100 pages, a new cartridge when it reaches 3.
YearFigures SimulateYear(int pagesPerWorkday)
{
    TempFolder folder(L"vq_toner_year_");
    TonerHistoryBook book(folder.Path(), &Clock);
    g_now = 1798416000;
    YearFigures figures = {pagesPerWorkday, 0, 0, 0, 1, 0, 0};
    const long long readingsPerWorkday = 9 * 3600 / READING_EVERY;
    long long used = 0;
    long long carry = 0;
    int counter = 0;
    std::wstring last;
    double observing = 0;
    long long observed = 0;
    for (long long at = 0; at < 365 * DAY; at += READING_EVERY) {
        g_now = 1798416000 + at;
        const long long inDay = at % DAY;
        const bool workday = at / DAY % 7 < 5;
        if (workday && inDay >= 8 * 3600 && inDay < 17 * 3600) {
            carry += pagesPerWorkday;
            const long long pages = carry / readingsPerWorkday;
            carry %= readingsPerWorkday;
            used += pages;
            counter = static_cast<int>((counter + pages) % 65536);
        }
        int level = 100 - static_cast<int>(used / 100);
        if (level < 3) {
            used = 0;
            level = 100;
            ++figures.cartridges;
        }
        const double start = NowMs();
        book.Observe(L"Office", level, counter);
        observing += NowMs() - start;
        ++observed;
        const auto files = folder.Files();
        if (!files.empty() && files[0].second != last) {
            last = files[0].second;
            ++figures.writes;
            figures.largestBytes = std::max(figures.largestBytes,
                                            std::stoul(files[0].second.substr(0, files[0].second.find(L'/'))));
        }
    }
    figures.observeUs = 1000.0 * observing / static_cast<double>(observed);
    const auto files = folder.Files();
    if (!files.empty()) {
        figures.fileBytes = std::stoul(files[0].second.substr(0, files[0].second.find(L'/')));
    }
    TonerHistory history;
    wchar_t path[TONER_PATH_CAPACITY];
    if (history.Allocate() && TonerHistoryPath(folder.Path(), L"Office", path) &&
        ReadTonerHistory(path, history)) {
        figures.samples = history.Count();
    }
    return figures;
}

struct CycleFigures {
    double wallMs;
    double profileWrites;
    double historyWrites;
};

// Cycles of 32 printers whose answers go through the decoder; with changing, printer 0 prints
// a page before every cycle.
CycleFigures Cycles(bool histories, bool changing)
{
    TempStatusFile file;
    TempFolder folder(L"vq_toner_cycle_");
    TonerHistoryBook book(folder.Path(), &Clock);
    FakeSpooler spooler;
    for (int i = 0; i < PRINTERS; ++i) {
        const std::wstring port = L"IP_" + std::to_wstring(i);
        FakeQueue queue;
        queue.name = L"Printer " + std::to_wstring(i);
        queue.driver = L"Velmar Q7100 Series PCL6";
        queue.port = port;
        spooler.queues.push_back(queue);
        spooler.ports.push_back({port, L"TCPMON.DLL"});
        spooler.addresses[port] = L"10.0.0." + std::to_wstring(i + 1);
    }
    int pages = 1000;
    FakeExchange exchange;
    exchange.network = [&](CThreadQueryStatus&, PrinterStatusRecord& record, int& bReport) {
        const bool first = wcscmp(record.szPrinterName, L"Printer 0") == 0;
        const int count = first ? pages : 1000;
        const StatusBlockBuilder block = StatusBlockBuilder().Category(1).Toner(70, 0).Paper(
            static_cast<BYTE>(count & 0xFF), static_cast<BYTE>(count >> 8));
        bReport = DecodeStatusBlock(block.bytes, record);
        return 1;
    };
    MessageSink sink;
    CThreadQueryStatus worker(spooler, exchange, nullptr, histories ? &book : nullptr);
    worker.SetMainWnd(sink.Handle());
    std::vector<double> wall;
    long profileWrites = 0;
    long historyWrites = 0;
    for (int cycle = 0; cycle < WARM_UP_CYCLES + MEASURED_CYCLES; ++cycle) {
        g_now += 2;
        if (changing) {
            ++pages;
        }
        const auto before = folder.Files();
        g_profileWrites = 0;
        g_pfnWriteProfile = &CountingWrite;
        const double start = NowMs();
        worker.OnQueryStatus(0, 0);
        const double end = NowMs();
        g_pfnWriteProfile = &WritePrivateProfileStringW;
        if (cycle >= WARM_UP_CYCLES) {
            wall.push_back(end - start);
            profileWrites += g_profileWrites;
            historyWrites += folder.Files() != before ? 1 : 0;
        }
        sink.Pump();
        for (const auto& m : sink.received) {
            if (m.message == WM_UPDATE_TRAY) {
                ReleaseRecords(reinterpret_cast<PrinterStatusRecord*>(m.wParam));
            }
        }
        sink.received.clear();
    }
    return {Median(wall), static_cast<double>(profileWrites) / MEASURED_CYCLES,
            static_cast<double>(historyWrites) / MEASURED_CYCLES};
}

}  // namespace

int wmain()
{
    std::printf("## Toner history\n\n");
    std::printf("Command: `bash bench/toner.sh` (build/tests/toner_cost.exe, bench/TonerCost.cpp).\n\n");
    std::printf("### The history file after a simulated year\n\n");
    std::printf("| pages a workday | file bytes at the end | largest during the year | readings kept | cartridges | file writes | time per answer |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (int pages : {50, 400, 3000}) {
        const YearFigures y = SimulateYear(pages);
        std::printf("| %d | %lu | %lu | %zu | %d | %d | %.1f µs |\n", y.pagesPerWorkday, y.fileBytes,
                    y.largestBytes, y.samples, y.cartridges, y.writes, y.observeUs);
    }
    std::printf("\nA reading every ten minutes over 365 days, printing on workdays from 8 to 17, "
                "100 pages a point of toner. The bound is %u bytes (%u readings).\n\n",
                static_cast<unsigned>(TONER_HISTORY_MOST_BYTES),
                static_cast<unsigned>(TONER_HISTORY_CAPACITY));
    std::printf("### The query cycle with and without the histories (32 printers, scripted answers, median of %d cycles)\n\n",
                MEASURED_CYCLES);
    std::printf("| cycle | without: wall ms | profile writes | with histories: wall ms | profile writes | history files written |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (bool changing : {false, true}) {
        const CycleFigures without = Cycles(false, changing);
        const CycleFigures with = Cycles(true, changing);
        std::printf("| %s | %.2f | %.2f | %.2f | %.2f | %.2f |\n",
                    changing ? "one printer prints a page" : "nothing changed", without.wallMs,
                    without.profileWrites, with.wallMs, with.profileWrites, with.historyWrites);
    }
    std::printf("\nProfile writes and history files written are per cycle. A page without a toner "
                "change is kept only hours after the last reading, so it writes no history file. "
                "The time the histories add is the decoder's work for each printer: the forecast "
                "from its history and two more keys through the write memory, which looks at the "
                "status file's size and time for each key.\n");
    return 0;
}
