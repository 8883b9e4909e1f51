#include "product/LanguageModule.h"

#include <cwchar>

#include "framework/BoundedCopy.h"

HMODULE g_hLanguageModule = nullptr;

void LoadModuleString(UINT id, wchar_t* out, int capacity)
{
    if (capacity <= 0) {
        return;
    }
    out[0] = L'\0';
    if (g_hLanguageModule == nullptr) {
        return;
    }
    // The string in the module itself (not terminated there), so that a cut is made here,
    // on a whole character.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(g_hLanguageModule, id, reinterpret_cast<wchar_t*>(&text), 0);
    if (length > 0 && text != nullptr) {
        const size_t kept = WholeCharacterLength(text, static_cast<size_t>(length),
                                                 static_cast<size_t>(capacity) - 1);
        wmemcpy(out, text, kept);
        out[kept] = L'\0';
    }
}
