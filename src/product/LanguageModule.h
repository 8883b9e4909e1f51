#pragma once

#include <windows.h>

// The loaded language resource module: the one source of every user-visible resource.
// Set once during start-up; unloaded by the monitor window when its modal run has ended.
extern HMODULE g_hLanguageModule;

// Loads string `id` of the language module into out (cut to capacity less one unit,
// on a whole character).
// A string the module does not have gives the empty text.
void LoadModuleString(UINT id, wchar_t* out, int capacity);
