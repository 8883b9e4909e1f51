#include "product/LanguageModule.h"

HMODULE g_hLanguageModule = nullptr;

void LoadModuleString(UINT id, wchar_t* out, int capacity)
{
    if (capacity <= 0) {
        return;
    }
    out[0] = L'\0';
    if (g_hLanguageModule != nullptr) {
        LoadStringW(g_hLanguageModule, id, out, capacity);
    }
}
