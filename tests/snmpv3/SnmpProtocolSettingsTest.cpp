/*
 * Checks how SNMP settings in the registry become a protocol version, credentials and a named
 * problem. Each test starts from a usable version 3 set written by SetUp, changes the few values
 * it is about, and reads everything again through Read. The tests share real registry values, so
 * what one case writes must be removed or overwritten before the next. Policies are tried last, on
 * top of the ordinary settings.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "fixtures/PolicyValue.h"
#include "fixtures/RegistryValue.h"
#include "snmpv3/SnmpProtocolSettings.h"

namespace {

// The credentials are byte arrays with a separate size, so the text is built from that size and
// not up to a terminating zero; a size of 0 gives an empty string.
std::string Field(const std::uint8_t* bytes, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

// The v3 settings in the real settings key of the Wine prefix, all removed after each test;
// SetUp writes a complete, usable set.
class SnmpSettings : public ::testing::Test {
protected:
    // Writes only the values that have no default. Level, both protocols and the context stay
    // unset, which lets a test see their defaults. The table of bad settings also calls this again
    // before each case.
    void SetUp() override
    {
        ASSERT_TRUE(Number(version, 3));
        ASSERT_TRUE(user.SetText(L"printer-user"));
        ASSERT_TRUE(authPassphrase.SetText(L"auth-passphrase"));
        ASSERT_TRUE(privPassphrase.SetText(L"priv-passphrase"));
    }

    // Writes a real REG_DWORD, the type that the version needs: the last test shows that the text
    // "3" is not taken as a version.
    static bool Number(RegistryValue& value, DWORD number)
    {
        return value.SetRaw(REG_DWORD, &number, sizeof number);
    }

    // Starts from a fresh object each time, so nothing from an earlier read can hide a value that
    // the present one did not fill in.
    SnmpProtocolSettings Read()
    {
        SnmpProtocolSettings settings;
        ReadSnmpProtocolSettings(settings);
        return settings;
    }

public:
    // Named by the tables of cases through pointers to members.
    RegistryValue version{SNMP_VERSION_VALUE};
    RegistryValue user{SNMP_USER_VALUE};
    RegistryValue level{SNMP_SECURITY_LEVEL_VALUE};
    RegistryValue auth{SNMP_AUTH_PROTOCOL_VALUE};
    RegistryValue authPassphrase{SNMP_AUTH_PASSPHRASE_VALUE};
    RegistryValue priv{SNMP_PRIV_PROTOCOL_VALUE};
    RegistryValue privPassphrase{SNMP_PRIV_PASSPHRASE_VALUE};
    RegistryValue context{SNMP_CONTEXT_VALUE};
};

// User and passphrases are still in the registry here, so the empty passphrase shows that they are
// not even read under version 1.
TEST_F(SnmpSettings, WithoutAVersionTheProductStaysOnVersion1)
{
    version.Remove();
    const SnmpProtocolSettings settings = Read();
    EXPECT_EQ(1, settings.version);
    EXPECT_FALSE(settings.UsableVersion3());
    EXPECT_EQ(0u, settings.credentials.authPassphraseSize) << "version 1 reads no passphrase";
}

// Level and authentication protocol were not written, so AuthPriv and Sha256 are the defaults; an
// unset context is valid and comes out empty.
TEST_F(SnmpSettings, CompleteSettingsGiveTheCredentialsWithTheirDefaults)
{
    const SnmpProtocolSettings settings = Read();
    ASSERT_TRUE(settings.UsableVersion3());
    const UsmCredentials& c = settings.credentials;
    EXPECT_EQ("printer-user", Field(c.user, c.userSize));
    EXPECT_EQ("auth-passphrase", Field(c.authPassphrase, c.authPassphraseSize));
    EXPECT_EQ("priv-passphrase", Field(c.privPassphrase, c.privPassphraseSize));
    EXPECT_EQ(UsmSecurityLevel::AuthPriv, c.level);
    EXPECT_EQ(UsmAuthProtocol::Sha256, c.auth);
    EXPECT_EQ(0u, c.contextSize);
}

// Besides mixed case, the table fixes the accepted spellings: "Sha" and "SHA-1" both mean Sha1,
// and "AES" and "AES-128" are both usable.
TEST_F(SnmpSettings, NamesAreTakenWithoutRegardToCase)
{
    const struct {
        const wchar_t* level;
        const wchar_t* auth;
        const wchar_t* priv;
        UsmSecurityLevel expectedLevel;
        UsmAuthProtocol expectedAuth;
    } cases[] = {
        {L"AUTHPRIV", L"sha-512", L"aes", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha512},
        {L"authnopriv", L"Sha", L"AES-128", UsmSecurityLevel::AuthNoPriv, UsmAuthProtocol::Sha1},
        {L"authPriv", L"SHA-1", L"Aes", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha1},
        {L"authPriv", L"md5", L"AES", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Md5},
        {L"authPriv", L"SHA-384", L"AES", UsmSecurityLevel::AuthPriv, UsmAuthProtocol::Sha384},
    };
    // Each case writes all three names, so nothing is left over from the case before.
    for (const auto& c : cases) {
        ASSERT_TRUE(level.SetText(c.level));
        ASSERT_TRUE(auth.SetText(c.auth));
        ASSERT_TRUE(priv.SetText(c.priv));
        const SnmpProtocolSettings settings = Read();
        ASSERT_TRUE(settings.UsableVersion3()) << c.auth;
        EXPECT_EQ(c.expectedLevel, settings.credentials.level) << c.level;
        EXPECT_EQ(c.expectedAuth, settings.credentials.auth) << c.auth;
    }
}

// Each row spoils one value of a complete set and expects exactly that value to be named as the
// problem. The rows that expect None hold names of the greatest allowed length, so both sides of
// the limit are covered.
TEST_F(SnmpSettings, AMissingOrBadSettingMakesVersion3UnusableAndNamesIt)
{
    const std::wstring tooLong(SNMP_PASSPHRASE_MAX_CHARACTERS + 1, L'p');
    const std::wstring longestName(USM_NAME_MAX, L'n');
    const std::wstring tooLongName(USM_NAME_MAX + 1, L'n');
    // The limit counts UTF-8 bytes, not characters. With a limit of 32, this makes 17 characters,
    // which would pass as a count, but 34 bytes, which do not.
    const std::wstring tooLongInUtf8(USM_NAME_MAX / 2 + 1, L'\u00fc');  // two bytes each
    const struct {
        // A pointer to a member lets one loop change a different registry value in each row; it is
        // bound to the running test's object below.
        RegistryValue SnmpSettings::*value;
        const wchar_t* text;  // null: removed
        SnmpSettingProblem problem;
    } cases[] = {
        {&SnmpSettings::user, nullptr, SnmpSettingProblem::User},
        {&SnmpSettings::user, tooLongName.c_str(), SnmpSettingProblem::User},
        {&SnmpSettings::user, tooLongInUtf8.c_str(), SnmpSettingProblem::User},
        {&SnmpSettings::user, L"tab\there", SnmpSettingProblem::User},
        {&SnmpSettings::level, L"noAuthNoPriv", SnmpSettingProblem::SecurityLevel},
        {&SnmpSettings::auth, L"SHA-224", SnmpSettingProblem::AuthProtocol},
        {&SnmpSettings::auth, L"SHA256", SnmpSettingProblem::AuthProtocol},
        {&SnmpSettings::authPassphrase, nullptr, SnmpSettingProblem::AuthPassphrase},
        {&SnmpSettings::authPassphrase, L"seven77", SnmpSettingProblem::AuthPassphrase},
        {&SnmpSettings::authPassphrase, tooLong.c_str(), SnmpSettingProblem::AuthPassphrase},
        {&SnmpSettings::priv, L"DES", SnmpSettingProblem::PrivProtocol},
        {&SnmpSettings::privPassphrase, nullptr, SnmpSettingProblem::PrivPassphrase},
        {&SnmpSettings::privPassphrase, L"short", SnmpSettingProblem::PrivPassphrase},
        {&SnmpSettings::user, longestName.c_str(), SnmpSettingProblem::None},
        {&SnmpSettings::context, longestName.c_str(), SnmpSettingProblem::None},
        {&SnmpSettings::context, tooLongName.c_str(), SnmpSettingProblem::Context},
    };
    for (const auto& c : cases) {
        // Puts back the user, the passphrases and the version, since the previous case removed the
        // value it had changed.
        SetUp();
        RegistryValue& value = this->*c.value;
        if (c.text == nullptr) {
            value.Remove();
        } else {
            ASSERT_TRUE(value.SetText(c.text));
        }
        const SnmpProtocolSettings settings = Read();
        EXPECT_EQ(3, settings.version) << "never back to version 1";
        EXPECT_EQ(c.problem, settings.problem) << (c.text ? "" : "(removed)");
        EXPECT_EQ(c.problem == SnmpSettingProblem::None, settings.UsableVersion3());
        // SetUp does not write level, protocols or context, so a bad one left here would spoil the
        // following cases as well.
        value.Remove();
    }
}

// "DES" and a missing privacy passphrase are each refused in the table above, where the level
// defaults to authPriv. Under authNoPriv neither is a problem, and the passphrase size stays 0.
TEST_F(SnmpSettings, WithoutPrivacyThePrivSettingsAreNotNeeded)
{
    ASSERT_TRUE(level.SetText(L"authNoPriv"));
    privPassphrase.Remove();
    ASSERT_TRUE(priv.SetText(L"DES"));
    const SnmpProtocolSettings settings = Read();
    EXPECT_TRUE(settings.UsableVersion3());
    EXPECT_EQ(0u, settings.credentials.privPassphraseSize);
}

TEST_F(SnmpSettings, PassphrasesOfAnyScriptAreTakenAsUtf8)
{
    // Twelve characters that become 17 bytes: two for the first letter, three for each of the two
    // Chinese characters, and one for each of the nine others.
    ASSERT_TRUE(authPassphrase.SetText(L"\u00fcber-\u5bc6\u7801-pass"));
    const SnmpProtocolSettings settings = Read();
    ASSERT_TRUE(settings.UsableVersion3());
    // The literal is split after \xbc because the "be" that follows would be read as more digits
    // of the hexadecimal escape.
    EXPECT_EQ("\xc3\xbc" "ber-\xe5\xaf\x86\xe7\xa0\x81-pass",
              Field(settings.credentials.authPassphrase, settings.credentials.authPassphraseSize));
}

TEST_F(SnmpSettings, APolicyWinsAndABadPolicyFallsBackToTheSetting)
{
    PolicyValue versionPolicy(HKEY_LOCAL_MACHINE, SNMP_VERSION_VALUE);
    PolicyValue passphrasePolicy(HKEY_CURRENT_USER, SNMP_AUTH_PASSPHRASE_VALUE);
    // The ordinary setting says 1, so a usable version 3 below can come only from the policy. The
    // two policies lie in different registry roots, so both roots are covered.
    ASSERT_TRUE(Number(version, 1));
    ASSERT_TRUE(versionPolicy.SetNumber(3));
    ASSERT_TRUE(passphrasePolicy.SetText(L"policy-passphrase"));
    SnmpProtocolSettings settings = Read();
    EXPECT_TRUE(settings.UsableVersion3());
    EXPECT_EQ("policy-passphrase", Field(settings.credentials.authPassphrase,
                                         settings.credentials.authPassphraseSize));

    // Now both policies hold bad values and the ordinary settings good ones. Each value falls back
    // by itself: version 3 and "auth-passphrase" come from the settings.
    ASSERT_TRUE(versionPolicy.SetNumber(2));
    ASSERT_TRUE(Number(version, 3));
    ASSERT_TRUE(passphrasePolicy.SetText(L"short"));
    settings = Read();
    EXPECT_TRUE(settings.UsableVersion3()) << "version 2 of the policy is refused";
    EXPECT_EQ("auth-passphrase", Field(settings.credentials.authPassphrase,
                                       settings.credentials.authPassphraseSize));

    // With the policy gone, the ordinary setting alone decides, and it now holds text instead of a
    // number.
    versionPolicy.Remove();
    ASSERT_TRUE(version.SetText(L"3"));
    EXPECT_EQ(1, Read().version) << "a version that is not a number counts as unset";
}

}  // namespace
