#pragma once

#include <cstddef>

#include "statusblock/StatusBlockSize.h"

// Takes the status block from a reply of `length` received bytes, placed at the start of a
// zero-filled buffer as the decoder expects. The reply must be the SNMPv1 GetResponse of a
// printer that has the status object: a SEQUENCE of version 0, a community and a
// GetResponse-PDU with request-id 0 and error-status 0 whose one variable binding is the
// status object with an OCTET STRING of exactly 60 bytes. Anything else (an error reply,
// another PDU or object, a value of another type or size, a truncated message, bytes after
// the message) gives false and an all-zero block.
//
// Plain C++ over bytes, with no platform header, so that it can be fuzzed on its own.
bool ExtractStatusBlock(const unsigned char (&reply)[STATUS_BUFFER_SIZE], std::size_t length,
                        unsigned char (&block)[STATUS_BUFFER_SIZE]);
