#pragma once

#include <windows.h>

// Writes text to the tool's standard output or error: to a console as UTF-16, to a pipe or
// file as UTF-8, so that a printer's job owner in any script survives either way.
void WriteOutput(DWORD stream, const wchar_t* text);

// One formatted line ("\r\n" added) on standard output; longer lines are cut at 1023 units.
void PrintLine(const wchar_t* format, ...);
