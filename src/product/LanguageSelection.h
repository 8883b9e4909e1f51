#pragma once

#include <windows.h>

constexpr int LANGUAGE_NAME_CAPACITY = 64;
constexpr int MODULE_PATH_CAPACITY = 260;

// The system's default language; GetSystemDefaultLangID unless a test plays another system.
using DefaultLanguageFn = LANGID(WINAPI*)();
extern DefaultLanguageFn g_pfnSystemDefaultLanguage;

// True for the names that the "Language" setting knows: the modules' languages and those of
// the system languages ("Japanese", "Swedish", "Norwegian"), exactly as written.
bool IsKnownLanguageName(const wchar_t* name);

// The "Language" policy when it names a known language; else the "Language" setting under the
// product's settings key, cut to 63 characters; the empty text when the key or value is
// missing, unreadable or larger than 256 bytes.
void ReadLanguageSetting(wchar_t (&language)[LANGUAGE_NAME_CAPACITY]);

// The full path of the module file of that name in this program's folder.
void ComposeModulePath(const wchar_t* moduleFile, wchar_t (&path)[MODULE_PATH_CAPACITY]);

// Full path of the language resource module to load: the executable's folder followed by the
// module of the setting or, without one, of the system language. Some path is always given;
// whether the file exists is found out by the loader.
void GetLanguageModulePath(wchar_t (&path)[MODULE_PATH_CAPACITY]);

// The monitor's language for the programs it starts: the status windows speak the language of
// the monitor that opened them, also after the "Language" setting or policy has changed while
// the monitor runs. The monitor names its module file in this environment variable, which the
// programs it starts inherit.
constexpr wchar_t MONITOR_LANGUAGE_VARIABLE[] = L"VQ7100_MONITOR_LANGUAGE_MODULE";

// Names the module that this process loaded (its full path) to the programs it starts.
void ShareLanguageModule(const wchar_t* modulePath);

// The module that the monitor which started this program uses, in this program's folder, when
// it named one of the product's modules; else the module of the setting, as
// GetLanguageModulePath chooses it.
void GetSharedLanguageModulePath(wchar_t (&path)[MODULE_PATH_CAPACITY]);
