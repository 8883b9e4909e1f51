#pragma once

#include <windows.h>

// Whether a setting's text is one the programs can use; a text it refuses counts as unset.
using SettingCheck = bool (*)(const wchar_t* text);

// A text value (REG_SZ, or REG_EXPAND_SZ with its environment variables expanded) of the
// policy key: the machine's policy, else the user's. A value that is missing, empty, of
// another type, longer than capacity less one unit, or refused by check counts as unset: then
// false, and text is the empty text.
bool ReadPolicySetting(const wchar_t* valueName, SettingCheck check, wchar_t* text,
                       size_t capacity);

// A text setting of the product: its policy (ReadPolicySetting), else the value of the same
// name under the settings key, read by the same rules.
bool ReadProductSetting(const wchar_t* valueName, SettingCheck check, wchar_t* text,
                        size_t capacity);
