#include "network/SnmpStatusRequest.h"

#include <cstring>

#include "network/SnmpStatusObject.h"

namespace {

// Everything between the request-id and the object: error-status and error-index 0, and
// one variable binding of the status object.
const BYTE kPduTail[] = {
    0x02, 0x01, 0x00,  // error-status
    0x02, 0x01, 0x00,  // error-index
    0x30, 0x13,        // variable bindings
    0x30, 0x11,        // one binding
    0x06, 0x0D,        // OBJECT IDENTIFIER
};
const BYTE kNullValue[] = {0x05, 0x00};
constexpr size_t REQUEST_ID_SIZE = 6;  // INTEGER, length 4, four bytes
constexpr size_t PDU_CONTENTS =
    REQUEST_ID_SIZE + sizeof kPduTail + sizeof STATUS_OBJECT_ID + sizeof kNullValue;
static_assert(PDU_CONTENTS == 33, "the PDU's length byte");
static_assert(sizeof STATUS_OBJECT_ID == 0x0D, "the object's length byte above");

const BYTE kVersion[] = {0x02, 0x01, 0x00};  // INTEGER 0: SNMP version 1

}  // namespace

size_t BuildStatusRequest(const char* community, long requestId,
                          BYTE (&request)[STATUS_REQUEST_CAPACITY])
{
    const size_t n = community == nullptr ? 0 : strnlen(community, STATUS_COMMUNITY_MAX + 1);
    if (n == 0 || n > STATUS_COMMUNITY_MAX || requestId < STATUS_REQUEST_ID_LEAST ||
        requestId > STATUS_REQUEST_ID_MOST) {
        return 0;
    }
    const size_t rest = sizeof kVersion + 2 + n + 2 + PDU_CONTENTS;
    size_t at = 0;
    request[at++] = 0x30;  // SEQUENCE: the message
    if (rest >= 0x80) {
        request[at++] = 0x81;
    }
    request[at++] = static_cast<BYTE>(rest);
    std::memcpy(request + at, kVersion, sizeof kVersion);
    at += sizeof kVersion;
    request[at++] = 0x04;  // OCTET STRING: the community
    request[at++] = static_cast<BYTE>(n);
    std::memcpy(request + at, community, n);
    at += n;
    request[at++] = 0xA0;  // GetRequest-PDU
    request[at++] = static_cast<BYTE>(PDU_CONTENTS);
    request[at++] = 0x02;  // INTEGER: the request-id, which the printer's reply echoes
    request[at++] = 0x04;
    for (int shift = 24; shift >= 0; shift -= 8) {
        request[at++] = static_cast<BYTE>(static_cast<unsigned long>(requestId) >> shift);
    }
    std::memcpy(request + at, kPduTail, sizeof kPduTail);
    at += sizeof kPduTail;
    std::memcpy(request + at, STATUS_OBJECT_ID, sizeof STATUS_OBJECT_ID);
    at += sizeof STATUS_OBJECT_ID;
    std::memcpy(request + at, kNullValue, sizeof kNullValue);
    return at + sizeof kNullValue;
}
