// The SNMP reply check against any datagram of up to 256 bytes, and against well-formed
// GetResponses built from the input's field values, to the request they answer and to others.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "network/SnmpStatusObject.h"
#include "network/SnmpStatusReply.h"

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Reads the input as a stream of choices; past its end every choice is 0.
struct Choices {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    std::uint8_t Next() { return at < size ? data[at++] : 0; }
};

// A BER length in the short form, or in the long form with 1 to 3 bytes (leading zeros
// allowed), as the choice says.
void AppendLength(std::vector<std::uint8_t>& out, std::size_t length, std::uint8_t form)
{
    const std::size_t extra = form % 4;
    if (extra == 0 && length < 0x80) {
        out.push_back(static_cast<std::uint8_t>(length));
        return;
    }
    const std::size_t count = extra == 0 ? 2 : extra;
    if (count == 1 && length > 0xFF) {
        out.push_back(0x82);
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length));
        return;
    }
    out.push_back(static_cast<std::uint8_t>(0x80 | count));
    for (std::size_t i = count; i-- > 0;) {
        out.push_back(static_cast<std::uint8_t>(i < sizeof length ? length >> (8 * i) : 0));
    }
}

std::vector<std::uint8_t> Element(std::uint8_t tag, const std::vector<std::uint8_t>& contents,
                                  Choices& choices)
{
    std::vector<std::uint8_t> out{tag};
    AppendLength(out, contents.size(), choices.Next());
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

const char kCommunity[] = "zazevu";
constexpr long long kRequestId = 0x00C0FFEE;
const SentStatusRequest kSent = {kCommunity, sizeof kCommunity - 1, kRequestId};

// Runs the check on a datagram that lies at the start of a 256-byte buffer whose bytes past
// the datagram are poisoned: reading any of them is a finding.
ReplyCheck Parse(const std::vector<std::uint8_t>& datagram, const SentStatusRequest& sent,
                 unsigned char (&block)[STATUS_BUFFER_SIZE])
{
    auto* buffer = static_cast<unsigned char*>(std::malloc(STATUS_BUFFER_SIZE));
    std::memset(buffer, 0, STATUS_BUFFER_SIZE);
    if (!datagram.empty()) {
        std::memcpy(buffer, datagram.data(), datagram.size());
    }
    ASAN_POISON_MEMORY_REGION(buffer + datagram.size(), STATUS_BUFFER_SIZE - datagram.size());
    std::memset(block, 0xEE, STATUS_BUFFER_SIZE);
    const ReplyCheck check = CheckStatusReply(
        *reinterpret_cast<const unsigned char(*)[STATUS_BUFFER_SIZE]>(buffer), datagram.size(),
        sent, block);
    ASAN_UNPOISON_MEMORY_REGION(buffer, STATUS_BUFFER_SIZE);
    std::free(buffer);
    // A verdict and its reason agree, and only an answer leaves a block.
    Check((check.verdict == ReplyVerdict::WrongReply) == (check.reason != WrongReplyReason::None));
    Check(check.reason == WrongReplyReason::ErrorStatus ? check.errorStatus != 0
                                                        : check.errorStatus == 0);
    for (std::size_t i = check.verdict == ReplyVerdict::Answer ? STATUS_BLOCK_SIZE : 0;
         i < STATUS_BUFFER_SIZE; ++i) {
        Check(block[i] == 0);
    }
    return check;
}

bool IsAnswer(const std::vector<std::uint8_t>& datagram, unsigned char (&block)[STATUS_BUFFER_SIZE])
{
    return Parse(datagram, kSent, block).verdict == ReplyVerdict::Answer;
}

void CheckAnyDatagram(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> datagram(data, data + (size < STATUS_BUFFER_SIZE
                                                              ? size
                                                              : STATUS_BUFFER_SIZE));
    unsigned char block[STATUS_BUFFER_SIZE];
    // The value is the last element of every enclosure: a block is always the datagram's
    // last 60 bytes.
    if (IsAnswer(datagram, block)) {
        Check(datagram.size() >= STATUS_BLOCK_SIZE + 2);
        Check(std::memcmp(block, datagram.data() + datagram.size() - STATUS_BLOCK_SIZE,
                          STATUS_BLOCK_SIZE) == 0);
    }
}

void CheckWellFormedReply(Choices choices)
{
    std::vector<std::uint8_t> community(1 + choices.Next() % 90);
    for (auto& byte : community) {
        byte = choices.Next();
    }
    std::vector<std::uint8_t> value(STATUS_BLOCK_SIZE);
    for (auto& byte : value) {
        byte = choices.Next();
    }
    const std::vector<std::uint8_t> zero(1 + choices.Next() % 3, 0);
    // The request-id sent, in its shortest form or with a leading zero more.
    std::vector<std::uint8_t> requestId = {0x00, 0xC0, 0xFF, 0xEE};
    if (choices.Next() % 2 == 0) {
        requestId.insert(requestId.begin(), 0x00);
    }
    std::vector<std::uint8_t> errorIndex(1 + choices.Next() % 4);
    for (auto& byte : errorIndex) {
        byte = choices.Next();
    }
    const std::vector<std::uint8_t> object(std::begin(STATUS_OBJECT_ID),
                                           std::end(STATUS_OBJECT_ID));

    const auto binding =
        Element(0x30, Join({Element(0x06, object, choices), Element(0x04, value, choices)}),
                choices);
    const auto pdu = Element(0xA2,
                             Join({Element(0x02, requestId, choices), Element(0x02, zero, choices),
                                   Element(0x02, errorIndex, choices),
                                   Element(0x30, binding, choices)}),
                             choices);
    const auto message = Element(
        0x30, Join({Element(0x02, zero, choices), Element(0x04, community, choices), pdu}),
        choices);
    if (message.size() > STATUS_BUFFER_SIZE) {
        return;
    }
    const SentStatusRequest sent = {reinterpret_cast<const char*>(community.data()),
                                    community.size(), kRequestId};
    unsigned char block[STATUS_BUFFER_SIZE];
    Check(Parse(message, sent, block).verdict == ReplyVerdict::Answer);
    Check(std::memcmp(block, value.data(), STATUS_BLOCK_SIZE) == 0);

    // To another request it is nobody's reply; from another community a wrong one.
    const SentStatusRequest otherId = {sent.community, sent.communityLength,
                                       kRequestId + 1 + choices.Next()};
    Check(Parse(message, otherId, block).verdict == ReplyVerdict::Drop);
    std::vector<std::uint8_t> otherCommunity = community;
    otherCommunity[choices.Next() % otherCommunity.size()] ^= 1 + choices.Next() % 255;
    const SentStatusRequest otherSender = {reinterpret_cast<const char*>(otherCommunity.data()),
                                           otherCommunity.size(), kRequestId};
    const ReplyCheck wrong = Parse(message, otherSender, block);
    Check(wrong.verdict == ReplyVerdict::WrongReply &&
          wrong.reason == WrongReplyReason::Community);

    // Cut short by any number of bytes, or with a byte more, it is no reply.
    const std::size_t cut = 1 + choices.Next() % message.size();
    Check(Parse(std::vector<std::uint8_t>(message.begin(), message.end() - cut), sent, block)
              .verdict == ReplyVerdict::Drop);
    if (message.size() < STATUS_BUFFER_SIZE) {
        std::vector<std::uint8_t> longer = message;
        longer.push_back(choices.Next());
        Check(Parse(longer, sent, block).verdict == ReplyVerdict::Drop);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    if (data[0] % 2 == 0) {
        CheckAnyDatagram(data + 1, size - 1);
    } else {
        CheckWellFormedReply(Choices{data + 1, size - 1});
    }
    return 0;
}
