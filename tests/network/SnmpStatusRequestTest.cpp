#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "network/SnmpStatusRequest.h"

namespace {

const BYTE kDefaultRequest[45] = {
    0x30, 0x2B, 0x02, 0x01, 0x00, 0x04, 0x06, 'z',  'a',  'z',  'e',  'v',  'u',  0xA0, 0x1E,
    0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x13, 0x30, 0x11, 0x06, 0x0D,
    0x2B, 0x06, 0x01, 0x04, 0x01, 0xF1, 0xD6, 0x11, 0x01, 0x01, 0x03, 0x10, 0x02, 0x05, 0x00,
};

std::vector<BYTE> Build(const char* community)
{
    BYTE request[STATUS_REQUEST_CAPACITY];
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

}  // namespace
