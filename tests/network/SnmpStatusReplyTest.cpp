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
    BYTE bytes[STATUS_BLOCK_SIZE + 1];
    Block()
    {
        for (size_t i = 0; i < sizeof bytes; ++i) {
            bytes[i] = static_cast<BYTE>(i * 7 + 3);
        }
    }
};
const Block kBlock;

Bytes Value(size_t size, bool longForm = false)
{
    return snmp::OctetString(kBlock.bytes, size, longForm);
}

snmp::Message Reply(const std::string& community = "zazevu")
{
    snmp::Message m;
    m.community = community;
    m.value = Value(STATUS_BLOCK_SIZE);
    return m;
}

struct Case {
    const char* what;
    Bytes datagram;
    bool isBlock;
};

std::vector<Case> Cases()
{
    const std::string community21(21, 'c');
    std::vector<Case> cases;
    cases.push_back({"shortest community", Reply("z").Encode(), true});
    cases.push_back({"default community", Reply().Encode(), true});
    cases.push_back({"longest community, message length in long form",
                     Reply(std::string(STATUS_COMMUNITY_MAX, 'q')).Encode(), true});
    {
        snmp::Message m = Reply();
        m.value = Value(STATUS_BLOCK_SIZE, true);
        cases.push_back({"value length in long form", m.Encode(), true});
    }
    {
        // What an agent without the object answers: noSuchName, the request's NULL echoed.
        snmp::Message m = Reply(community21);
        m.errorStatus = 2;
        m.errorIndex = 1;
        m.value = {0x05, 0x00};
        const Bytes error = m.Encode();
        EXPECT_EQ(60u, error.size()) << "the error reply that once passed for a block";
        cases.push_back({"noSuchName at a 21-byte community", error, false});
        m.value = Value(STATUS_BLOCK_SIZE);
        cases.push_back({"error-status 2 with a 60-byte value", m.Encode(), false});
    }
    {
        snmp::Message m = Reply();
        m.object.back() = 3;
        cases.push_back({"another object", m.Encode(), false});
        m = Reply();
        m.object.pop_back();
        cases.push_back({"the object's parent", m.Encode(), false});
    }
    {
        snmp::Message m = Reply();
        m.value = Value(59);
        cases.push_back({"value of 59 bytes", m.Encode(), false});
        m.value = Value(61);
        cases.push_back({"value of 61 bytes", m.Encode(), false});
        m.value = snmp::Integer(5);
        cases.push_back({"INTEGER value", m.Encode(), false});
    }
    {
        snmp::Message m = Reply();
        m.pduType = 0xA0;
        cases.push_back({"GetRequest-PDU with a 60-byte value", m.Encode(), false});
        m.requestId = 1;
        m.pduType = 0xA2;
        cases.push_back({"request-id 1", m.Encode(), false});
    }
    {
        BYTE request[STATUS_REQUEST_CAPACITY];
        const size_t length = BuildStatusRequest("zazevu", request);
        cases.push_back({"GetRequest echoed back", Bytes(request, request + length), false});
    }
    {
        Bytes v2 = Reply().Encode();
        v2[4] = 1;  // version INTEGER 1: SNMPv2c
        cases.push_back({"version 2c", v2, false});
    }
    {
        Bytes past = Reply().Encode();
        past[1] += 1;  // the message claims one byte more than arrived
        cases.push_back({"length running past the datagram", past, false});
        Bytes truncated = Reply().Encode();
        truncated.pop_back();
        cases.push_back({"truncated message", truncated, false});
        Bytes trailing = Reply().Encode();
        trailing.push_back(0);
        cases.push_back({"byte after the message", trailing, false});
        Bytes indefinite = Reply().Encode();
        indefinite[1] = 0x80;
        cases.push_back({"indefinite length", indefinite, false});
        // Long form with leading zeros is still BER.
        Bytes padded = Reply().Encode();
        padded.insert(padded.begin() + 1, {0x88, 0, 0, 0, 0, 0, 0, 0});
        cases.push_back({"message length in eight bytes", padded, true});
        Bytes huge = padded;
        huge[2] = 1;
        cases.push_back({"message length of 2^56 and more", huge, false});
    }
    cases.push_back({"60 arbitrary bytes", Bytes(kBlock.bytes, kBlock.bytes + 60), false});
    cases.push_back({"nothing", Bytes(), false});
    return cases;
}

TEST(SnmpStatusReply, OnlyAPrintersGetResponseYieldsTheBlock)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.datagram.size(), STATUS_BUFFER_SIZE);
        BYTE reply[STATUS_BUFFER_SIZE] = {};
        std::memcpy(reply, c.datagram.data(), c.datagram.size());
        BYTE block[STATUS_BUFFER_SIZE];
        std::memset(block, 0xAA, sizeof block);

        EXPECT_EQ(c.isBlock, ExtractStatusBlock(reply, c.datagram.size(), block));

        // The block leads a zero-filled buffer; nothing at all when the reply is refused.
        std::vector<BYTE> expected(STATUS_BUFFER_SIZE, 0);
        if (c.isBlock) {
            std::memcpy(expected.data(), kBlock.bytes, STATUS_BLOCK_SIZE);
        }
        EXPECT_EQ(expected, std::vector<BYTE>(block, block + STATUS_BUFFER_SIZE));
    }
}

TEST(SnmpStatusReply, LengthBeyondTheBufferIsRefused)
{
    const Bytes good = Reply().Encode();
    BYTE reply[STATUS_BUFFER_SIZE] = {};
    std::memcpy(reply, good.data(), good.size());
    BYTE block[STATUS_BUFFER_SIZE];
    EXPECT_TRUE(ExtractStatusBlock(reply, good.size(), block));
    EXPECT_FALSE(ExtractStatusBlock(reply, STATUS_BUFFER_SIZE + 1, block));
}

// The simulator answers what the product asks; both sides must agree on the message.
TEST(SnmpStatusReply, SimulatorAnswerToTheRequestYieldsItsBlock)
{
    BYTE request[STATUS_REQUEST_CAPACITY];
    const size_t length = BuildStatusRequest("zazevu", request);
    const Bytes response =
        PrinterSimulator::BuildResponse(Bytes(request, request + length), kBlock.bytes);
    ASSERT_EQ(105u, response.size());
    BYTE reply[STATUS_BUFFER_SIZE] = {};
    std::memcpy(reply, response.data(), response.size());
    BYTE block[STATUS_BUFFER_SIZE];
    ASSERT_TRUE(ExtractStatusBlock(reply, response.size(), block));
    EXPECT_EQ(0, std::memcmp(block, kBlock.bytes, STATUS_BLOCK_SIZE));
}

}  // namespace
