// scenario_tests.exe: a day on a desk, drawn at random from a seed, lived by the real monitor
// and status dialog program under Wine, with every promise of the product checked after each
// step (see ScenarioRun). It needs a Wine prefix of its own that reports Windows 10, the
// loopback port monitor beside it, and the SNMP port of 127.0.0.1 and ::1.
//
//   scenario_tests.exe [--seeds 1,2,3 | --seed N] [--steps N] [--without EVENT,EVENT]
//
// --without leaves events out of the draw (names as printed by a bad one), to look past a
// failure that is known; the bounded run in CTest leaves nothing out.
// Exit code 0 when every run held every promise. A failed run prints its seed and its steps;
// the same seed and step count replay it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "fixtures/LoadedLanguageModule.h"
#include "scenario/Desk.h"
#include "scenario/ScenarioRun.h"

namespace {

constexpr int DEFAULT_STEPS = 60;

std::vector<unsigned long long> ParseSeeds(const wchar_t* text)
{
    std::vector<unsigned long long> seeds;
    while (*text != L'\0') {
        wchar_t* end = nullptr;
        seeds.push_back(wcstoull(text, &end, 10));
        text = *end == L',' ? end + 1 : end;
        if (end == text && *end != L'\0') {
            break;
        }
    }
    return seeds;
}

// Event names separated by commas; false at an unknown one, which is printed.
bool ParseEvents(const std::wstring& list, std::set<std::string>& events)
{
    size_t at = 0;
    while (at <= list.size()) {
        size_t end = list.find(L',', at);
        if (end == std::wstring::npos) {
            end = list.size();
        }
        const std::string narrow = scenario::Narrow(list.substr(at, end - at));
        if (!scenario::ScenarioRun::KnownEvent(narrow)) {
            std::fprintf(stderr, "no event is called \"%s\"\n", narrow.c_str());
            return false;
        }
        events.insert(narrow);
        at = end + 1;
    }
    return true;
}

// The programs are to see a version above 6.1, as on the Windows that users run today: the
// prefix must report Windows 10.
bool ReportsVersionAbove61()
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&version);
#pragma GCC diagnostic pop
    std::printf("the prefix reports version %lu.%lu\n", version.dwMajorVersion,
                version.dwMinorVersion);
    return version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 2);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<unsigned long long> seeds = {1, 2, 3};
    int steps = DEFAULT_STEPS;
    std::set<std::string> without;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring name = argv[i];
        if (name == L"--seeds" || name == L"--seed") {
            seeds = ParseSeeds(argv[i + 1]);
        } else if (name == L"--steps") {
            steps = _wtoi(argv[i + 1]);
        } else if (name == L"--without" && ParseEvents(argv[i + 1], without)) {
        } else {
            std::fprintf(stderr, "usage: scenario_tests [--seeds 1,2,3 | --seed N] [--steps N] "
                                 "[--without EVENT,EVENT]\n");
            return 2;
        }
    }
    if (!ReportsVersionAbove61()) {
        std::printf("the scenario runs in a prefix that reports Windows 10 (winecfg -v win10)\n");
        return 1;
    }
    const LoadedLanguageModule english(DistFile(L"vq7100smenus.dll"));
    scenario::Desk desk;
    if (!desk.Problem().empty()) {
        std::printf("the desk could not be set up: %s\n", desk.Problem().c_str());
        return 1;
    }
    if (!desk.CanRename()) {
        std::printf("this spooler does not rename queues: no queue is renamed\n");
    }
    bool held = true;
    for (unsigned long long seed : seeds) {
        const ULONGLONG started = GetTickCount64();
        scenario::ScenarioRun run(desk, seed, steps, without);
        held = run.Run() && held;
        std::printf("seed %llu took %llu s\n", seed, (GetTickCount64() - started) / 1000);
        std::fflush(stdout);
    }
    return held ? 0 : 1;
}
