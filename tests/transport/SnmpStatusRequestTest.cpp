/*
 * Checks the byte layout of the SNMP status request and the cutting of the status block out of a
 * reply. The request tests go through Build, which hands back just the bytes the builder claims to
 * have written, so an empty vector means no request. The block tests feed patterned replies of
 * chosen lengths to ExtractStatusBlock, and the last one joins both halves by letting the
 * simulator answer a built request.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/PrinterSimulator.h"
#include "fixtures/StatusBlockBuilder.h"
#include "transport/SnmpStatusRequest.h"

namespace {

// Reference for the request comparisons: the community starts at offset 7 and the part after it at
// 13. The second byte, 0x2B, is 43, the 45 bytes less the first two.
const BYTE kDefaultRequest[45] = {
    0x30, 0x2B, 0x02, 0x01, 0x00, 0x04, 0x06, 'z',  'a',  'z',  'e',  'v',  'u',  0xA0, 0x1E,
    0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x13, 0x30, 0x11, 0x06, 0x0D,
    0x2B, 0x06, 0x01, 0x04, 0x01, 0xF1, 0xD6, 0x11, 0x01, 0x01, 0x03, 0x10, 0x02, 0x05, 0x00,
};

std::vector<BYTE> Build(const char* community)
{
    BYTE request[STATUS_REQUEST_CAPACITY];
    // Bytes the builder claims but does not write stay 0xEE and fail the comparison.
    std::memset(request, 0xEE, sizeof request);
    return std::vector<BYTE>(request, request + BuildStatusRequest(community, request));
}

TEST(SnmpStatusRequest, DefaultCommunityGivesTheFixedGetRequest)
{
    const std::vector<BYTE> request = Build("zazevu");
    ASSERT_EQ(45u, request.size());
    EXPECT_EQ(0x2B, request[1]);
    EXPECT_EQ(std::vector<BYTE>(std::begin(kDefaultRequest), std::end(kDefaultRequest)), request);
}

TEST(SnmpStatusRequest, OtherCommunitiesMoveEverythingAfterThem)
{
    const std::string longest(STATUS_COMMUNITY_MAX, 'q');
    for (const std::string& community : {std::string("p"), std::string("site-42 printers"), longest}) {
        SCOPED_TRACE(community);
        const size_t n = community.size();
        const std::vector<BYTE> request = Build(community.c_str());
        // 7 bytes precede the community and 32 follow it: "p" gives 40 bytes with a length byte of
        // 38.
        ASSERT_EQ(39 + n, request.size());
        EXPECT_EQ(0x30, request[0]);
        EXPECT_EQ(37 + n, request[1]);
        EXPECT_EQ(n, request[6]);
        EXPECT_EQ(community, std::string(request.begin() + 7, request.begin() + 7 + n));
        // Version before and PDU after the community are those of the default request.
        EXPECT_TRUE(std::equal(request.begin() + 2, request.begin() + 6, kDefaultRequest + 2));
        EXPECT_TRUE(std::equal(request.begin() + 7 + n, request.end(), kDefaultRequest + 13));
    }
}

TEST(SnmpStatusRequest, CommunityThatCannotBeEncodedGivesNoRequest)
{
    const std::string tooLong(STATUS_COMMUNITY_MAX + 1, 'q');
    EXPECT_TRUE(Build(tooLong.c_str()).empty());
    EXPECT_TRUE(Build("").empty());
    EXPECT_TRUE(Build(nullptr).empty());
}

// A reply buffer whose every byte differs from its neighbours, so a wrong offset shows.
struct Reply {
    BYTE bytes[STATUS_BUFFER_SIZE];
    // The step of 7 wraps at 256 without repeating a value before 256 bytes have passed.
    Reply()
    {
        for (size_t i = 0; i < sizeof bytes; ++i) {
            bytes[i] = static_cast<BYTE>(i * 7 + 3);
        }
    }
};

TEST(SnmpStatusBlock, LastSixtyReceivedBytesLeadAZeroFilledBuffer)
{
    const Reply reply;
    // A block starts at length - 60: offset 45 for 105, 0 for 60, 196 for 256.
    for (const size_t length : {size_t{105}, size_t{60}, size_t{61}, size_t{256}}) {
        SCOPED_TRACE(length);
        BYTE block[STATUS_BUFFER_SIZE];
        std::memset(block, 0xAA, sizeof block);
        ASSERT_TRUE(ExtractStatusBlock(reply.bytes, length, block));
        EXPECT_EQ(0, std::memcmp(block, reply.bytes + length - 60, 60));
        for (size_t i = 60; i < sizeof block; ++i) {
            ASSERT_EQ(0, block[i]) << "byte " << i;
        }
    }
}

TEST(SnmpStatusBlock, ReplyTooShortForABlockHoldsNoStatus)
{
    const Reply reply;
    // 59 is one byte short of a block and 257 one more than the largest length accepted above; the
    // buffer must be zeroed even then.
    for (const size_t length : {size_t{59}, size_t{31}, size_t{20}, size_t{1}, size_t{0},
                                size_t{257}}) {
        SCOPED_TRACE(length);
        BYTE block[STATUS_BUFFER_SIZE];
        std::memset(block, 0xAA, sizeof block);
        EXPECT_FALSE(ExtractStatusBlock(reply.bytes, length, block));
        EXPECT_EQ(std::vector<BYTE>(STATUS_BUFFER_SIZE, 0),
                  std::vector<BYTE>(block, block + STATUS_BUFFER_SIZE));
    }
}

TEST(SnmpStatusBlock, GetResponseToTheDefaultRequestYieldsItsOctetString)
{
    StatusBlockBuilder printer;
    printer.Category(6).Toner(70, 3, 2).Owner("carol").Flags(13).Codes(9, 8, 7, 6).Paper(1, 2);
    printer.bytes[59] = 0x5A;  // the block's last byte must arrive too
    const std::vector<BYTE> response = PrinterSimulator::BuildResponse(Build("zazevu"), printer.bytes);
    // 45 bytes precede the 60 of the block.
    ASSERT_EQ(105u, response.size());

    BYTE reply[STATUS_BUFFER_SIZE] = {};
    std::memcpy(reply, response.data(), response.size());
    BYTE block[STATUS_BUFFER_SIZE];
    ASSERT_TRUE(ExtractStatusBlock(reply, response.size(), block));
    EXPECT_EQ(0, std::memcmp(block, printer.bytes, STATUS_BUFFER_SIZE));
}

}  // namespace
