#include <gtest/gtest.h>

#include <cwchar>

#include "query/StatusHandover.h"

namespace {

PrinterStatusRecord Named(const wchar_t* name)
{
    PrinterStatusRecord record = {};
    wcscpy(record.szPrinterName, name);
    return record;
}

// Results and batches come out in the order they went in, once each; an empty handover gives
// nothing, which is all that a notice without anything handed over can make the window take.
TEST(StatusHandoverTest, ItemsComeOutOnceInTheOrderTheyWentIn)
{
    StatusHandover handover;
    StatusHandover::Item item;
    EXPECT_FALSE(handover.Take(item));

    ASSERT_TRUE(handover.PutResult(Named(L"P"), 1));
    PrinterStatusRecord* batch = CreateRecords(2);
    batch[1] = Named(L"Q");
    ASSERT_TRUE(handover.PutBatch(batch, 2));
    ASSERT_TRUE(handover.PutResult(Named(L"R"), 0));

    ASSERT_TRUE(handover.Take(item));
    EXPECT_EQ(item.kind, StatusHandover::Kind::Result);
    EXPECT_STREQ(item.record.szPrinterName, L"P");
    EXPECT_EQ(item.attention, 1);
    ASSERT_TRUE(handover.Take(item));
    EXPECT_EQ(item.kind, StatusHandover::Kind::Batch);
    EXPECT_EQ(item.batch.get(), batch) << "the batch itself, now the taker's";
    EXPECT_EQ(item.count, 2);
    ASSERT_TRUE(handover.Take(item));
    EXPECT_STREQ(item.record.szPrinterName, L"R");
    EXPECT_FALSE(handover.Take(item));

    // Emptied, it takes new items again.
    ASSERT_TRUE(handover.PutResult(Named(L"S"), 0));
    handover.Clear();
    EXPECT_FALSE(handover.Take(item)) << "what the window will never take is dropped";
    ASSERT_TRUE(handover.PutResult(Named(L"T"), 0));
    ASSERT_TRUE(handover.Take(item));
    EXPECT_STREQ(item.record.szPrinterName, L"T");
}

}  // namespace
