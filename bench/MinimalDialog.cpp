// The smallest Win32 dialog program: a dialog from an in-memory template, which reports its
// own private bytes (its commit charge) once it is up and then ends. The benchmark sets the monitor's memory
// beside it.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>

namespace {

const wchar_t* g_resultFile = nullptr;

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        SetTimer(dialog, 1, 500, nullptr);
        return TRUE;
    }
    if (message == WM_TIMER) {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters);
        if (FILE* out = _wfopen(g_resultFile, L"w")) {
            std::fprintf(out, "%llu\n", static_cast<unsigned long long>(counters.PagefileUsage));
            std::fclose(out);
        }
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    // The result file is the whole command line, with or without quotes.
    wchar_t file[MAX_PATH] = {};
    const wchar_t* start = commandLine + wcsspn(commandLine, L" \"");
    wcsncpy(file, start, MAX_PATH - 1);
    file[wcscspn(file, L"\"")] = L'\0';
    g_resultFile = file;
    // DLGTEMPLATE followed by no menu, the default class, an empty title (all WORD-aligned).
    struct {
        DLGTEMPLATE header;
        WORD menu, windowClass, title;
    } dialogTemplate = {};
    dialogTemplate.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    dialogTemplate.header.cx = 160;
    dialogTemplate.header.cy = 80;
    DialogBoxIndirectParamW(instance, &dialogTemplate.header, nullptr, &DialogProc, 0);
    return 0;
}
