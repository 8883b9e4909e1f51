#pragma once

#include <windows.h>

// The status dialog program, vq7100sd.exe beside the monitor's own executable, which the
// monitor starts for a printer whose status dialog window is not open.

constexpr wchar_t STATUS_DIALOG_PROGRAM[] = L"vq7100sd.exe";

// Full path of vq7100sd.exe in the folder of the running executable.
void StatusDialogProgramPath(wchar_t (&path)[MAX_PATH]);

// Runs the program with the printer name as its whole, unquoted parameter text. Nothing waits
// for it and a failed start is not noticed: the next result that calls for it tries again.
// Returns the started process for the caller to close (none when the shell gave none).
HANDLE StartStatusDialogProgram(const wchar_t* printerName);
