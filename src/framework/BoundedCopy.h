#pragma once

#include <cstddef>
#include <cwchar>

// Every cut of text ends on a whole character: a character outside the Basic Multilingual
// Plane (an emoji, a rare CJK ideograph) is a pair of UTF-16 units, and a cut between the two
// would leave half of it, which shows as a box or a question mark and is no valid text. A
// combining mark is a character of its own, so a cut after its base is whole text (the base
// shows without its mark); only pairs are held together.

inline bool IsHighSurrogateUnit(wchar_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// The length of text cut after its first `length` units, on a whole character: a first half
// of a pair at the cut lost its other half and goes too.
inline size_t CutOnWholeCharacter(const wchar_t* text, size_t length)
{
    return length > 0 && IsHighSurrogateUnit(text[length - 1]) ? length - 1 : length;
}

// How many of the first `length` units of text fit into `room` units on whole characters.
inline size_t WholeCharacterLength(const wchar_t* text, size_t length, size_t room)
{
    return length <= room ? length : CutOnWholeCharacter(text, room);
}

// Ends text that a platform call has cut to `length` units (the rest already gone) on a
// whole character.
inline void EndOnWholeCharacter(wchar_t* text, size_t length)
{
    text[CutOnWholeCharacter(text, length)] = L'\0';
}

// The one bounded copy of the system: a longer source is cut to capacity less one unit (less
// one more where the cut would split a pair) and the result is always terminated. A null
// source gives the empty text.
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
        if (source[n] != L'\0') {
            n = CutOnWholeCharacter(dest, n);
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
// own. Cut on whole characters as BoundedCopy. A null source gives the empty text.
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
    if (source != nullptr && *source != L'\0') {
        n = CutOnWholeCharacter(dest, n);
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
