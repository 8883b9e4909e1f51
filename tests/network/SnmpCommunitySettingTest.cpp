/*
 * Checks which SNMP community the product takes from the registry: each test stores data through
 * the fixture, or leaves the value missing, and compares what the product then reads with the
 * expected text. Data that is refused shows up as the default "zazevu" or, in the policy test, as
 * the next source in the order machine policy, user policy, setting. Storing has to come before
 * reading, as the tests look at the result of one read at a time.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/MachineAndUserPolicy.h"
#include "fixtures/RegistryValue.h"
#include "network/NetworkExchangeOptions.h"
#include "network/StatusCommunitySetting.h"

namespace {

// Writes "StatusCommunity" into the real settings key of the Wine prefix.
class SnmpCommunitySetting : public ::testing::Test {
protected:
    void Write(DWORD type, const void* data, DWORD bytes)
    {
        // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper alone;
        // the calling test goes on.
        ASSERT_TRUE(value.SetRaw(type, data, bytes));
    }
    void WriteText(const std::wstring& text, DWORD type = REG_SZ)
    {
        // The size counts the terminator and goes by size(), so inner terminators are stored too:
        // "ab\0cd" gives (5 + 1) * 2 = 12 bytes.
        Write(type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    std::string Read()
    {
        char community[STATUS_COMMUNITY_CAPACITY];
        // The fill exposes a missing terminator: the text would come back with X characters behind
        // it, and strnlen still stops at the end of the array.
        std::memset(community, 'X', sizeof community);
        ReadStatusCommunitySetting(community);
        return std::string(community, strnlen(community, sizeof community));
    }

    RegistryValue value{STATUS_COMMUNITY_VALUE};
};

TEST_F(SnmpCommunitySetting, MissingValueGivesTheDefault)
{
    EXPECT_EQ("zazevu", Read());
}

TEST_F(SnmpCommunitySetting, AcceptablePrintableTextIsTaken)
{
    // '~' (0x7E) is the last printable ASCII character; the second text below begins with the
    // first one, the space.
    const std::wstring longest(STATUS_COMMUNITY_MAX, L'~');
    for (const std::wstring& text : {std::wstring(L"s"), std::wstring(L" Site 7: print!"), longest}) {
        WriteText(text);
        EXPECT_EQ(std::string(text.begin(), text.end()), Read());
    }
}

TEST_F(SnmpCommunitySetting, DataWithoutTerminatorIsTakenAsIs)
{
    Write(REG_SZ, L"abcd", 4 * sizeof(wchar_t));
    EXPECT_EQ("abcd", Read());
}

TEST_F(SnmpCommunitySetting, UnacceptableTextGivesTheDefault)
{
    const struct {
        const char* what;
        std::wstring text;
    } cases[] = {
        {"too long", std::wstring(STATUS_COMMUNITY_MAX + 1, L'a')},
        {"far too long", std::wstring(600, L'a')},
        {"empty", L""},
        {"tab", L"ab\tcd"},
        {"newline", L"abcd\n"},
        {"delete", L"ab\x7F"},
        {"non-ASCII", L"z\x00E4zevu"},
        {"inner terminator", std::wstring(L"ab\0cd", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(c.text);
        EXPECT_EQ("zazevu", Read());
    }
}

TEST_F(SnmpCommunitySetting, ValueOfAnotherTypeGivesTheDefault)
{
    WriteText(L"public", REG_EXPAND_SZ);
    EXPECT_EQ("zazevu", Read());
    Write(REG_BINARY, "public", 6);
    EXPECT_EQ("zazevu", Read());
    const DWORD number = 42;
    Write(REG_DWORD, &number, sizeof number);
    EXPECT_EQ("zazevu", Read());
    // The literal holds six letters, the written terminator and the implicit one, so 8 characters
    // give the double terminator that ends a REG_MULTI_SZ list.
    Write(REG_MULTI_SZ, L"public\0", 8 * sizeof(wchar_t));
    EXPECT_EQ("zazevu", Read());
}

TEST_F(SnmpCommunitySetting, ProductOptionsTakeTheSettingAndTheAgentPort)
{
    WriteText(L"branch-office");
    const NetworkExchangeOptions options = NetworkExchangeOptions::FromSettings();
    EXPECT_STREQ("branch-office", options.community);
    EXPECT_EQ(161, options.port);
}

}  // namespace

namespace {

TEST_F(SnmpCommunitySetting, PolicyWinsOverTheSettingUnlessItIsNoAcceptableCommunity)
{
    MachineAndUserPolicy policy(STATUS_COMMUNITY_VALUE);
    WriteText(L"from-setting");
    // Has to outlive the cases, which keep a pointer into it.
    const std::wstring tooLong(STATUS_COMMUNITY_MAX + 1, L'a');
    struct Case {
        const wchar_t* what;
        const wchar_t* machine;  // null: no value
        const wchar_t* user;
        std::string community;
    };
    // The setting stays the same throughout, so "from-setting" means that neither policy was
    // taken. An unacceptable machine policy does not end the search: with "gemeinschaft-\x00e4"
    // for the machine and "user-7" for the user, the user's text wins.
    const Case cases[] = {
        {L"no policy", nullptr, nullptr, "from-setting"},
        {L"machine", L"machine-7", nullptr, "machine-7"},
        {L"user", nullptr, L"user-7", "user-7"},
        {L"machine over user", L"machine-7", L"user-7", "machine-7"},
        {L"too long", tooLong.c_str(), nullptr, "from-setting"},
        {L"not ASCII", L"gemeinschaft-\x00e4", L"user-7", "user-7"},
        {L"control character", L"a\tb", nullptr, "from-setting"},
        {L"empty", L"", nullptr, "from-setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.what)));
        ASSERT_TRUE(policy.Set(c.machine, c.user));
        EXPECT_EQ(c.community, Read());
    }
}

}  // namespace
