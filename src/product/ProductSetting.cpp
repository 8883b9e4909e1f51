#include "product/ProductSetting.h"

#include <memory>
#include <new>

#include "framework/BoundedCopy.h"
#include "framework/Handles.h"
#include "product/SettingsKey.h"

namespace {

// The value's text from one key, checked; false when it is not a usable setting.
bool ReadCheckedText(HKEY root, const wchar_t* keyPath, const wchar_t* valueName,
                     SettingCheck check, wchar_t* text, size_t capacity)
{
    RegKey key;
    if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS) {
        return false;
    }
    // Zeroed one unit past the bytes offered, so any value read is terminated.
    std::unique_ptr<wchar_t[]> raw(new (std::nothrow) wchar_t[capacity + 1]());
    if (!raw) {
        return false;
    }
    DWORD type = 0;
    DWORD bytes = static_cast<DWORD>(capacity * sizeof(wchar_t));
    if (RegQueryValueExW(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(raw.get()),
                         &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return false;
    }
    // A text that fills the whole buffer has no room for its terminator: too long.
    const size_t units = bytes / sizeof(wchar_t);
    if (units >= capacity && raw[capacity - 1] != L'\0') {
        return false;
    }
    if (type == REG_EXPAND_SZ) {
        const DWORD needed = ExpandEnvironmentStringsW(raw.get(), text, static_cast<DWORD>(capacity));
        if (needed == 0 || needed > capacity) {
            return false;
        }
    } else {
        BoundedCopy(text, capacity, raw.get());
    }
    return text[0] != L'\0' && (check == nullptr || check(text));
}

bool ReadCheckedNumber(HKEY root, const wchar_t* keyPath, const wchar_t* valueName,
                       DWORD maximum, DWORD& value)
{
    RegKey key;
    if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS) {
        return false;
    }
    DWORD number = 0;
    DWORD type = 0;
    DWORD bytes = sizeof number;
    if (RegQueryValueExW(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&number),
                         &bytes) != ERROR_SUCCESS ||
        type != REG_DWORD || bytes != sizeof number || number > maximum) {
        return false;
    }
    value = number;
    return true;
}

}  // namespace

bool ReadPolicySetting(const wchar_t* valueName, SettingCheck check, wchar_t* text,
                       size_t capacity)
{
    if (capacity == 0) {
        return false;
    }
    // A machine policy wins over a user's, as Group Policy has it.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        if (ReadCheckedText(root, POLICY_KEY_PATH, valueName, check, text, capacity)) {
            return true;
        }
    }
    text[0] = L'\0';
    return false;
}

bool ReadProductSetting(const wchar_t* valueName, SettingCheck check, wchar_t* text,
                        size_t capacity)
{
    if (ReadPolicySetting(valueName, check, text, capacity)) {
        return true;
    }
    if (capacity != 0 &&
        ReadCheckedText(HKEY_LOCAL_MACHINE, SETTINGS_KEY_PATH, valueName, check, text, capacity)) {
        return true;
    }
    if (capacity != 0) {
        text[0] = L'\0';
    }
    return false;
}

bool ReadProductNumber(const wchar_t* valueName, DWORD maximum, DWORD& value)
{
    value = 0;
    const struct {
        HKEY root;
        const wchar_t* path;
    } sources[] = {{HKEY_LOCAL_MACHINE, POLICY_KEY_PATH},
                   {HKEY_CURRENT_USER, POLICY_KEY_PATH},
                   {HKEY_LOCAL_MACHINE, SETTINGS_KEY_PATH}};
    for (const auto& source : sources) {
        if (ReadCheckedNumber(source.root, source.path, valueName, maximum, value)) {
            return true;
        }
    }
    return false;
}
