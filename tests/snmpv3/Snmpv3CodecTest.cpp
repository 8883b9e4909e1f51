/*
 * Checks the encoding layers of SNMPv3 from the bottom up, without a socket or any cryptography:
 * BER elements, then the whole message, then the scoped PDU inside it. Expected bytes are written
 * out for the BER cases, while messages are built by the code, parsed back and then altered to see
 * them refused. The writer reports lack of room through Ok(), whereas the readers and parsers
 * return false.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "snmpv3/BerReader.h"
#include "snmpv3/BerWriter.h"
#include "snmpv3/ScopedPdu.h"
#include "snmpv3/Snmpv3Message.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// BER integers are two's complement with no spare leading byte. 128 needs 00 80, because 80 alone
// would read as -128, and -129 needs FF 7F, because 7F alone would read as 127.
TEST(BerCodec, IntegersTakeTheFewestBytesAndReadBack)
{
    const struct {
        std::int64_t value;
        Bytes encoded;
    } cases[] = {
        {0, {0x02, 0x01, 0x00}},
        {127, {0x02, 0x01, 0x7F}},
        {128, {0x02, 0x02, 0x00, 0x80}},
        {-1, {0x02, 0x01, 0xFF}},
        {-129, {0x02, 0x02, 0xFF, 0x7F}},
        {2147483647, {0x02, 0x04, 0x7F, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        std::uint8_t buffer[16];
        BerWriter writer(buffer, sizeof buffer);
        writer.Integer(c.value);
        ASSERT_TRUE(writer.Ok());
        EXPECT_EQ(c.encoded, Bytes(buffer, buffer + writer.Size())) << c.value;
        BerReader reader(buffer, writer.Size());
        std::int64_t back = 0;
        ASSERT_TRUE(reader.ReadInteger(back));
        EXPECT_EQ(c.value, back);
        // Nothing may be left over, which shows that the length byte matched the contents.
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(BerCodec, LengthsInLongFormAndOverrunsAreRead)
{
    // Lengths above 127 take the long form. 300 is 0x012C, so the header is 82 for two length
    // bytes, then 01 2C.
    Bytes big(300, 0xAB);
    std::uint8_t buffer[400];
    BerWriter writer(buffer, sizeof buffer);
    writer.Element(0x04, big.data(), big.size());
    ASSERT_TRUE(writer.Ok());
    EXPECT_EQ((Bytes{0x04, 0x82, 0x01, 0x2C}), Bytes(buffer, buffer + 4));
    BerReader reader(buffer, writer.Size());
    BerReader contents;
    ASSERT_TRUE(reader.Read(0x04, contents));
    EXPECT_EQ(300u, contents.Size());

    const Bytes refused[] = {
        {0x04, 0x05, 0x01},              // longer than what is there
        {0x04, 0x80},                    // indefinite form
        {0x04, 0x84, 0xFF, 0xFF, 0xFF},  // length bytes beyond the end
        {0x04, 0x82, 0x00},              // cut inside the length
        {0x30, 0x00},                    // another tag
    };
    for (const Bytes& bytes : refused) {
        BerReader r(bytes.data(), bytes.size());
        EXPECT_FALSE(r.Read(0x04, contents));
        EXPECT_EQ(bytes.size(), r.Size()) << "a failed read leaves the reader where it was";
    }

    // Tag, length and two bytes of contents need four bytes, one more than there is.
    std::uint8_t small[3];
    BerWriter full(small, sizeof small);
    full.Element(0x04, big.data(), 2);
    EXPECT_FALSE(full.Ok());
}

// A message as the session builds it, and what the parser refuses of it.
class V3Message : public ::testing::Test {
protected:
    // Builds the message from the inside out: the scoped PDU first, then the message that carries
    // it as data. Only the finished bytes and the offset are kept for the tests.
    void SetUp() override
    {
        std::uint8_t scoped[64];
        const std::uint8_t engine[] = {0x80, 0x00, 0x1F, 0x88, 0x04, 0x41};
        const std::uint8_t object[] = {0x2B, 0x06, 0x01};
        const std::size_t scopedSize =
            ScopedPdu::BuildGet({engine, sizeof engine}, {}, 77, {object, sizeof object}, scoped,
                                sizeof scoped);
        ASSERT_NE(0u, scopedSize);
        Snmpv3Message message;
        message.msgId = 12345;
        message.flags = SNMPV3_FLAG_AUTH | SNMPV3_FLAG_REPORTABLE;
        message.usm.engineId = BerReader(engine, sizeof engine);
        message.usm.engineBoots = 3;
        message.usm.engineTime = 4000;
        message.usm.userName = BerReader(reinterpret_cast<const std::uint8_t*>("user"), 4);
        // Twelve zero bytes hold the place of the digest. USM computes the digest over the message
        // with this field zeroed and then writes it in.
        message.usm.authParameters = BerReader(zeros, 12);
        message.data = BerReader(scoped, scopedSize);
        // Build() gets the full capacity to write into and its result cuts the vector to size. A
        // result of 0 leaves it empty, which the next assertion catches.
        bytes.resize(SNMPV3_MESSAGE_CAPACITY);
        bytes.resize(message.Build(bytes.data(), bytes.size()));
        ASSERT_FALSE(bytes.empty());
        authOffset = message.authOffset;
    }

    const std::uint8_t zeros[12] = {};
    Bytes bytes;
    // Where the builder put the authentication parameters. The parser must find the same place, or
    // a digest would be written to or checked at the wrong bytes.
    std::size_t authOffset = 0;
};

TEST_F(V3Message, BuiltMessageParsesBackWithItsFields)
{
    Snmpv3Message parsed;
    ASSERT_TRUE(parsed.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(12345, parsed.msgId);
    EXPECT_EQ(SNMPV3_FLAG_AUTH | SNMPV3_FLAG_REPORTABLE, parsed.flags);
    EXPECT_EQ(3, parsed.usm.engineBoots);
    EXPECT_EQ(4000, parsed.usm.engineTime);
    EXPECT_EQ(authOffset, parsed.authOffset);
    EXPECT_EQ(12u, parsed.usm.authParameters.Size());
    ScopedPdu pdu;
    // The data is plain here, so it has to end exactly with the PDU.
    ASSERT_TRUE(pdu.Parse(parsed.data.Data(), parsed.data.Size(), false));
    EXPECT_EQ(PDU_GET_REQUEST, pdu.pduType);
    EXPECT_EQ(77, pdu.requestId);
    EXPECT_EQ(1u, pdu.bindingCount);
    // A Get carries NULL, tag 0x05, in place of the value it asks for.
    EXPECT_EQ(0x05, pdu.firstValueTag);
}

TEST_F(V3Message, MessagesOutsideTheModelAreRefused)
{
    // Offsets in the built message: 30 LL | 02 01 03 | 30 LL 02 .. msgID ..
    const auto changed = [this](std::size_t at, std::uint8_t value) {
        Bytes copy = bytes;
        copy[at] = value;
        return copy;
    };
    Snmpv3Message parsed;
    // Finds the flags by their shape, an octet string of length one (04 01) holding the parsed
    // flags, and gives the offset of the value. 0 means not found, which the assertion below stops
    // on.
    const std::size_t flagsAt = [this] {
        Snmpv3Message m;
        m.Parse(bytes.data(), bytes.size());
        for (std::size_t i = 0; i + 2 < bytes.size(); ++i) {
            if (bytes[i] == 0x04 && bytes[i + 1] == 0x01 && bytes[i + 2] == m.flags) {
                return i + 2;
            }
        }
        return std::size_t{0};
    }();
    ASSERT_NE(0u, flagsAt);
    // Each case departs from the good message in one respect. Offset 4 is the version only while
    // the outer length fits one byte, that is, below 128. The security model follows the flags as
    // 02 01 03, so its value lies 3 bytes after theirs.
    const Bytes cases[] = {
        changed(4, 0x01),                      // version 2c
        changed(flagsAt, SNMPV3_FLAG_PRIV),    // privacy without authentication
        changed(flagsAt + 3, 0x02),            // security model other than USM
        Bytes(bytes.begin(), bytes.end() - 1)  // cut short
    };
    for (const Bytes& message : cases) {
        EXPECT_FALSE(parsed.Parse(message.data(), message.size()));
    }
    Bytes longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(parsed.Parse(longer.data(), longer.size())) << "a byte after the message";
}

TEST(V3ScopedPdu, DecryptedPaddingIsAllowedOnlyWhereAsked)
{
    std::uint8_t scoped[64];
    const std::size_t size = ScopedPdu::BuildGet({}, {}, 5, {}, scoped, sizeof scoped);
    ASSERT_NE(0u, size);
    // One byte past the PDU, as padding would leave it. The array is not initialized, so the byte
    // is set here.
    scoped[size] = 0;
    ScopedPdu pdu;
    EXPECT_TRUE(pdu.Parse(scoped, size, false));
    // With an empty object ID the Get has no binding.
    EXPECT_EQ(0u, pdu.bindingCount);
    EXPECT_FALSE(pdu.Parse(scoped, size + 1, false));
    EXPECT_TRUE(pdu.Parse(scoped, size + 1, true));
}

}  // namespace
