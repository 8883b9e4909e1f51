/*
 * Checks that a datagram yields the printer's status block only if it is a well-formed SNMPv1
 * response to the request sent. Cases() encodes a good reply and spoils it in one respect at a
 * time; the first test runs each datagram through Check() and compares verdict, reason,
 * error-status and the whole output buffer. Datagrams that are malformed or carry another
 * request-id are dropped without a reason, while a wrong community, error-status, object or value
 * is reported as a wrong reply with its reason. The last test feeds the request builder's output
 * to the simulator and checks its answer the same way.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/PrinterSimulator.h"
#include "fixtures/SnmpMessage.h"
#include "network/SnmpStatusReply.h"
#include "network/SnmpStatusRequest.h"

namespace {

using snmp::Bytes;

// A block whose every byte differs from its neighbours, so a wrong offset shows.
struct Block {
    // One byte more than a block, so that Value(61) can be cut from it without reading past the
    // end.
    BYTE bytes[STATUS_BLOCK_SIZE + 1];
    Block()
    {
        for (size_t i = 0; i < sizeof bytes; ++i) {
            // 7 and 256 have no common factor, so no value repeats within the block: 3, 10, 17 and
            // so on, wrapping from 255 at index 36 to 6 at index 37.
            bytes[i] = static_cast<BYTE>(i * 7 + 3);
        }
    }
};
const Block kBlock;

Bytes Value(size_t size, bool longForm = false)
{
    return snmp::OctetString(kBlock.bytes, size, longForm);
}

// 0xC0 has its top bit set, so BER keeps the leading zero byte to hold the number positive: 00 C0
// FF EE, four bytes.
constexpr long kRequestId = 0x00C0FFEE;

snmp::Message Reply(const std::string& community = "zazevu")
{
    snmp::Message m;
    m.community = community;
    m.requestId = kRequestId;
    m.value = Value(STATUS_BLOCK_SIZE);
    return m;
}

constexpr ReplyVerdict ANSWER = ReplyVerdict::Answer;
constexpr ReplyVerdict DROP = ReplyVerdict::Drop;
constexpr ReplyVerdict WRONG = ReplyVerdict::WrongReply;

struct Case {
    const char* what;
    Bytes datagram;
    ReplyVerdict verdict;
    WrongReplyReason reason = WrongReplyReason::None;
    // Reply() takes the community of the answer, this is the one the check compares it with; they
    // differ just in the cases about a wrong community.
    std::string community = "zazevu";  // of the request sent
};

std::vector<Case> Cases()
{
    const std::string community21(21, 'c');
    const std::string longest(STATUS_COMMUNITY_MAX, 'q');
    std::vector<Case> cases;
    cases.push_back({"shortest community", Reply("z").Encode(), ANSWER, {}, "z"});
    cases.push_back({"default community", Reply().Encode(), ANSWER});
    // Everything but the community takes 100 bytes of the message's content, so a community of 28
    // characters already brings the length to 128, where the short form ends.
    cases.push_back({"longest community, message length in long form", Reply(longest).Encode(),
                     ANSWER, {}, longest});
    {
        snmp::Message m = Reply();
        m.value = Value(STATUS_BLOCK_SIZE, true);
        cases.push_back({"value length in long form", m.Encode(), ANSWER});
    }
    {
        // What an agent without the object answers: noSuchName, the request's NULL echoed.
        snmp::Message m = Reply(community21);
        // Request-id 0 takes one byte instead of four. With 21 characters of community the message
        // is then 60 bytes long, as long as a block, so its size alone cannot tell the two apart.
        m.requestId = 0;
        m.errorStatus = 2;
        m.errorIndex = 1;
        m.value = {0x05, 0x00};
        const Bytes error = m.Encode();
        EXPECT_EQ(60u, error.size()) << "the error reply that once passed for a block";
        m.requestId = kRequestId;
        cases.push_back({"noSuchName", m.Encode(), WRONG, WrongReplyReason::ErrorStatus,
                         community21});
        // Now the value is just what a good answer holds, so the error-status alone must refuse
        // it.
        m.value = Value(STATUS_BLOCK_SIZE);
        cases.push_back({"error-status 2 with a 60-byte value", m.Encode(), WRONG,
                         WrongReplyReason::ErrorStatus, community21});
    }
    {
        snmp::Message m = Reply();
        m.object.back() = 3;
        cases.push_back({"another object", m.Encode(), WRONG, WrongReplyReason::Object});
        m = Reply();
        // One element shorter but equal up to there: a comparison over the shorter length would
        // accept it.
        m.object.pop_back();
        cases.push_back({"the object's parent", m.Encode(), WRONG, WrongReplyReason::Object});
    }
    {
        snmp::Message m = Reply();
        // One byte to either side of the block's size; the value has to match it exactly.
        m.value = Value(59);
        cases.push_back({"value of 59 bytes", m.Encode(), WRONG, WrongReplyReason::Value});
        m.value = Value(61);
        cases.push_back({"value of 61 bytes", m.Encode(), WRONG, WrongReplyReason::Value});
        m.value = snmp::Integer(5);
        cases.push_back({"INTEGER value", m.Encode(), WRONG, WrongReplyReason::Value});
    }
    {
        // Bound to the request: its request-id and its community.
        snmp::Message m = Reply();
        m.requestId = kRequestId + 1;
        cases.push_back({"another request-id", m.Encode(), DROP});
        m.requestId = 0;
        cases.push_back({"request-id 0", m.Encode(), DROP});
        m.requestId = -kRequestId;
        cases.push_back({"the request-id's negative", m.Encode(), DROP});
        // The communities differ in the last character, then in length both ways, so neither a
        // prefix nor a common beginning may pass as equal.
        cases.push_back({"another community", Reply("zazevv").Encode(), WRONG,
                         WrongReplyReason::Community});
        cases.push_back({"a community the sent one begins with", Reply("zazevu2").Encode(),
                         WRONG, WrongReplyReason::Community});
        cases.push_back({"the sent community's beginning", Reply("zaz").Encode(), WRONG,
                         WrongReplyReason::Community});
        // Another community and an error: the community is named first.
        m = Reply("public");
        m.errorStatus = 2;
        cases.push_back({"another community with an error", m.Encode(), WRONG,
                         WrongReplyReason::Community});
    }
    {
        snmp::Message m = Reply();
        m.pduType = 0xA0;
        cases.push_back({"GetRequest-PDU with a 60-byte value", m.Encode(), DROP});
        BYTE request[STATUS_REQUEST_CAPACITY];
        // The echo carries the right request-id and community; its PDU type still marks it as a
        // request.
        const size_t length = BuildStatusRequest("zazevu", kRequestId, request);
        cases.push_back({"GetRequest echoed back", Bytes(request, request + length), DROP});
    }
    {
        Bytes v2 = Reply().Encode();
        v2[4] = 1;  // version INTEGER 1: SNMPv2c
        cases.push_back({"version 2c", v2, DROP});
    }
    {
        Bytes past = Reply().Encode();
        // Byte 1 is the whole message length here, as the content stays below 128 bytes.
        past[1] += 1;  // the message claims one byte more than arrived
        cases.push_back({"length running past the datagram", past, DROP});
        Bytes truncated = Reply().Encode();
        truncated.pop_back();
        cases.push_back({"truncated message", truncated, DROP});
        Bytes trailing = Reply().Encode();
        trailing.push_back(0);
        cases.push_back({"byte after the message", trailing, DROP});
        Bytes indefinite = Reply().Encode();
        indefinite[1] = 0x80;
        cases.push_back({"indefinite length", indefinite, DROP});
        // Long form with leading zeros is still BER.
        Bytes padded = Reply().Encode();
        // 0x88 announces eight length bytes: the seven zeros put in here and the original length
        // byte, which now comes last. The value is unchanged.
        padded.insert(padded.begin() + 1, {0x88, 0, 0, 0, 0, 0, 0, 0});
        cases.push_back({"message length in eight bytes", padded, ANSWER});
        Bytes huge = padded;
        // The first of the eight length bytes becomes 1, which adds 2^56. A parser that kept just
        // the low 32 bits would see the old, fitting length and accept the message.
        huge[2] = 1;
        cases.push_back({"message length of 2^56 and more", huge, DROP});
    }
    // The first byte is 3, not the 0x30 that opens an SNMP message.
    cases.push_back({"60 arbitrary bytes", Bytes(kBlock.bytes, kBlock.bytes + 60), DROP});
    cases.push_back({"one byte", Bytes(1, 0), DROP});
    cases.push_back({"nothing", Bytes(), DROP});
    return cases;
}

// The length is passed apart from the datagram so that a test can claim more than was received.
// The datagram itself must fit STATUS_BUFFER_SIZE, since it is copied whole.
ReplyCheck Check(const Bytes& datagram, const std::string& community, BYTE (&block)[STATUS_BUFFER_SIZE],
                 size_t length)
{
    BYTE reply[STATUS_BUFFER_SIZE] = {};
    std::memcpy(reply, datagram.data(), datagram.size());
    return CheckStatusReply(reply, length, {community.data(), community.size(), kRequestId},
                            block);
}

TEST(SnmpStatusReply, OnlyThePrintersAnswerToThisRequestYieldsTheBlock)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.datagram.size(), STATUS_BUFFER_SIZE);
        BYTE block[STATUS_BUFFER_SIZE];
        // Without this fill, a refused reply that left the buffer untouched could pass for one
        // that cleared it.
        std::memset(block, 0xAA, sizeof block);

        const ReplyCheck check = Check(c.datagram, c.community, block, c.datagram.size());
        EXPECT_EQ(c.verdict, check.verdict);
        EXPECT_EQ(c.reason, check.reason);
        // The status is handed on just when it is the reason: the reply with another community and
        // error-status 2 must give 0.
        EXPECT_EQ(c.reason == WrongReplyReason::ErrorStatus ? 2 : 0, check.errorStatus);

        // The block leads a zero-filled buffer; nothing at all when the reply is refused.
        std::vector<BYTE> expected(STATUS_BUFFER_SIZE, 0);
        if (c.verdict == ANSWER) {
            std::memcpy(expected.data(), kBlock.bytes, STATUS_BLOCK_SIZE);
        }
        EXPECT_EQ(expected, std::vector<BYTE>(block, block + STATUS_BUFFER_SIZE));
    }
}

TEST(SnmpStatusReply, LengthBeyondTheBufferIsRefused)
{
    const Bytes good = Reply().Encode();
    BYTE block[STATUS_BUFFER_SIZE];
    EXPECT_EQ(ANSWER, Check(good, "zazevu", block, good.size()).verdict);
    // Same bytes as above with a length one past the buffer, so the length alone causes the
    // refusal.
    EXPECT_EQ(DROP, Check(good, "zazevu", block, STATUS_BUFFER_SIZE + 1).verdict);
}

// The simulator answers what the product asks; both sides must agree on the message.
TEST(SnmpStatusReply, SimulatorAnswerToTheRequestYieldsItsBlock)
{
    BYTE request[STATUS_REQUEST_CAPACITY];
    const size_t length = BuildStatusRequest("zazevu", kRequestId, request);
    const Bytes response =
        PrinterSimulator::BuildResponse(Bytes(request, request + length), kBlock.bytes);
    // The 48-byte request with its two-byte NULL replaced by a 62-byte OCTET STRING: 48 - 2 + 62 =
    // 108.
    ASSERT_EQ(108u, response.size());
    BYTE block[STATUS_BUFFER_SIZE];
    ASSERT_EQ(ANSWER, Check(response, "zazevu", block, response.size()).verdict);
    EXPECT_EQ(0, std::memcmp(block, kBlock.bytes, STATUS_BLOCK_SIZE));
}

}  // namespace
