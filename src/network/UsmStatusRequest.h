#pragma once

#include "network/ReplyMatcher.h"
#include "snmpv3/UsmSession.h"

// One exchange's SNMPv3 status request: the printer's USM session plugged into the network
// exchange. Every datagram from the printer goes through the session, which authenticates it
// before it believes anything: engine discovery and a re-synchronization make the exchange
// send the session's next request at once; a Report that names why the printer refuses ends
// the exchange (Failure() says why); anything not authentic is dropped.
class UsmStatusRequest : public ReplyMatcher {
public:
    explicit UsmStatusRequest(UsmSession& session) : m_session(session) {}

    // Starts this cycle's exchange of the session as `credentials`. False, with Failure()
    // set, when no request can be built.
    bool Prepare(const UsmCredentials& credentials);

    UsmFailure Failure() const { return m_session.Failure(); }
    const BYTE* Request() const override { return m_session.Request(); }
    int RequestLength() const override { return static_cast<int>(m_session.RequestSize()); }
    // The session's steps change the session, not this binding of it to the exchange.
    ReplyCheck Match(const BYTE* datagram, size_t length,
                     BYTE (&block)[STATUS_BUFFER_SIZE]) const override;

private:
    UsmSession& m_session;
};
