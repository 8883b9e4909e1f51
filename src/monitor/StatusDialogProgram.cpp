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

void StartStatusDialogProgram(const wchar_t* printerName)
{
    wchar_t program[MAX_PATH];
    StatusDialogProgramPath(program);
    ShellExecuteW(nullptr, nullptr, program, printerName, nullptr, SW_SHOWNORMAL);
}
