/*
 * Settles the community in layers: the built-in default is written first, then a policy or,
 * failing that, a registry value replaces it. Both pass through CopyCommunityText, so a refused or
 * unreadable value leaves the default standing.
 */
#include "network/StatusCommunitySetting.h"

#include <cstring>
#include <cwchar>

#include "framework/Handles.h"
#include "product/ProductSetting.h"
#include "product/SettingsKey.h"

namespace {

bool IsAcceptableCommunity(const wchar_t* text)
{
    // Scratch copy, dropped on return; only the verdict counts.
    char community[STATUS_COMMUNITY_CAPACITY];
    return CopyCommunityText(text, wcslen(text), community);
}

}  // namespace

bool CopyCommunityText(const wchar_t* text, size_t units,
                       char (&community)[STATUS_COMMUNITY_CAPACITY])
{
    if (text == nullptr || units == 0 || units > STATUS_COMMUNITY_MAX) {
        return false;
    }
    // The whole text is checked before the first write, so a bad last character cannot leave a
    // half-overwritten community.
    for (size_t i = 0; i < units; ++i) {
        if (text[i] < 0x20 || text[i] > 0x7E) {
            return false;
        }
    }
    for (size_t i = 0; i < units; ++i) {
        community[i] = static_cast<char>(text[i]);
    }
    community[units] = '\0';
    return true;
}

void ReadStatusCommunitySetting(char (&community)[STATUS_COMMUNITY_CAPACITY])
{
    std::memcpy(community, DEFAULT_STATUS_COMMUNITY, sizeof DEFAULT_STATUS_COMMUNITY);

    wchar_t policy[STATUS_COMMUNITY_CAPACITY] = {};
    if (ReadPolicySetting(STATUS_COMMUNITY_VALUE, &IsAcceptableCommunity, policy,
                          STATUS_COMMUNITY_CAPACITY)) {
        CopyCommunityText(policy, wcslen(policy), community);
        return;
    }

    RegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SETTINGS_KEY_PATH, 0, KEY_QUERY_VALUE,
                      key.Receive()) != ERROR_SUCCESS) {
        return;
    }
    // Room for the longest acceptable text and its terminator; a longer value does not fit
    // and is refused by the query itself.
    wchar_t text[STATUS_COMMUNITY_CAPACITY] = {};
    DWORD type = 0;
    // In bytes, not units: 91 units make 182. The query replaces it with the size stored.
    DWORD bytes = sizeof text;
    if (RegQueryValueExW(key.Get(), STATUS_COMMUNITY_VALUE, nullptr, &type,
                         reinterpret_cast<BYTE*>(text), &bytes) != ERROR_SUCCESS ||
        type != REG_SZ || bytes % sizeof(wchar_t) != 0) {
        return;
    }
    // The stored data usually carries its terminator, but need not.
    size_t units = bytes / sizeof(wchar_t);
    // "zazevu" stored with its terminator is 14 bytes, 7 units, trimmed to 6; an untrimmed NUL
    // would fail the 0x20 check.
    if (units > 0 && text[units - 1] == L'\0') {
        --units;
    }
    // The result can be ignored: on false the default stays.
    CopyCommunityText(text, units, community);
}
