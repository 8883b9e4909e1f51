#include "product/ProductSetting.h"

#include <memory>
#include <new>

#include "framework/BoundedCopy.h"
#include "framework/Handles.h"
#include "product/SettingsKey.h"

namespace {

// The value's text from one key into `raw` (capacity + 1 units, zeroed), checked; false
// when it is not a usable setting.
bool ReadCheckedTextVia(HKEY root, const wchar_t* keyPath, const wchar_t* valueName,
                        SettingCheck check, wchar_t* text, size_t capacity,
                        const std::unique_ptr<wchar_t[]>& raw)
{
    RegKey key;
    if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE, key.Receive()) != ERROR_SUCCESS) {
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

bool ReadCheckedText(HKEY root, const wchar_t* keyPath, const wchar_t* valueName,
                     SettingCheck check, wchar_t* text, size_t capacity)
{
    // Zeroed one unit past the bytes offered, so any value read is terminated.
    std::unique_ptr<wchar_t[]> raw(new (std::nothrow) wchar_t[capacity + 1]());
    if (!raw) {
        return false;
    }
    const bool read = ReadCheckedTextVia(root, keyPath, valueName, check, text, capacity, raw);
    // Some settings are passphrases: their text does not stay behind in freed memory.
    SecureZeroMemory(raw.get(), (capacity + 1) * sizeof(wchar_t));
    return read;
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
