#include "network/SnmpStatusRequest.h"

#include <cstring>

#include "network/SnmpStatusObject.h"

namespace {

// Everything between the community and the object: GetRequest-PDU with request-id,
// error-status and error-index 0, and one variable binding of the status object.
const BYTE kPduHead[] = {
    0xA0, 0x1E,        // GetRequest-PDU
    0x02, 0x01, 0x00,  // request-id
    0x02, 0x01, 0x00,  // error-status
    0x02, 0x01, 0x00,  // error-index
    0x30, 0x13,        // variable bindings
    0x30, 0x11,        // one binding
    0x06, 0x0D,        // OBJECT IDENTIFIER
};
const BYTE kNullValue[] = {0x05, 0x00};
constexpr size_t PDU_SIZE = sizeof kPduHead + sizeof STATUS_OBJECT_ID + sizeof kNullValue;
static_assert(PDU_SIZE == 32, "the PDU is 30 bytes after its own header");
static_assert(sizeof STATUS_OBJECT_ID == 0x0D, "the object's length byte above");

const BYTE kVersion[] = {0x02, 0x01, 0x00};  // INTEGER 0: SNMP version 1

}  // namespace

size_t BuildStatusRequest(const char* community, BYTE (&request)[STATUS_REQUEST_CAPACITY])
{
    const size_t n = community == nullptr ? 0 : strnlen(community, STATUS_COMMUNITY_MAX + 1);
    if (n == 0 || n > STATUS_COMMUNITY_MAX) {
        return 0;
    }
    size_t at = 0;
    request[at++] = 0x30;  // SEQUENCE: the message
    request[at++] = static_cast<BYTE>(sizeof kVersion + 2 + n + PDU_SIZE);
    std::memcpy(request + at, kVersion, sizeof kVersion);
    at += sizeof kVersion;
    request[at++] = 0x04;  // OCTET STRING: the community
    request[at++] = static_cast<BYTE>(n);
    std::memcpy(request + at, community, n);
    at += n;
    std::memcpy(request + at, kPduHead, sizeof kPduHead);
    at += sizeof kPduHead;
    std::memcpy(request + at, STATUS_OBJECT_ID, sizeof STATUS_OBJECT_ID);
    at += sizeof STATUS_OBJECT_ID;
    std::memcpy(request + at, kNullValue, sizeof kNullValue);
    return at + sizeof kNullValue;
}
