/*
 * Reads the SNMP version and, for version 3, the USM credentials, storing texts as UTF-8 bytes
 * with a separate size. ReadSnmpProtocolSettings resets the result, reads the version and hands
 * over to ReadVersion3, which stops at the first unusable setting and records it in problem.
 * ReadText tells missing from refused values, and ReadInto and ReadChoice decide what that means
 * for their setting. The two Take functions apply the same checks to text from elsewhere.
 */
#include "snmpv3/SnmpProtocolSettings.h"

#include <cstring>
#include <cwchar>

#include "product/ProductNumberSetting.h"
#include "product/ProductSetting.h"
#include "snmpv3/SecretWipe.h"
#include "snmpv3/UsmProtocolNames.h"

namespace {

// Room for the longest passphrase; a longer value does not fit and counts as refused.
constexpr size_t TEXT_CAPACITY = SNMP_PASSPHRASE_MAX_CHARACTERS + 1;
// Room to tell a refused value from a missing one.
constexpr size_t PRESENCE_CAPACITY = 1024;

// Missing may fall back to a default or an empty value, while Refused makes the v3 settings
// unusable.
enum class TextSetting { Usable, Missing, Refused };

// The UTF-8 size of a text without its terminator; -1 for text that is not valid UTF-16.
int Utf8Size(const wchar_t* text)
{
    // The count includes the terminator and is 0 on failure: "é" gives 3 - 1 = 2, an unpaired
    // surrogate 0 - 1 = -1.
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0,
                                          nullptr, nullptr);
    return bytes - 1;
}

bool HasControl(const wchar_t* text)
{
    for (; *text != L'\0'; ++text) {
        if (*text < 0x20 || *text == 0x7F) {
            return true;
        }
    }
    return false;
}

// The limit counts UTF-8 bytes, not characters. Empty text passes here; TakeSnmpName refuses it
// separately.
bool IsAcceptableName(const wchar_t* text)
{
    const int size = Utf8Size(text);
    return !HasControl(text) && size >= 0 && static_cast<size_t>(size) <= USM_NAME_MAX;
}

bool IsAcceptablePassphrase(const wchar_t* text)
{
    // wcslen counts UTF-16 units, each of which can take up to three UTF-8 bytes, so the character
    // limit alone does not bound the byte size.
    const size_t characters = wcslen(text);
    const int size = Utf8Size(text);
    return characters >= USM_PASSPHRASE_MIN && characters <= SNMP_PASSPHRASE_MAX_CHARACTERS &&
           size >= 0 && static_cast<size_t>(size) <= USM_PASSPHRASE_MAX;
}

bool IsSecurityLevel(const wchar_t* text)
{
    UsmSecurityLevel level;
    return ParseSecurityLevel(text, level);
}

bool IsAuthProtocol(const wchar_t* text)
{
    UsmAuthProtocol protocol;
    return ParseAuthProtocol(text, protocol);
}

bool IsVersion(DWORD value)
{
    return value == 1 || value == 3;
}

// A text setting that may be refused: a value that is there but not acceptable (in the policy
// and the setting alike) is told apart from a missing one.
TextSetting ReadText(const wchar_t* valueName, SettingCheck check, wchar_t (&text)[TEXT_CAPACITY])
{
    if (ReadProductSetting(valueName, check, text, TEXT_CAPACITY)) {
        return TextSetting::Usable;
    }
    wchar_t present[PRESENCE_CAPACITY];
    // This read has no check, so success means that a value exists and was turned down above. It
    // may be a mistyped passphrase, hence the wipe.
    const bool there = ReadProductSetting(valueName, nullptr, present, PRESENCE_CAPACITY);
    WipeSecret(present, sizeof present);
    return there ? TextSetting::Refused : TextSetting::Missing;
}

// The UTF-8 bytes of a text its check has accepted (and so bounded to `capacity`).
void TakeUtf8(const wchar_t* text, std::uint8_t* out, size_t capacity, size_t& size)
{
    char bytes[USM_PASSPHRASE_MAX + 1];
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, bytes,
                                            sizeof bytes, nullptr, nullptr);
    // written includes the terminator, which is not copied: "user" gives 5 and a size of 4. A
    // failed conversion gives 0 and so a size of 0.
    size = written > 1 && static_cast<size_t>(written - 1) <= capacity ? written - 1 : 0;
    std::memcpy(out, bytes, size);
    WipeSecret(bytes, sizeof bytes);
}

// One v3 text setting into `out`: false, with the problem set, when it is refused, or missing
// while `required`.
bool ReadInto(const wchar_t* valueName, SettingCheck check, bool required,
              SnmpSettingProblem problem, std::uint8_t* out, size_t capacity, size_t& size,
              SnmpSettingProblem& found)
{
    wchar_t text[TEXT_CAPACITY] = {};
    const TextSetting setting = ReadText(valueName, check, text);
    if (setting == TextSetting::Usable) {
        TakeUtf8(text, out, capacity, size);
    }
    // Wiped whatever the outcome, since the text may be a passphrase.
    WipeSecret(text, sizeof text);
    // A missing optional setting returns true and leaves out and size as the caller had them.
    if (setting == TextSetting::Refused || (setting == TextSetting::Missing && required)) {
        found = problem;
        return false;
    }
    return true;
}

