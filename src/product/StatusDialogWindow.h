#pragma once

#include <windows.h>

// A printer's status dialog window, as both programs know it: the status dialog program
// creates it, and the monitor finds it by class and title, brings it forward and posts it
// WM_STATUS_DIALOG_CLOSE / WM_STATUS_DIALOG_UPDATE.

constexpr wchar_t STATUS_DIALOG_CLASS[] = L"ShowDlg";
constexpr int STATUS_DIALOG_TITLE_CAPACITY = 260;

// The printer's window title: its name followed by string 1014 of the language module.
void ComposeStatusDialogTitle(const wchar_t* printerName,
                              wchar_t (&title)[STATUS_DIALOG_TITLE_CAPACITY]);

// The printer's top-level status dialog window, or null.
HWND FindStatusDialogWindow(const wchar_t* printerName);

// Raises an existing status dialog window above the others without keeping it topmost.
void BringStatusDialogForward(HWND window);
