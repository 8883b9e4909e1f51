#pragma once

#include <windows.h>

// The community travels in the request with a one-byte BER length: that bounds it to 90
// bytes, the longest whose message length (40 + n) also fits one byte of the long form.
constexpr size_t STATUS_COMMUNITY_MAX = 90;
constexpr size_t STATUS_COMMUNITY_CAPACITY = STATUS_COMMUNITY_MAX + 1;
constexpr size_t STATUS_REQUEST_CAPACITY = 43 + STATUS_COMMUNITY_MAX;

// The request-ids a request carries: every one is a four-byte BER INTEGER in its shortest
// form, so that the message's length depends on the community alone.
constexpr long STATUS_REQUEST_ID_LEAST = 0x00800000;
constexpr long STATUS_REQUEST_ID_MOST = 0x7FFFFFFF;

// Builds the SNMPv1 GetRequest for the printer's status-block object with the given
// community and request-id. Returns the message length, 42 + n for a community of n bytes
// (the message length in BER's short form) or 43 + n for n of 88 and more (its long form,
// 0x81 and one byte), or 0 when the community is empty or longer than STATUS_COMMUNITY_MAX,
// or the request-id lies outside STATUS_REQUEST_ID_LEAST..STATUS_REQUEST_ID_MOST.
size_t BuildStatusRequest(const char* community, long requestId,
                          BYTE (&request)[STATUS_REQUEST_CAPACITY]);
