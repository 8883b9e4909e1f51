#include "monitor/StatusDialogProgram.h"

#include <shellapi.h>

#include <cwchar>

#include "framework/BoundedCopy.h"

void StatusDialogProgramPath(wchar_t (&path)[MAX_PATH])
{
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        path[0] = L'\0';
    }
    wchar_t* lastSlash = wcsrchr(path, L'\\');
    if (lastSlash != nullptr) {
        lastSlash[1] = L'\0';
    } else {
        path[0] = L'\0';
    }
    BoundedAppend(path, STATUS_DIALOG_PROGRAM);
}

HANDLE StartStatusDialogProgram(const wchar_t* printerName)
{
    wchar_t program[MAX_PATH];
    StatusDialogProgramPath(program);
    SHELLEXECUTEINFOW start = {};
    start.cbSize = sizeof(start);
    // No message box for a failed start, as the plain shell call: the next result tries again.
    start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    start.lpFile = program;
    start.lpParameters = printerName;
    start.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&start) ? start.hProcess : nullptr;
}
