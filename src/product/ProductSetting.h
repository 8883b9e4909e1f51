#pragma once

#include <windows.h>

// Whether a setting's text is one the programs can use; a text it refuses counts as unset.
using SettingCheck = bool (*)(const wchar_t* text);

// A text setting of the product (REG_SZ, or REG_EXPAND_SZ with its environment variables
// expanded) under the settings key. A value that is missing, empty, of another type, longer
// than capacity less one unit, or refused by check counts as unset: then false, and text is
// the empty text.
bool ReadProductSetting(const wchar_t* valueName, SettingCheck check, wchar_t* text,
                        size_t capacity);
