#pragma once

#include "snmpv3/UsmCredentials.h"

// The SNMP settings beside "StatusCommunity", under the same settings key and policy key (a
// policy wins; a bad policy value falls back to the setting), read again every cycle.
constexpr wchar_t SNMP_VERSION_VALUE[] = L"SnmpVersion";  // REG_DWORD: 1 (default) or 3
constexpr wchar_t SNMP_USER_VALUE[] = L"SnmpUser";
constexpr wchar_t SNMP_SECURITY_LEVEL_VALUE[] = L"SnmpSecurityLevel";
constexpr wchar_t SNMP_AUTH_PROTOCOL_VALUE[] = L"SnmpAuthProtocol";
constexpr wchar_t SNMP_AUTH_PASSPHRASE_VALUE[] = L"SnmpAuthPassphrase";
constexpr wchar_t SNMP_PRIV_PROTOCOL_VALUE[] = L"SnmpPrivProtocol";
constexpr wchar_t SNMP_PRIV_PASSPHRASE_VALUE[] = L"SnmpPrivPassphrase";
constexpr wchar_t SNMP_CONTEXT_VALUE[] = L"SnmpContext";

constexpr size_t SNMP_PASSPHRASE_MAX_CHARACTERS = 128;

// Which v3 setting made the v3 settings unusable: missing where it is needed, or present and
// not acceptable (the value is never named, a passphrase least of all).
enum class SnmpSettingProblem {
    None,
    User,            // missing, or not 1 to 32 bytes of UTF-8 without control characters
    SecurityLevel,   // not authPriv or authNoPriv
    AuthProtocol,    // not MD5, SHA, SHA-1, SHA-256, SHA-384 or SHA-512
    AuthPassphrase,  // missing, fewer than 8 or more than 128 characters
    PrivProtocol,    // not AES or AES-128 (with authPriv)
    PrivPassphrase,  // as the auth passphrase (with authPriv)
    Context,         // more than 32 bytes of UTF-8 or control characters
};

struct SnmpProtocolSettings {
    int version = 1;
    UsmCredentials credentials;
    SnmpSettingProblem problem = SnmpSettingProblem::None;

    // Version 3 with every v3 setting usable. Version 3 with a problem asks the printers
    // nothing: it never falls back to version 1 and the community the admin meant to retire.
    bool UsableVersion3() const { return version == 3 && problem == SnmpSettingProblem::None; }
};

// Reads the settings as they are now. With version 1 the v3 settings are not read.
void ReadSnmpProtocolSettings(SnmpProtocolSettings& settings);

// The checks and conversions of the settings for a name and a passphrase given elsewhere (the
// probe's options): false, with nothing taken, for a text the setting would refuse.
bool TakeSnmpName(const wchar_t* text, std::uint8_t (&name)[USM_NAME_MAX], size_t& size);
bool TakeSnmpPassphrase(const wchar_t* text, std::uint8_t (&passphrase)[USM_PASSPHRASE_MAX],
                        size_t& size);

// The setting's name for the "not usable, reason" report ("SnmpAuthPassphrase").
const wchar_t* SnmpSettingName(SnmpSettingProblem problem);
