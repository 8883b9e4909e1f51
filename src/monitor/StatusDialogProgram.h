#pragma once

#include <windows.h>

// The status dialog program, vq7100sd.exe beside the monitor's own executable. The monitor
// finds a printer's window of it by class and title, starts it, brings it forward and posts
// it WM_STATUS_DIALOG_CLOSE / WM_STATUS_DIALOG_UPDATE.

constexpr wchar_t STATUS_DIALOG_CLASS[] = L"ShowDlg";
constexpr wchar_t STATUS_DIALOG_PROGRAM[] = L"vq7100sd.exe";
constexpr int STATUS_DIALOG_TITLE_CAPACITY = 260;

// The printer's window title: its name followed by string 1014 of the language module.
void ComposeStatusDialogTitle(const wchar_t* printerName,
                              wchar_t (&title)[STATUS_DIALOG_TITLE_CAPACITY]);

// The printer's top-level status dialog window, or null.
HWND FindStatusDialogWindow(const wchar_t* printerName);

// Full path of vq7100sd.exe in the folder of the running executable.
void StatusDialogProgramPath(wchar_t (&path)[MAX_PATH]);

// Runs the program with the printer name as its whole, unquoted parameter text. Nothing waits
// for it and a failed start is not noticed: the next result that calls for it tries again.
void StartStatusDialogProgram(const wchar_t* printerName);

// Raises an existing status dialog window above the others without keeping it topmost.
void BringStatusDialogForward(HWND window);
