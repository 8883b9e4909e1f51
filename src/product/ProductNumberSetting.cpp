/*
 * Tries up to three registry places in order and stops at the first that holds a usable number; a
 * place whose key, value, type or check fails is passed over.
 */
#include "product/ProductNumberSetting.h"

#include "framework/Handles.h"
#include "product/SettingsKey.h"

namespace {

bool ReadCheckedNumber(HKEY root, const wchar_t* keyPath, const wchar_t* valueName,
                       NumberSettingCheck check, DWORD& value)
{
    RegKey key;
    if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS) {
        return false;
    }
    DWORD type = 0;
    DWORD number = 0;
    DWORD bytes = sizeof number;
    // The type and size are tested before check runs, so check sees only a complete REG_DWORD.
    if (RegQueryValueExW(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&number),
                         &bytes) != ERROR_SUCCESS ||
        type != REG_DWORD || bytes != sizeof number || (check != nullptr && !check(number))) {
        return false;
    }
    // Written only on success, so the caller's value stays unchanged when every place fails.
    value = number;
    return true;
}

}  // namespace

bool ReadProductNumberSetting(const wchar_t* valueName, NumberSettingCheck check, DWORD& value)
{
    // A machine policy wins over a user's, and both over the setting.
    return ReadCheckedNumber(HKEY_LOCAL_MACHINE, POLICY_KEY_PATH, valueName, check, value) ||
           ReadCheckedNumber(HKEY_CURRENT_USER, POLICY_KEY_PATH, valueName, check, value) ||
           ReadCheckedNumber(HKEY_LOCAL_MACHINE, SETTINGS_KEY_PATH, valueName, check, value);
}