// A v3 setting that names a choice: the default when missing, false when refused.
template <typename Parse>
bool ReadChoice(const wchar_t* valueName, SettingCheck check, SnmpSettingProblem problem,
                Parse parse, SnmpSettingProblem& found)
{
    wchar_t text[TEXT_CAPACITY] = {};
    const TextSetting setting = ReadText(valueName, check, text);
    if (setting == TextSetting::Refused) {
        found = problem;
        return false;
    }
    // A missing value skips parse, so the credential keeps its default.
    if (setting == TextSetting::Usable) {
        parse(text);
    }
    return true;
}

void ReadVersion3(SnmpProtocolSettings& settings)
{
    UsmCredentials& c = settings.credentials;
    SnmpSettingProblem& problem = settings.problem;
    // The && chain fixes which problem is reported: with a refused user and a missing auth
    // passphrase, only User is recorded and the rest is not read.
    const bool read =
        ReadInto(SNMP_USER_VALUE, &IsAcceptableName, true, SnmpSettingProblem::User, c.user,
                 USM_NAME_MAX, c.userSize, problem) &&
        ReadChoice(SNMP_SECURITY_LEVEL_VALUE, &IsSecurityLevel, SnmpSettingProblem::SecurityLevel,
                   [&c](const wchar_t* text) { ParseSecurityLevel(text, c.level); }, problem) &&
        ReadChoice(SNMP_AUTH_PROTOCOL_VALUE, &IsAuthProtocol, SnmpSettingProblem::AuthProtocol,
                   [&c](const wchar_t* text) { ParseAuthProtocol(text, c.auth); }, problem) &&
        ReadInto(SNMP_AUTH_PASSPHRASE_VALUE, &IsAcceptablePassphrase, true,
                 SnmpSettingProblem::AuthPassphrase, c.authPassphrase, USM_PASSPHRASE_MAX,
                 c.authPassphraseSize, problem) &&
        ReadInto(SNMP_CONTEXT_VALUE, &IsAcceptableName, false, SnmpSettingProblem::Context,
                 c.context, USM_NAME_MAX, c.contextSize, problem);
    // The level is known only now. For AuthNoPriv the privacy settings are not read, so an
    // unacceptable one does not count as a problem.
    if (!read || c.level != UsmSecurityLevel::AuthPriv) {
        return;
    }
    // The result is not needed, as problem already records a refusal. The protocol is only
    // checked, not stored, so the parse step is empty.
    ReadChoice(SNMP_PRIV_PROTOCOL_VALUE, &ParsePrivProtocol, SnmpSettingProblem::PrivProtocol,
               [](const wchar_t*) {}, problem) &&
        ReadInto(SNMP_PRIV_PASSPHRASE_VALUE, &IsAcceptablePassphrase, true,
                 SnmpSettingProblem::PrivPassphrase, c.privPassphrase, USM_PASSPHRASE_MAX,
                 c.privPassphraseSize, problem);
}

}  // namespace

void ReadSnmpProtocolSettings(SnmpProtocolSettings& settings)
{
    // Each read starts from the defaults, so neither an old problem nor a setting removed since
    // the last read lives on.
    settings = SnmpProtocolSettings{};
    DWORD version = 1;
    ReadProductNumberSetting(SNMP_VERSION_VALUE, &IsVersion, version);
    settings.version = static_cast<int>(version);
    if (settings.version == 3) {
        ReadVersion3(settings);
    }
}

const wchar_t* SnmpSettingName(SnmpSettingProblem problem)
{
    // Without a default case the compiler can warn when a new problem has no name here; the return
    // below serves values outside the enum.
    switch (problem) {
    case SnmpSettingProblem::None: return L"";
    case SnmpSettingProblem::User: return SNMP_USER_VALUE;
    case SnmpSettingProblem::SecurityLevel: return SNMP_SECURITY_LEVEL_VALUE;
    case SnmpSettingProblem::AuthProtocol: return SNMP_AUTH_PROTOCOL_VALUE;
    case SnmpSettingProblem::AuthPassphrase: return SNMP_AUTH_PASSPHRASE_VALUE;
    case SnmpSettingProblem::PrivProtocol: return SNMP_PRIV_PROTOCOL_VALUE;
    case SnmpSettingProblem::PrivPassphrase: return SNMP_PRIV_PASSPHRASE_VALUE;
    case SnmpSettingProblem::Context: return SNMP_CONTEXT_VALUE;
    }
    return L"";
}

bool TakeSnmpName(const wchar_t* text, std::uint8_t (&name)[USM_NAME_MAX], size_t& size)
{
    // The empty name passes the shared check and has to be refused here.
    if (!IsAcceptableName(text) || text[0] == L'\0') {
        return false;
    }
    TakeUtf8(text, name, USM_NAME_MAX, size);
    return size != 0;
}

bool TakeSnmpPassphrase(const wchar_t* text, std::uint8_t (&passphrase)[USM_PASSPHRASE_MAX],
                        size_t& size)
{
    if (!IsAcceptablePassphrase(text)) {
        return false;
    }
    // The array type fixes the room at USM_PASSPHRASE_MAX, the limit the check has just applied to
    // the UTF-8 size.
    TakeUtf8(text, passphrase, USM_PASSPHRASE_MAX, size);
    return size != 0;
}
