/*
 * Checks the bytes of the SNMPv1 GetRequest that asks for the printer's status. A full message for
 * the default community serves as the reference; other communities are checked by finding its
 * unchanged parts at their shifted places. Input that cannot be encoded must give length 0, which
 * Build() turns into an empty vector.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "network/SnmpStatusRequest.h"

namespace {

// The request with the default community and request-id 0x12345678.
const BYTE kDefaultRequest[48] = {
    0x30, 0x2E, 0x02, 0x01, 0x00, 0x04, 0x06, 'z',  'a',  'z',  'e',  'v',  'u',  0xA0, 0x21,
    0x02, 0x04, 0x12, 0x34, 0x56, 0x78, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x13, 0x30,
    0x11, 0x06, 0x0D, 0x2B, 0x06, 0x01, 0x04, 0x01, 0xF1, 0xD6, 0x11, 0x01, 0x01, 0x03, 0x10,
    0x02, 0x05, 0x00,
};
// Four different bytes, so a wrong byte order shows.
constexpr long kRequestId = 0x12345678;

std::vector<BYTE> Build(const char* community, long requestId = kRequestId)
{
    BYTE request[STATUS_REQUEST_CAPACITY];
    std::memset(request, 0xEE, sizeof request);
    // Both arguments are evaluated before the vector copies, so the request is complete by then.
    // The 0xEE fill makes bytes that were counted but not written stand out.
    return std::vector<BYTE>(request, request + BuildStatusRequest(community, requestId, request));
}

TEST(SnmpStatusRequest, DefaultCommunityGivesTheGetRequestWithItsRequestId)
{
    const std::vector<BYTE> request = Build("zazevu");
    ASSERT_EQ(48u, request.size());
    EXPECT_EQ(std::vector<BYTE>(std::begin(kDefaultRequest), std::end(kDefaultRequest)), request);

    // The request-id always takes four bytes, so the message's length stays.
    for (const long id : {STATUS_REQUEST_ID_LEAST, STATUS_REQUEST_ID_MOST, 0x00ABCDEFL}) {
        SCOPED_TRACE(id);
        const std::vector<BYTE> other = Build("zazevu", id);
        ASSERT_EQ(48u, other.size());
        // The id's INTEGER starts at 15: 2 bytes of message header, 3 of version, 8 of community
        // and 2 of PDU header. 0x00ABCDEF must keep its leading zero, or it would read as
        // negative.
        EXPECT_EQ(std::vector<BYTE>({0x02, 0x04, static_cast<BYTE>(id >> 24),
                                     static_cast<BYTE>(id >> 16), static_cast<BYTE>(id >> 8),
                                     static_cast<BYTE>(id)}),
                  std::vector<BYTE>(other.begin() + 15, other.begin() + 21));
    }
}

TEST(SnmpStatusRequest, OtherCommunitiesMoveEverythingAfterThem)
{
    // 87 and 88 lie on either side of the change of form: 40 + 87 = 127 is the single byte 0x7F,
    // 40 + 88 = 128 becomes 0x81 0x80.
    for (const size_t n : {size_t{1}, size_t{16}, size_t{87}, size_t{88}, STATUS_COMMUNITY_MAX}) {
        SCOPED_TRACE(n);
        const std::string community(n, 'q');
        const std::vector<BYTE> request = Build(community.c_str());
        // From 88 bytes on the message length (40 + n) takes BER's long form.
        const size_t head = n + 40 < 0x80 ? 2 : 3;
        // An assertion, because the indexes below rely on this size. For "zazevu" it would be 2 +
        // 40 + 6 = 48.
        ASSERT_EQ(head + 40 + n, request.size());
        EXPECT_EQ(0x30, request[0]);
        if (head == 3) {
            EXPECT_EQ(0x81, request[1]);
        }
        EXPECT_EQ(40 + n, request[head - 1]);
        // Three bytes of version and the community's tag 0x04 stand between the header and this
        // length byte.
        EXPECT_EQ(n, request[head + 4]);
        EXPECT_EQ(community, std::string(request.begin() + head + 5, request.begin() + head + 5 + n));
        // Version before and PDU after the community are those of the default request.
        EXPECT_TRUE(std::equal(request.begin() + head, request.begin() + head + 4,
                               kDefaultRequest + 2));
        // The PDU is 35 bytes whatever the community, from offset 13 of the 48-byte reference to
        // its end.
        EXPECT_TRUE(std::equal(request.begin() + head + 5 + n, request.end(), kDefaultRequest + 13));
    }
}

TEST(SnmpStatusRequest, WhatCannotBeEncodedGivesNoRequest)
{
    const std::string tooLong(STATUS_COMMUNITY_MAX + 1, 'q');
    EXPECT_TRUE(Build(tooLong.c_str()).empty());
    EXPECT_TRUE(Build("").empty());
    EXPECT_TRUE(Build(nullptr).empty());
    // Ids that would not take exactly four bytes.
    EXPECT_TRUE(Build("zazevu", 0).empty());
    EXPECT_TRUE(Build("zazevu", STATUS_REQUEST_ID_LEAST - 1).empty());
    EXPECT_TRUE(Build("zazevu", -1).empty());
}

}  // namespace
