#pragma once

#include "network/ReplyMatcher.h"
#include "network/SnmpStatusRequest.h"

// One exchange's SNMPv1 status request: the community and a request-id of its own, drawn
// from the system's random source, so that only the printer's reply to this very request
// (which echoes both) is taken; a sender who merely knows the port cannot feed it states.
class SnmpV1StatusRequest : public ReplyMatcher {
public:
    // Draws a fresh request-id and builds the request. False, with nothing to send, when the
    // community cannot be sent or the random source gave nothing.
    bool Prepare(const char* community);

    long RequestId() const { return m_requestId; }
    const BYTE* Request() const override { return m_request; }
    int RequestLength() const override { return m_length; }
    ReplyCheck Match(const BYTE* datagram, size_t length,
                     BYTE (&block)[STATUS_BUFFER_SIZE]) const override;

private:
    char m_community[STATUS_COMMUNITY_CAPACITY] = {};
    long m_requestId = 0;
    BYTE m_request[STATUS_REQUEST_CAPACITY] = {};
    int m_length = 0;
};
