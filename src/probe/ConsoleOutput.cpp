/*
 * Writes text to the standard handles. GetConsoleMode succeeds only for a console, and so decides
 * between UTF-16 console output and plain UTF-8 bytes. PrintLine formats into a fixed buffer and
 * passes it to WriteOutput; write errors are not reported to the caller.
 */
#include "probe/ConsoleOutput.h"

#include <cstdarg>
#include <cwchar>
#include <memory>
#include <new>

#include "framework/BoundedCopy.h"

void WriteOutput(DWORD stream, const wchar_t* text)
{
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return;
    }
    const int units = static_cast<int>(wcslen(text));
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text, static_cast<DWORD>(units), &written, nullptr);
        return;
    }
    char bytes[4 * 1024];
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text, units, bytes, sizeof bytes, nullptr, nullptr);
    if (length > 0) {
        WriteFile(handle, bytes, static_cast<DWORD>(length), &written, nullptr);
    }
}

void WriteUtf8Output(const char* text, size_t size)
{
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || size == 0) {
        return;
    }
    DWORD mode = 0;
    DWORD written = 0;
    if (!GetConsoleMode(handle, &mode)) {
        WriteFile(handle, text, static_cast<DWORD>(size), &written, nullptr);
        return;
    }
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(size), nullptr, 0);
    // At least one unit is allocated, so a failed count needs no case of its own; the check below
    // then writes nothing.
    std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[units > 0 ? units : 1]);
    if (units > 0 && wide &&
        MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(size), wide.get(), units) == units) {
        WriteConsoleW(handle, wide.get(), static_cast<DWORD>(units), &written, nullptr);
    }
}

void PrintLine(const wchar_t* format, ...)
{
    wchar_t line[1024];
    va_list arguments;
    va_start(arguments, format);
    // The limit of 1022 counts the terminator: 1021 units of text, two for the line end and one
    // terminator fill the 1024 exactly.
    if (vswprintf(line, 1024 - 2, format, arguments) < 0) {
        EndOnWholeCharacter(line, 1024 - 3);
    }
    va_end(arguments);
    BoundedAppend(line, L"\r\n");
    WriteOutput(STD_OUTPUT_HANDLE, line);
}
