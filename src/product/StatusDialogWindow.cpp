/*
 * Identifies a printer's window by class and title; the search matches only a window whose title
 * was composed with the same suffix string.
 */
#include "product/StatusDialogWindow.h"

#include "framework/BoundedCopy.h"
#include "product/LanguageModule.h"
#include "product/resource_ids.h"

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

void BringStatusDialogForward(HWND window)
{
    // HWND_NOTOPMOST has no effect on a window that is not topmost, so this call must come first
    // for the second to place it.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
