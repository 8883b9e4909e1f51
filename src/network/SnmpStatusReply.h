#pragma once

#include <cstddef>

#include "network/ReplyCheck.h"
#include "statusblock/StatusBlockSize.h"

// What the request that a reply must answer carried.
struct SentStatusRequest {
    const char* community;
    std::size_t communityLength;
    long long requestId;
};

// Judges a reply of `length` received bytes against the request sent. An answer is the
// SNMPv1 GetResponse of a printer that has the status object: a SEQUENCE of version 0, the
// community sent and a GetResponse-PDU with the request-id sent and error-status 0 whose one
// variable binding is the status object with an OCTET STRING of exactly 60 bytes; its block
// is placed at the start of a zero-filled buffer as the decoder expects. A message that does
// not parse as a GetResponse (a truncated message, bytes after it, another version or PDU,
// a length beyond the buffer) or that names another request-id is dropped; a GetResponse
// to this request that is not an answer is a wrong reply with its reason. Anything but an
// answer leaves an all-zero block.
//
// Plain C++ over bytes, with no platform header, so that it can be fuzzed on its own.
ReplyCheck CheckStatusReply(const unsigned char (&reply)[STATUS_BUFFER_SIZE], std::size_t length,
                            const SentStatusRequest& sent,
                            unsigned char (&block)[STATUS_BUFFER_SIZE]);
