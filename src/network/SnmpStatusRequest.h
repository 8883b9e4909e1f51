#pragma once

#include <windows.h>

// The community travels in the request with a one-byte BER length, and the message length
// (37 + n) must stay a one-byte BER length too: that bounds the community to 90 bytes.
constexpr size_t STATUS_COMMUNITY_MAX = 90;
constexpr size_t STATUS_COMMUNITY_CAPACITY = STATUS_COMMUNITY_MAX + 1;
constexpr size_t STATUS_REQUEST_CAPACITY = 39 + STATUS_COMMUNITY_MAX;

// Builds the SNMPv1 GetRequest (request-id 0) for the printer's status-block object with the
// given community. Returns the message length, 39 + n for a community of n bytes, or 0 when
// the community is empty or longer than STATUS_COMMUNITY_MAX.
size_t BuildStatusRequest(const char* community, BYTE (&request)[STATUS_REQUEST_CAPACITY]);
