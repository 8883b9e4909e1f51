/*
 * Checks how ComposeStatusText turns a record's byStatus and byValueCode into szStatusText.
 * LanguageModuleScope sets the module the strings come from. The fixture's module holds strings
 * that mostly spell their own number, so an expected "S1049" tells which string was chosen. The
 * last test names a module without strings, which leaves just what the composing itself adds.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixtures/TestModule.h"
#include "framework/Handles.h"
#include "query/StatusText.h"

namespace {

const std::wstring kLong(250, L'M');  // string 1085 of the test module

class StatusTextTest : public ::testing::Test {
protected:
    std::wstring Compose(BYTE status, BYTE code)
    {
        PrinterStatusRecord record = {};
        // Starts from leftover text, so a pair without a text has to clear the field, not just
        // leave it alone.
        wcscpy(record.szStatusText, L"previous text");
        record.byStatus = status;
        record.byValueCode = code;
        ComposeStatusText(record);
        return record.szStatusText;
    }

    // Must stay above the scope, which takes its handle: members are built in this order and
    // destroyed in reverse.
    ModuleHandle module{LoadLibraryW(BesideTestProgram(L"status_strings.dll").c_str())};
    LanguageModuleScope scope{module.Get()};
};

TEST_F(StatusTextTest, ModuleIsThere)
{
    ASSERT_TRUE(module.IsValid());
}

TEST_F(StatusTextTest, ClassAndCodeChooseTheText)
{
    struct Case {
        BYTE status;
        BYTE code;
        const wchar_t* text;
    };
    const Case cases[] = {
        {126, 0, L"S1025"},   {126, 77, L"S1025"},  {128, 128, L"S1049"}, {128, 129, L"S1039"},
        {128, 130, L"S1043"}, {128, 131, L"S1045"}, {128, 132, L"S1047"}, {128, 133, L"S1041"},
        {128, 134, L"S1029"}, {128, 136, L"S1007"}, {128, 135, L""},      {128, 127, L""},
        {128, 137, L""},      {128, 0, L""},        {1, 7, L"S1027(007)"}, {1, 0, L"S1027(000)"},
        {1, 255, L"S1027(255)"}, {1, 42, L"S1027(042)"}, {2, 1, L"S1051"}, {2, 2, L"S1053"},
        {2, 0, L""},          {2, 3, L""},          {8, 1, L"S1063"},     {8, 2, L"S1065"},
        {8, 3, L""},          {0, 0, L""},          {3, 1, L""},          {127, 1, L""},
        {255, 255, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compose(c.status, c.code), c.text) << int(c.status) << "/" << int(c.code);
    }
}

TEST_F(StatusTextTest, PaperPathCodesJoinGroupAndSource)
{
    // The index is the code: bits 0-1 pick the source, bits 2-3 the group. Code 9 is group 2 with
    // source 1, hence "S1083--S1055"; group 1 (4 to 7) ignores the source.
    const wchar_t* const expected[16] = {
        L"",      L"S1055",          L"S1057",          L"S1059",
        L"S1081", L"S1081",          L"S1081",          L"S1081",
        L"S1083", L"S1083--S1055",   L"S1083--S1057",   L"S1083--S1059",
        nullptr,  nullptr,           nullptr,           nullptr,  // size mismatch: long text
    };
    for (BYTE code = 0; code < 12; ++code) {
        EXPECT_EQ(Compose(4, code), expected[code]) << int(code);
    }
    EXPECT_EQ(Compose(4, 16), L"");
    EXPECT_EQ(Compose(4, 255), L"");
}

TEST_F(StatusTextTest, JoinedTextIsCutTo255Units)
{
    EXPECT_EQ(Compose(4, 12), kLong);
    // 250 units plus the 7 of "--S1055" make 257, so the last two are dropped.
    EXPECT_EQ(Compose(4, 13), (kLong + L"--S1055").substr(0, 255));
    EXPECT_EQ(Compose(4, 15).size(), 255u);
}

TEST(StatusTextMissingStringsTest, MissingPiecesAreEmpty)
{
    LanguageModuleScope scope(GetModuleHandleW(nullptr));  // holds no strings
    PrinterStatusRecord record = {};
    record.byStatus = 1;
    record.byValueCode = 7;
    ComposeStatusText(record);
    EXPECT_STREQ(record.szStatusText, L"(007)");
    record.byStatus = 4;
    record.byValueCode = 10;
    ComposeStatusText(record);
    EXPECT_STREQ(record.szStatusText, L"--");
    // The code is still 10, but this class ignores it; the "--" composed before must be gone.
    record.byStatus = 126;
    ComposeStatusText(record);
    EXPECT_STREQ(record.szStatusText, L"");
}

}  // namespace
