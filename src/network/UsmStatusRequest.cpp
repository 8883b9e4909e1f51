/*
 * Turns the session's step for each datagram into the verdict the network exchange acts on, once
 * Prepare has started the session on the status object.
 */
#include "network/UsmStatusRequest.h"

#include <cstring>

#include "network/SnmpStatusObject.h"

bool UsmStatusRequest::Prepare(const UsmCredentials& credentials)
{
    return m_session.Start(credentials, STATUS_OBJECT_ID, sizeof STATUS_OBJECT_ID);
}

ReplyCheck UsmStatusRequest::Match(const BYTE* datagram, size_t length,
                                   BYTE (&block)[STATUS_BUFFER_SIZE]) const
{
    ReplyCheck check;
    switch (m_session.TakeReply(datagram, length)) {
    case UsmStep::Discovered:
    case UsmStep::Resynchronized:
        check.verdict = ReplyVerdict::Resend;
        break;
    case UsmStep::Answered:
        check.verdict = ReplyVerdict::Answer;
        std::memcpy(block, m_session.Block(), sizeof block);
        return check;
    case UsmStep::Failed:
        check.verdict = ReplyVerdict::Refused;
        break;
    case UsmStep::Dropped:
        break;
    }
    // Only an answer leaves data in the block; the other steps zero it, and Dropped keeps the
    // verdict that ReplyCheck starts with.
    std::memset(block, 0, sizeof block);
    return check;
}
