#pragma once

#include <cstddef>
#include <cwchar>

// The one bounded copy of the system: a longer source is cut to capacity less one unit and
// the result is always terminated. A null source gives the empty text.
inline void BoundedCopy(wchar_t* dest, size_t capacity, const wchar_t* source)
{
    if (capacity == 0) {
        return;
    }
    size_t n = 0;
    if (source != nullptr) {
        while (n + 1 < capacity && source[n] != L'\0') {
            dest[n] = source[n];
            ++n;
        }
    }
    dest[n] = L'\0';
}

template <size_t N>
inline void BoundedCopy(wchar_t (&dest)[N], const wchar_t* source)
{
    BoundedCopy(dest, N, source);
}

// The bounded copy for text from outside (printers, the spooler) on its way into a line-based
// file or output: control characters are dropped, so the text can never start a line of its
// own. A null source gives the empty text.
inline void BoundedCopyPrintable(wchar_t* dest, size_t capacity, const wchar_t* source)
{
    if (capacity == 0) {
        return;
    }
    size_t n = 0;
    for (; source != nullptr && *source != L'\0' && n + 1 < capacity; ++source) {
        if (*source >= 0x20) {
            dest[n++] = *source;
        }
    }
    dest[n] = L'\0';
}

template <size_t N>
inline void BoundedCopyPrintable(wchar_t (&dest)[N], const wchar_t* source)
{
    BoundedCopyPrintable(dest, N, source);
}

// Appends source to the text in dest, cut so that the whole stays within capacity less one.
inline void BoundedAppend(wchar_t* dest, size_t capacity, const wchar_t* source)
{
    size_t used = wcsnlen(dest, capacity);
    if (used < capacity) {
        BoundedCopy(dest + used, capacity - used, source);
    }
}

template <size_t N>
inline void BoundedAppend(wchar_t (&dest)[N], const wchar_t* source)
{
    BoundedAppend(dest, N, source);
}
