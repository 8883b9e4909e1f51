/*
 * Builds raw status blocks, decodes them and checks the two places the result goes: the printer
 * record and the keys stored under the printer's name in the status file. Each test gets a new
 * fixture, but within a test the record and the file persist from one decode to the next. The
 * toner-change checks depend on that, since a decode is compared with what the one before it
 * stored.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "fixtures/StatusBlockBuilder.h"
#include "fixtures/TempStatusFile.h"
#include "statusblock/StatusDecoder.h"
#include "statusfile/StatusFile.h"

namespace {

class StatusDecoderTest : public ::testing::Test {
protected:
    // Key() and Owner() read under Office, so the record must carry this name for the decoder's
    // keys to be found.
    StatusDecoderTest() { wcscpy(record.szPrinterName, L"Office"); }

    int Decode(const StatusBlockBuilder& block) { return DecodeStatusBlock(block.bytes, record); }
    int Key(const wchar_t* key) { return ReadStatusInt(L"Office", key); }
    std::wstring Owner()
    {
        wchar_t owner[JOB_OWNER_KEY_CAPACITY];
        ReadStatusText(L"Office", L"JobOwner", owner, JOB_OWNER_KEY_CAPACITY);
        return owner;
    }

    TempStatusFile file;
    PrinterStatusRecord record = {};
};

TEST_F(StatusDecoderTest, CategoryAndFlagsPlaceTheStatus)
{
    const DWORD f1 = 1, f2 = 2, f4 = 4, f8 = 8;
    struct Case {
        const char* what;
        BYTE category;
        DWORD flags;
        BYTE byStatus;
        BYTE byValueCode;
        int report;
    };
    // In category 6 a clear flag bit reports the condition and the lowest clear one wins: f1 | f2
    // leaves 4 and 8 clear, so byStatus is 4 and byValueCode the third code, 44. With all four
    // bits set the record still gets 128 and 134, but the return value is 0.
    const Case cases[] = {
        {"ready", 1, 0, 128, 128, 1},
        {"ready, bit 7 ignored", 0x81, 0, 128, 128, 1},
        {"busy", 2, 0, 128, 133, 1},
        {"warming up", 3, 0, 128, 130, 1},
        {"sleep", 4, 0, 128, 131, 1},
        {"toner low", 5, 0, 128, 132, 1},
        {"printing", 7, 0, 128, 134, 1},
        {"cancelling", 8, 0, 128, 136, 1},
        {"flag 1 clear", 6, f2 | f4 | f8, 1, 11, 1},
        {"flag 1 clear, high bits set", 6, 0xFFFFFFF0 | f2 | f4 | f8, 1, 11, 1},
        {"flags all clear: flag 1 first", 6, 0, 1, 11, 1},
        {"flag 2 clear", 6, f1 | f4 | f8, 2, 22, 1},
        {"flag 4 clear", 6, f1 | f2 | f8, 4, 44, 1},
        {"flag 4 and 8 clear: 4 first", 6, f1 | f2, 4, 44, 1},
        {"flag 8 clear", 6, f1 | f2 | f4, 8, 88, 1},
        {"no flag clear", 6, f1 | f2 | f4 | f8, 128, 134, 0},
        {"no flag clear, high bits clear", 6, 0x0F, 128, 134, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset so that a result left by the case before can't pass for this one.
        record.byStatus = 0;
        record.byValueCode = 0;
        const int report = Decode(StatusBlockBuilder().Category(c.category).Flags(c.flags).Codes(
            11, 22, 44, 88));
        EXPECT_EQ(record.byStatus, c.byStatus);
        EXPECT_EQ(record.byValueCode, c.byValueCode);
        EXPECT_EQ(report, c.report);
    }
}

TEST_F(StatusDecoderTest, UnknownCategoryLeavesTheRecordButWritesTheKeys)
{
    // 0x80 is category 0 once bit 7 is ignored, so it is unknown too.
    for (BYTE category : {0, 9, 127, 0x80}) {
        record.byStatus = 42;
        record.byValueCode = 7;
        EXPECT_EQ(Decode(StatusBlockBuilder().Category(category).Sleep(5).Toner(30, 2)), 0);
        EXPECT_EQ(record.byStatus, 42);
        EXPECT_EQ(record.byValueCode, 7);
        EXPECT_EQ(Key(L"SleepTime"), 5);
        EXPECT_EQ(Key(L"TonerRemain"), 30);
    }
}

TEST_F(StatusDecoderTest, DetailKeysComeFromTheBlock)
{
    // Paper takes the low byte first: 0x27 * 256 + 0x10 = 9984 + 16 = 10000.
    Decode(StatusBlockBuilder()
               .Category(1)
               .Sleep(200)
               .Toner(255, 0xF, 0xA)
               .Owner("PC-ACCOUNTS")
               .Paper(0x10, 0x27));
    EXPECT_EQ(Key(L"SleepTime"), 200);
    EXPECT_EQ(Key(L"TonerRemain"), 255);
    EXPECT_EQ(Key(L"TonerLow"), 15);
    EXPECT_EQ(Key(L"TrayWarning"), 10);
    EXPECT_EQ(Key(L"PaperNum"), 10000);
    EXPECT_EQ(Owner(), L"PC-ACCOUNTS");
    // The record carries what the monitor window decides on, whatever becomes of the file.
    EXPECT_TRUE(record.bDecoded);
    EXPECT_STREQ(record.szJobOwner, L"PC-ACCOUNTS");
    EXPECT_EQ(record.byTonerLow, 15);

    Decode(StatusBlockBuilder().Category(1).Paper(0xFF, 0xFF));
    EXPECT_EQ(Key(L"PaperNum"), 65535);
    EXPECT_EQ(Owner(), L"") << "an empty owner clears the key";
}

TEST_F(StatusDecoderTest, TonerChangeComparesRemainThenLevel)
{
    struct Step {
        BYTE remain;
        BYTE low;
        int change;
    };
    // The order matters, as a step is compared with the pair stored by the step before: {40, 3}
    // after {40, 0} is a change through the low level alone, and its repeat gives 0 again.
    const Step steps[] = {
        {0, 0, 0},    // first answer, nothing in the file: 0 and 0 read back
        {40, 0, 1},   // remaining toner changed
        {40, 0, 0},   // same again
        {40, 3, 1},   // same remaining, other low level
        {40, 3, 0},
        {41, 3, 1},
    };
    for (const Step& s : steps) {
        Decode(StatusBlockBuilder().Category(5).Toner(s.remain, s.low));
        EXPECT_EQ(Key(L"TonerStatusChange"), s.change) << int(s.remain) << "/" << int(s.low);
        EXPECT_EQ(record.byTonerStatusChange, s.change) << int(s.remain) << "/" << int(s.low);
    }
}

TEST_F(StatusDecoderTest, FirstAnswerWithTonerIsAChange)
{
    Decode(StatusBlockBuilder().Category(1).Toner(0, 1));
    EXPECT_EQ(Key(L"TonerStatusChange"), 1);
}

TEST_F(StatusDecoderTest, OwnerRunsPastItsFieldUpToTheFirstZero)
{
    StatusBlockBuilder block;
    block.Category(1);
    // The field covers bytes 4 to 39, so the text goes on into the flags at 40 and ends at the
    // zero in byte 42: 36 + 2 = 38 characters.
    std::memset(block.bytes + 4, 'A', 36);  // no zero byte in the owner field
    block.bytes[40] = 'B';                 // flags bytes read as text
    block.bytes[41] = 'C';
    Decode(block);
    EXPECT_EQ(Owner(), std::wstring(36, L'A') + L"BC");

    // Bytes 4 to 59 leave no zero to stop at, so the length of the block must end the copy.
    // jobOwner needs room for 56 characters and a terminator, as std::string reads up to the zero.
    std::memset(block.bytes + 4, 'Z', 56);  // runs to the end of the block
    StatusBlockFields fields;
    ReadStatusBlock(block.bytes, fields);
    EXPECT_EQ(std::string(fields.jobOwner), std::string(56, 'Z'));
}

TEST_F(StatusDecoderTest, OwnerIsConvertedFromTheAnsiCodePage)
{
    StatusBlockBuilder block;
    block.Category(1).Owner("Jos\xE9");  // "José" in the Western code page
    if (GetACP() != 1252) {
        GTEST_SKIP() << "needs the Western ANSI code page";
    }
    Decode(block);
    EXPECT_EQ(Owner(), L"Jos\u00E9");
}

}  // namespace
