#include "network/SnmpStatusReply.h"

#include <cstring>

#include "network/SnmpStatusObject.h"

namespace {

constexpr unsigned char TAG_INTEGER = 0x02;
constexpr unsigned char TAG_OCTET_STRING = 0x04;
constexpr unsigned char TAG_OBJECT_ID = 0x06;
constexpr unsigned char TAG_SEQUENCE = 0x30;
constexpr unsigned char TAG_GET_RESPONSE = 0xA2;

// The part of the reply that is still to be read: [at, end).
struct Span {
    const unsigned char* at;
    const unsigned char* end;

    std::size_t Left() const { return static_cast<std::size_t>(end - at); }
};

// Reads one element with the expected tag and a definite length, in short or long form, and
// hands back its contents; `rest` moves past it. False when the tag differs or the element
// runs past what is left.
bool ReadElement(Span& rest, unsigned char tag, Span& contents)
{
    if (rest.Left() < 2 || rest.at[0] != tag) {
        return false;
    }
    const unsigned char first = rest.at[1];
    rest.at += 2;
    std::size_t length = first;
    if (first >= 0x80) {
        // Long form; 0x80 alone is the indefinite form, which SNMP does not use.
        // Leading zero bytes are allowed; a length beyond what is left ends the reading
        // before it could overflow.
        const std::size_t count = first & 0x7F;
        if (count == 0 || count > rest.Left()) {
            return false;
        }
        length = 0;
        for (std::size_t i = 0; i < count; ++i) {
            length = (length << 8) | rest.at[i];
            if (length > rest.Left()) {
                return false;
            }
        }
        rest.at += count;
    }
    if (length > rest.Left()) {
        return false;
    }
    contents = {rest.at, rest.at + length};
    rest.at += length;
    return true;
}

// An element that must fill everything that is left, as the last one of its enclosure.
bool ReadLastElement(Span& rest, unsigned char tag, Span& contents)
{
    return ReadElement(rest, tag, contents) && rest.Left() == 0;
}

// An INTEGER of up to eight bytes, read as two's complement.
bool ReadInteger(Span& rest, long long& number)
{
    Span value{};
    if (!ReadElement(rest, TAG_INTEGER, value) || value.Left() == 0 || value.Left() > 8) {
        return false;
    }
    unsigned long long bits = (value.at[0] & 0x80) != 0 ? ~0ULL : 0;
    for (const unsigned char* p = value.at; p != value.end; ++p) {
        bits = (bits << 8) | *p;
    }
    number = static_cast<long long>(bits);
    return true;
}

// The parts of a GetResponse that the check looks at.
struct GetResponse {
    Span community;
    long long requestId;
    long long errorStatus;
    Span bindings;
};

// False when the message is no SNMPv1 GetResponse: it is then nobody's reply.
bool ReadGetResponse(Span message, GetResponse& response)
{
    Span body{};
    Span pdu{};
    long long version = -1;
    long long errorIndex = 0;
    return ReadLastElement(message, TAG_SEQUENCE, body) && ReadInteger(body, version) &&
           version == 0 && ReadElement(body, TAG_OCTET_STRING, response.community) &&
           ReadLastElement(body, TAG_GET_RESPONSE, pdu) &&
           ReadInteger(pdu, response.requestId) && ReadInteger(pdu, response.errorStatus) &&
           ReadInteger(pdu, errorIndex) && ReadLastElement(pdu, TAG_SEQUENCE, response.bindings);
}

ReplyCheck Wrong(WrongReplyReason reason, long long errorStatus = 0)
{
    return {ReplyVerdict::WrongReply, reason, errorStatus};
}

// The verdict on a message; `value` the status block's place when it is an answer.
ReplyCheck Judge(Span message, const SentStatusRequest& sent, const unsigned char*& value)
{
    GetResponse response{};
    if (!ReadGetResponse(message, response) || response.requestId != sent.requestId) {
        return {};
    }
    if (response.community.Left() != sent.communityLength ||
        std::memcmp(response.community.at, sent.community, sent.communityLength) != 0) {
        return Wrong(WrongReplyReason::Community);
    }
    // error-status 0 (noError); the error-index means nothing then.
    if (response.errorStatus != 0) {
        return Wrong(WrongReplyReason::ErrorStatus, response.errorStatus);
    }
    Span binding{};
    Span object{};
    Span contents{};
    if (!ReadLastElement(response.bindings, TAG_SEQUENCE, binding) ||
        !ReadElement(binding, TAG_OBJECT_ID, object) || object.Left() != sizeof STATUS_OBJECT_ID ||
        std::memcmp(object.at, STATUS_OBJECT_ID, sizeof STATUS_OBJECT_ID) != 0) {
        return Wrong(WrongReplyReason::Object);
    }
    if (!ReadLastElement(binding, TAG_OCTET_STRING, contents) ||
        contents.Left() != STATUS_BLOCK_SIZE) {
        return Wrong(WrongReplyReason::Value);
    }
    value = contents.at;
    return {ReplyVerdict::Answer, WrongReplyReason::None, 0};
}

}  // namespace

ReplyCheck CheckStatusReply(const unsigned char (&reply)[STATUS_BUFFER_SIZE], std::size_t length,
                            const SentStatusRequest& sent,
                            unsigned char (&block)[STATUS_BUFFER_SIZE])
{
    std::memset(block, 0, sizeof block);
    if (length > STATUS_BUFFER_SIZE) {
        return {};
    }
    const unsigned char* value = nullptr;
    const ReplyCheck check = Judge({reply, reply + length}, sent, value);
    if (check.verdict == ReplyVerdict::Answer) {
        std::memcpy(block, value, STATUS_BLOCK_SIZE);
    }
    return check;
}
