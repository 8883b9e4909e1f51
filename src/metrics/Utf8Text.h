#pragma once

#include <windows.h>

// Text in UTF-8 for the metrics, from the system's UTF-16: room for every UTF-16 unit of a
// source of `units` units (a unit takes at most three bytes; a pair, four for two units).
constexpr size_t Utf8Capacity(size_t units)
{
    return units * 3 + 1;
}

// Converts text into out, always terminated. A text that does not fit is cut at a character
// boundary; an unpaired surrogate becomes U+FFFD, so the result is always valid UTF-8.
void ToUtf8(const wchar_t* text, char* out, size_t capacity);
