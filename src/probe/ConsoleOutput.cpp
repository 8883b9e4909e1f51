#include "probe/ConsoleOutput.h"

#include <cstdarg>
#include <cwchar>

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

void PrintLine(const wchar_t* format, ...)
{
    wchar_t line[1024];
    va_list arguments;
    va_start(arguments, format);
    if (vswprintf(line, 1024 - 2, format, arguments) < 0) {
        line[1024 - 3] = L'\0';
    }
    va_end(arguments);
    BoundedAppend(line, L"\r\n");
    WriteOutput(STD_OUTPUT_HANDLE, line);
}
