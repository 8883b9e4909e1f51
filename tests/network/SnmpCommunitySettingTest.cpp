#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/RegistryValue.h"
#include "network/NetworkExchangeOptions.h"
#include "network/StatusCommunitySetting.h"

namespace {

// Writes "StatusCommunity" into the real settings key of the Wine prefix.
class SnmpCommunitySetting : public ::testing::Test {
protected:
    void Write(DWORD type, const void* data, DWORD bytes)
    {
        ASSERT_TRUE(value.SetRaw(type, data, bytes));
    }
    void WriteText(const std::wstring& text, DWORD type = REG_SZ)
    {
        Write(type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    std::string Read()
    {
        char community[STATUS_COMMUNITY_CAPACITY];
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
