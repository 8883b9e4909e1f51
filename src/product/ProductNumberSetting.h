#pragma once

#include <windows.h>

// Whether a number setting's value is one the programs can use; a refused value counts as unset.
using NumberSettingCheck = bool (*)(DWORD value);

// A number setting of the product (REG_DWORD): the machine's policy, else the user's, else the
// value of the same name under the settings key. A value that is missing, of another type or
// refused by check counts as unset and the next place is read; false when none is usable.
bool ReadProductNumberSetting(const wchar_t* valueName, NumberSettingCheck check, DWORD& value);
