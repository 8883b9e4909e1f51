#pragma once

#include <windows.h>

#include "transport/StatusBlock.h"

// The community travels in the request with a one-byte BER length, and the message length
// (37 + n) must stay a one-byte BER length too: that bounds the community to 90 bytes.
constexpr size_t STATUS_COMMUNITY_MAX = 90;
constexpr size_t STATUS_COMMUNITY_CAPACITY = STATUS_COMMUNITY_MAX + 1;
constexpr size_t STATUS_REQUEST_CAPACITY = 39 + STATUS_COMMUNITY_MAX;

// Builds the SNMPv1 GetRequest (request-id 0) for the printer's status-block object with the
// given community. Returns the message length, 39 + n for a community of n bytes, or 0 when
// the community is empty or longer than STATUS_COMMUNITY_MAX.
size_t BuildStatusRequest(const char* community, BYTE (&request)[STATUS_REQUEST_CAPACITY]);

// Takes the status block from a reply of `length` received bytes: its last 60 bytes, placed
// at the start of a zero-filled buffer as the decoder expects. The reply is not parsed; a
// GetResponse for the status object ends with the 60-byte OCTET STRING. A reply shorter
// than a block holds no status and gives false (the block is left all zero).
bool ExtractStatusBlock(const BYTE (&reply)[STATUS_BUFFER_SIZE], size_t length,
                        BYTE (&block)[STATUS_BUFFER_SIZE]);
