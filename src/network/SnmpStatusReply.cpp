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

bool ReadZeroInteger(Span& rest)
{
    Span value{};
    if (!ReadElement(rest, TAG_INTEGER, value) || value.Left() == 0) {
        return false;
    }
    for (const unsigned char* p = value.at; p != value.end; ++p) {
        if (*p != 0) {
            return false;
        }
    }
    return true;
}

bool ReadInteger(Span& rest)
{
    Span value{};
    return ReadElement(rest, TAG_INTEGER, value) && value.Left() > 0;
}

// The status block inside the message, or nullptr when the message is not the answer of a
// printer that has the status object.
const unsigned char* FindStatusValue(Span message)
{
    Span body{};
    Span community{};
    Span pdu{};
    Span bindings{};
    Span binding{};
    Span object{};
    Span value{};
    if (!ReadLastElement(message, TAG_SEQUENCE, body) || !ReadZeroInteger(body) ||
        !ReadElement(body, TAG_OCTET_STRING, community) ||
        !ReadLastElement(body, TAG_GET_RESPONSE, pdu)) {
        return nullptr;
    }
    // request-id 0 as sent, error-status 0 (noError); the error-index means nothing then.
    if (!ReadZeroInteger(pdu) || !ReadZeroInteger(pdu) || !ReadInteger(pdu) ||
        !ReadLastElement(pdu, TAG_SEQUENCE, bindings) ||
        !ReadLastElement(bindings, TAG_SEQUENCE, binding) ||
        !ReadElement(binding, TAG_OBJECT_ID, object) ||
        !ReadLastElement(binding, TAG_OCTET_STRING, value)) {
        return nullptr;
    }
    if (object.Left() != sizeof STATUS_OBJECT_ID ||
        std::memcmp(object.at, STATUS_OBJECT_ID, sizeof STATUS_OBJECT_ID) != 0 ||
        value.Left() != STATUS_BLOCK_SIZE) {
        return nullptr;
    }
    return value.at;
}

}  // namespace

bool ExtractStatusBlock(const unsigned char (&reply)[STATUS_BUFFER_SIZE], std::size_t length,
                        unsigned char (&block)[STATUS_BUFFER_SIZE])
{
    std::memset(block, 0, sizeof block);
    if (length > STATUS_BUFFER_SIZE) {
        return false;
    }
    const unsigned char* value = FindStatusValue({reply, reply + length});
    if (value == nullptr) {
        return false;
    }
    std::memcpy(block, value, STATUS_BLOCK_SIZE);
    return true;
}
