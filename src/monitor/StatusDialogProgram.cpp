/*
 * Derives the dialog program's full path from the running executable's own path and starts it
 * through the shell.
 */
#include "monitor/StatusDialogProgram.h"

#include <shellapi.h>

#include <cwchar>

bool StatusDialogProgramBeside(const wchar_t* executable, DWORD length, wchar_t (&path)[MAX_PATH])
{
    path[0] = L'\0';
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    // Ends as the length of the folder with its backslash, or 0 without one: for C:\App\mon.exe,
    // 14 units long, it stops at 7.
    size_t folder = length;
    while (folder != 0 && executable[folder - 1] != L'\\') {
        --folder;
    }
    const size_t name = wcslen(STATUS_DIALOG_PROGRAM);
    // The terminator needs a place too: with the 12 characters of the name, a folder of 247 still
    // fits and one of 248 is refused.
    if (folder == 0 || folder + name >= MAX_PATH) {
        return false;
    }
    wmemcpy(path, executable, folder);
    wmemcpy(path + folder, STATUS_DIALOG_PROGRAM, name + 1);
    return true;
}

bool StatusDialogProgramPath(wchar_t (&path)[MAX_PATH])
{
    wchar_t executable[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, executable, MAX_PATH);
    return StatusDialogProgramBeside(executable, length, path);
}

HANDLE StartStatusDialogProgram(const wchar_t* printerName)
{
    wchar_t program[MAX_PATH];
    if (!StatusDialogProgramPath(program)) {
        return nullptr;
    }
    // SEE_MASK_NOCLOSEPROCESS below is what makes the shell hand back hProcess.
    SHELLEXECUTEINFOW start = {};
    start.cbSize = sizeof(start);
    // No message box for a failed start, as the plain shell call: the next result tries again.
    start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    start.lpFile = program;
    start.lpParameters = printerName;
    start.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&start) ? start.hProcess : nullptr;
}
