#pragma once

#include <windows.h>

// The status dialog program, vq7100sd.exe beside the monitor's own executable, which the
// monitor starts for a printer whose status dialog window is not open.

constexpr wchar_t STATUS_DIALOG_PROGRAM[] = L"vq7100sd.exe";

// Full path of vq7100sd.exe in the folder of executable, a running program's full path of
// length units as the platform reported it. False, with path empty, when that path filled its
// buffer (it may be cut short) or the program's path would not fit: the program is only ever
// started by its full path, never searched for by its bare name.
bool StatusDialogProgramBeside(const wchar_t* executable, DWORD length, wchar_t (&path)[MAX_PATH]);

// Full path of vq7100sd.exe in the folder of the running executable (above).
bool StatusDialogProgramPath(wchar_t (&path)[MAX_PATH]);

// Runs the program with the printer name as its whole, unquoted parameter text. Nothing waits
// for it and a failed start is not noticed: the next result that calls for it tries again.
// Returns the started process for the caller to close (none when the shell gave none, or the
// program's path is too long).
HANDLE StartStatusDialogProgram(const wchar_t* printerName);
