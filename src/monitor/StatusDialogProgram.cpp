#include "monitor/StatusDialogProgram.h"

#include <shellapi.h>

#include <cwchar>

#include "app/LanguageModule.h"
#include "app/resource_ids.h"
#include "framework/BoundedCopy.h"

void ComposeStatusDialogTitle(const wchar_t* printerName,
                              wchar_t (&title)[STATUS_DIALOG_TITLE_CAPACITY])
{
    wchar_t suffix[STATUS_DIALOG_TITLE_CAPACITY];
    LoadModuleString(IDS_STATUS_DIALOG_TITLE_SUFFIX, suffix, STATUS_DIALOG_TITLE_CAPACITY);
    BoundedCopy(title, printerName);
    BoundedAppend(title, suffix);
}

HWND FindStatusDialogWindow(const wchar_t* printerName)
{
    wchar_t title[STATUS_DIALOG_TITLE_CAPACITY];
    ComposeStatusDialogTitle(printerName, title);
    return FindWindowW(STATUS_DIALOG_CLASS, title);
}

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

void BringStatusDialogForward(HWND window)
{
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
