#include "network/SnmpV1StatusRequest.h"

#include <bcrypt.h>

#include <cstring>

#include "network/SnmpStatusReply.h"

namespace {

// A request-id that a sender off the path cannot foresee: from the system's preferred
// random number generator, spread over the ids a request can carry.
bool DrawRequestId(long& id)
{
    ULONG random = 0;
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&random),
                                        sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        return false;
    }
    const unsigned long span = STATUS_REQUEST_ID_MOST - STATUS_REQUEST_ID_LEAST + 1UL;
    id = static_cast<long>(STATUS_REQUEST_ID_LEAST + random % span);
    return true;
}

}  // namespace

bool SnmpV1StatusRequest::Prepare(const char* community)
{
    m_length = 0;
    if (community == nullptr || !DrawRequestId(m_requestId)) {
        return false;
    }
    const size_t length = BuildStatusRequest(community, m_requestId, m_request);
    if (length == 0) {
        return false;
    }
    std::memcpy(m_community, community, strnlen(community, STATUS_COMMUNITY_MAX) + 1);
    m_length = static_cast<int>(length);
    return true;
}

ReplyCheck SnmpV1StatusRequest::Match(const BYTE* datagram, size_t length,
                                      BYTE (&block)[STATUS_BUFFER_SIZE]) const
{
    // A v1 reply longer than the status buffer is none of the printer's answers.
    if (length > STATUS_BUFFER_SIZE) {
        std::memset(block, 0, sizeof block);
        return ReplyCheck{};
    }
    BYTE reply[STATUS_BUFFER_SIZE] = {};
    std::memcpy(reply, datagram, length);
    const SentStatusRequest sent = {m_community, std::strlen(m_community), m_requestId};
    return CheckStatusReply(reply, length, sent, block);
}
