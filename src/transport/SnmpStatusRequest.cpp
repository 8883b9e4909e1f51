#include "transport/SnmpStatusRequest.h"

#include <cstring>

namespace {

// Everything after the community: GetRequest-PDU with request-id, error-status and
// error-index 0, and one variable binding of the status object with a NULL value. The
// enterprise number 1862417 takes the three base-128 bytes F1 D6 11.
const BYTE kPduTail[] = {
    0xA0, 0x1E,                    // GetRequest-PDU
    0x02, 0x01, 0x00,              // request-id
    0x02, 0x01, 0x00,              // error-status
    0x02, 0x01, 0x00,              // error-index
    0x30, 0x13,                    // variable bindings
    0x30, 0x11,                    // one binding
    0x06, 0x0D,                    // OBJECT IDENTIFIER 1.3.6.1.4.1.1862417.1.1.3.16.2
    0x2B, 0x06, 0x01, 0x04, 0x01, 0xF1, 0xD6, 0x11, 0x01, 0x01, 0x03, 0x10, 0x02,
    0x05, 0x00,                    // NULL
};
static_assert(sizeof kPduTail == 32, "the PDU is 30 bytes after its own header");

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
    request[at++] = static_cast<BYTE>(sizeof kVersion + 2 + n + sizeof kPduTail);
    std::memcpy(request + at, kVersion, sizeof kVersion);
    at += sizeof kVersion;
    request[at++] = 0x04;  // OCTET STRING: the community
    request[at++] = static_cast<BYTE>(n);
    std::memcpy(request + at, community, n);
    at += n;
    std::memcpy(request + at, kPduTail, sizeof kPduTail);
    return at + sizeof kPduTail;
}

bool ExtractStatusBlock(const BYTE (&reply)[STATUS_BUFFER_SIZE], size_t length,
                        BYTE (&block)[STATUS_BUFFER_SIZE])
{
    std::memset(block, 0, sizeof block);
    if (length < STATUS_BLOCK_SIZE || length > STATUS_BUFFER_SIZE) {
        return false;
    }
    std::memcpy(block, reply + (length - STATUS_BLOCK_SIZE), STATUS_BLOCK_SIZE);
    return true;
}
