#pragma once

#include <windows.h>

// Writes text to the tool's standard output or error: to a console as UTF-16, to a pipe or
// file as UTF-8, so that a printer's job owner in any script survives either way.
void WriteOutput(DWORD stream, const wchar_t* text);

// Writes UTF-8 bytes as they are (line ends included) to standard output: to a pipe or file
// unchanged, to a console as UTF-16.
void WriteUtf8Output(const char* text, size_t size);

// One formatted line ("\r\n" added) on standard output; longer lines are cut at 1023 units.
void PrintLine(const wchar_t* format, ...);
