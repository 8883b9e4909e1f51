#include "metrics/Utf8Text.h"

#include <cwchar>

void ToUtf8(const wchar_t* text, char* out, size_t capacity)
{
    if (capacity == 0) {
        return;
    }
    out[0] = '\0';
    int units = static_cast<int>(wcslen(text));
    // Fewer units until the text fits, never ending between the two units of a pair.
    while (units > 0) {
        const int written = WideCharToMultiByte(CP_UTF8, 0, text, units, out,
                                                static_cast<int>(capacity - 1), nullptr, nullptr);
        if (written > 0) {
            out[written] = '\0';
            return;
        }
        --units;
        if (units > 0 && IS_HIGH_SURROGATE(text[units - 1])) {
            --units;
        }
    }
}
