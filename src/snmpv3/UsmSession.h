#pragma once

#include <cstddef>
#include <cstdint>

#include "snmpv3/ScopedPdu.h"
#include "snmpv3/Snmpv3Message.h"
#include "snmpv3/UsmClock.h"
#include "snmpv3/UsmCredentials.h"
#include "snmpv3/UsmCrypto.h"
#include "snmpv3/UsmFailure.h"
#include "snmpv3/UsmKeyCache.h"
#include "statusblock/StatusBlockSize.h"

// What a reply did to the exchange.
enum class UsmStep {
    Discovered,      // the printer's engine is known (afresh): send Request() now
    Resynchronized,  // the printer's clock was taken over once: send Request() now
    Answered,        // Block() holds the status block
    Failed,          // Failure() says why; this cycle's exchange is over
    Dropped,         // not ours or not authentic: as if never received, go on receiving
};

// One network printer's SNMPv3 exchange (RFC 3412, User-based Security Model of RFC 3414 with
// AES of RFC 3826), as steps without sockets: the caller sends Request() and hands every
// datagram from the printer's address to TakeReply until a step ends the cycle or its time
// is up. The printer's engine ID, boots and time are kept from cycle to cycle, advanced by the
// clock, so a session lives as long as its printer is asked; a new session discovers the
// engine again (keys come from the shared cache, so nothing is derived again). Plain C++,
// no platform header: the crypto and the clock come in through their seams.
class UsmSession {
public:
    UsmSession(UsmCrypto& crypto, UsmKeyCache& keys, const UsmClock& clock);

    // Starts one cycle's exchange asking `object` (OBJECT IDENTIFIER contents, at most 32
    // bytes) as `credentials`: builds the engine discovery while the engine is unknown, else
    // the authenticated GetRequest. False, with Failure() set, when no request can be built.
    bool Start(const UsmCredentials& credentials, const std::uint8_t* object,
               std::size_t objectSize);

    const std::uint8_t* Request() const { return m_request; }
    std::size_t RequestSize() const { return m_requestSize; }

    // One datagram from the printer: authenticated before any other field is believed, then
    // decrypted and matched to the request (msgID; a response also by request-id).
    UsmStep TakeReply(const std::uint8_t* reply, std::size_t size);

    // The status block of the Answered step, at the start of a zero-filled buffer.
    const unsigned char (&Block() const)[STATUS_BUFFER_SIZE] { return m_block; }
    UsmFailure Failure() const { return m_failure; }

private:
    enum class Awaiting { Nothing, Discovery, Answer };

    bool BuildDiscovery();
    bool BuildGet();
    bool Authentic(const std::uint8_t* reply, std::size_t size, const Snmpv3Message& message);
    bool Decrypt(const Snmpv3Message& message, std::uint8_t* plain);
    UsmStep TakeReport(const Snmpv3Message& message, const ScopedPdu& pdu,
                       bool authenticated);
    UsmStep TakeResponse(const Snmpv3Message& message, const ScopedPdu& pdu,
                         bool authenticated);
    UsmStep Fail(UsmFailure failure);
    UsmStep SendAgain(UsmStep step);
    bool RandomId(std::int64_t& id);
    bool Key(const std::uint8_t* passphrase, std::size_t size, UsmKey& key);
    void Synchronize(std::int64_t boots, std::int64_t time);
    std::int64_t EngineTime() const;
    bool InTimeWindow(const UsmSecurityParameters& usm);

    UsmCrypto& m_crypto;
    UsmKeyCache& m_keys;
    const UsmClock& m_clock;

    // The printer's engine, kept across cycles.
    std::uint8_t m_engineId[USM_ENGINE_ID_MAX] = {};
    std::size_t m_engineIdSize = 0;  // 0: not discovered yet
    std::int64_t m_boots = 0;
    std::int64_t m_time = 0;  // the latest engine time received, at m_syncedAt
    std::uint64_t m_syncedAt = 0;
    std::uint64_t m_salt = 0;
    bool m_saltSet = false;

    // This cycle's exchange.
    UsmCredentials m_credentials;
    std::uint8_t m_object[32] = {};
    std::size_t m_objectSize = 0;
    Awaiting m_awaiting = Awaiting::Nothing;
    std::int64_t m_msgId = 0;
    std::int64_t m_requestId = 0;
    int m_discoveries = 0;
    int m_resynchronizations = 0;
    std::uint8_t m_request[SNMPV3_MESSAGE_CAPACITY] = {};
    std::size_t m_requestSize = 0;
    unsigned char m_block[STATUS_BUFFER_SIZE] = {};
    UsmFailure m_failure = UsmFailure::None;
};
