/*
 * Runs one SNMPv3 query as a state machine. Start puts a request into m_request, and TakeReply
 * judges each reply and returns the step reached. While no engine ID is known, the first request
 * is a discovery; the report it draws supplies engine ID and clock, and BuildGet then makes the
 * signed and, if asked, encrypted request. m_awaiting decides which replies count, and a dropped
 * reply leaves it unchanged, so a later one can still be taken. Engine ID, clock and salt survive
 * a new Start, which then skips discovery.
 */
#include "snmpv3/UsmSession.h"

#include <cstring>

#include "snmpv3/BerTags.h"
#include "snmpv3/SecretWipe.h"

namespace {

constexpr std::int64_t MAX_INT32 = 2147483647;
constexpr std::int64_t TIME_WINDOW_SECONDS = 150;  // RFC 3414 2.2.3
constexpr std::size_t ENGINE_ID_MIN = 5;           // SnmpEngineID (5..32)
constexpr std::size_t SALT_LENGTH = 8;
constexpr int MAX_DISCOVERIES = 2;  // the first, and once more for an engine that changed
constexpr int MAX_RESYNCHRONIZATIONS = 1;
constexpr std::int64_t AUTHORIZATION_ERROR = 16;

// usmStats 1.3.6.1.6.3.15.1.1.N.0 and snmpUnavailableContexts / snmpUnknownContexts
// 1.3.6.1.6.3.12.1.N.0, as OBJECT IDENTIFIER contents without their last two bytes.
constexpr std::uint8_t USM_STATS[] = {0x2B, 0x06, 0x01, 0x06, 0x03, 0x0F, 0x01, 0x01};
constexpr std::uint8_t MPD_STATS[] = {0x2B, 0x06, 0x01, 0x06, 0x03, 0x0C, 0x01};

// What a report leads to: the two named kinds can cause another request, Failure ends the query
// and Other is ignored.
enum class Report { Other, UnknownEngineId, NotInTimeWindow, Failure };

// Only the counter's name decides, not its value. `failure` is written only where Report::Failure
// is returned.
Report ClassifyReport(const BerReader& name, UsmFailure& failure)
{
    const std::size_t size = name.Size();
    const std::uint8_t* oid = name.Data();
    // The two bytes after the prefix are the counter's number and the instance 0. For example 2B
    // 06 01 06 03 0F 01 01 05 00 is 8 + 2 bytes long and ends in 5 and 0, which gives WrongDigest.
    // The size test comes first, so the later reads stay inside the name.
    const auto under = [&](const std::uint8_t* prefix, std::size_t prefixSize) {
        return size == prefixSize + 2 && std::memcmp(oid, prefix, prefixSize) == 0 &&
               oid[size - 1] == 0;
    };
    if (under(USM_STATS, sizeof USM_STATS)) {
        switch (oid[size - 2]) {
        case 1: failure = UsmFailure::UnsupportedSecurityLevel; return Report::Failure;
        case 2: return Report::NotInTimeWindow;
        case 3: failure = UsmFailure::UnknownUserName; return Report::Failure;
        case 4: return Report::UnknownEngineId;
        case 5: failure = UsmFailure::WrongDigest; return Report::Failure;
        case 6: failure = UsmFailure::DecryptionError; return Report::Failure;
        default: return Report::Other;
        }
    }
    if (under(MPD_STATS, sizeof MPD_STATS) && (oid[size - 2] == 4 || oid[size - 2] == 5)) {
        failure = UsmFailure::UnknownContext;
        return Report::Failure;
    }
    return Report::Other;
}

bool Same(const BerReader& bytes, const std::uint8_t* other, std::size_t size)
{
    return bytes.Size() == size && (size == 0 || std::memcmp(bytes.Data(), other, size) == 0);
}

// Compares a received digest with the computed one in time that does not depend on where
// they differ.
bool SameDigest(const std::uint8_t* a, const std::uint8_t* b, std::size_t size)
{
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Every differing bit is collected and the loop has no early exit, which keeps the running
        // time the same for a given size.
        difference |= static_cast<std::uint8_t>(a[i] ^ b[i]);
    }
    return difference == 0;
}

// Writes the low `size` bytes, the lowest one last: 0x0102 with size 4 gives 00 00 01 02. `size`
// must not exceed 8, or the shift would pass the width of the value.
void PutBigEndian(std::uint64_t value, std::uint8_t* out, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        out[size - 1 - i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// RFC 3826 3.1.2.1: engine boots, engine time and the salt, each big-endian.
void MakeIv(std::int64_t boots, std::int64_t time, const std::uint8_t* salt,
            std::uint8_t (&iv)[USM_AES_BLOCK_LENGTH])
{
    // Boots and time are at most 2^31-1, so 4 bytes hold each, and 4 + 4 + 8 fills the 16-byte
    // block.
    PutBigEndian(static_cast<std::uint64_t>(boots), iv, 4);
    PutBigEndian(static_cast<std::uint64_t>(time), iv + 4, 4);
    std::memcpy(iv + 8, salt, SALT_LENGTH);
}

}  // namespace

UsmSession::UsmSession(UsmCrypto& crypto, UsmKeyCache& keys, const UsmClock& clock)
    : m_crypto(crypto), m_keys(keys), m_clock(clock)
{
}

bool UsmSession::Start(const UsmCredentials& credentials, const std::uint8_t* object,
                       std::size_t objectSize)
{
    // Cleared before the checks, so a refused Start leaves no former request that could still be
    // answered, and no status block from the last query.
    m_awaiting = Awaiting::Nothing;
    m_requestSize = 0;
    m_discoveries = 0;
    m_resynchronizations = 0;
    m_failure = UsmFailure::None;
    std::memset(m_block, 0, sizeof m_block);
    if (!credentials.Complete() || objectSize == 0 || objectSize > sizeof m_object) {
        m_failure = UsmFailure::Settings;
        return false;
    }
    m_credentials = credentials;
    std::memcpy(m_object, object, objectSize);
    m_objectSize = objectSize;
    return m_engineIdSize == 0 ? BuildDiscovery() : BuildGet();
}

bool UsmSession::RandomId(std::int64_t& id)
{
    std::uint8_t bytes[4];
    if (!m_crypto.Random(bytes, sizeof bytes)) {
        return false;
    }
    // Masking the top bit keeps the id within 0 to 2147483647, the range Snmpv3Message::Parse
    // accepts: four bytes of FF give 2147483647.
    id = static_cast<std::int64_t>((std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                                    std::uint32_t{bytes[2]} << 8 | bytes[3]) &
                                   0x7FFFFFFF);
    return true;
}

// Localizes to the engine ID held now, so a newly discovered engine gets its own keys without any
// reset. It fails while no engine is known, because the cache refuses an empty ID.
bool UsmSession::Key(const std::uint8_t* passphrase, std::size_t size, UsmKey& key)
{
    return m_keys.LocalizedKey(m_credentials.auth, {passphrase, size},
                               {m_engineId, m_engineIdSize}, key);
}

bool UsmSession::BuildDiscovery()
{
    // Set in advance, so that the early return reports the right reason.
    m_failure = UsmFailure::Crypto;
    if (!RandomId(m_msgId) || !RandomId(m_requestId)) {
        return false;
    }
    // RFC 3414 4: no user, no engine, unauthenticated and reportable, an empty Get.
    std::uint8_t scoped[64];
    const std::size_t scopedSize =
        ScopedPdu::BuildGet({}, {}, m_requestId, {}, scoped, sizeof scoped);
    Snmpv3Message message;
    message.msgId = m_msgId;
    message.flags = SNMPV3_FLAG_REPORTABLE;
    message.data = BerReader(scoped, scopedSize);
    // A scoped PDU that came out empty is caught here too: Build reads its output back, and that
    // fails without the scoped SEQUENCE.
    m_requestSize = message.Build(m_request, sizeof m_request);
    m_awaiting = m_requestSize != 0 ? Awaiting::Discovery : Awaiting::Nothing;
    m_failure = m_requestSize != 0 ? UsmFailure::None : UsmFailure::Crypto;
    return m_requestSize != 0;
}

bool UsmSession::BuildGet()
{
    // The old request is withdrawn first and the new one announced only at the very end, so no
    // early return leaves a half-built message to send or a reply to wait for.
    m_awaiting = Awaiting::Nothing;
    m_requestSize = 0;
    m_failure = UsmFailure::Crypto;
    const bool privacy = m_credentials.level == UsmSecurityLevel::AuthPriv;
    UsmKey authKey;
    UsmKey privKey;
    if (!RandomId(m_msgId) || !RandomId(m_requestId) ||
        !Key(m_credentials.authPassphrase, m_credentials.authPassphraseSize, authKey) ||
        (privacy && !Key(m_credentials.privPassphrase, m_credentials.privPassphraseSize, privKey))) {
        return false;
    }
    if (!m_saltSet) {
        // RFC 3826 3.1.2.1: a 64-bit integer that starts anywhere and counts up per message.
        std::uint8_t start[SALT_LENGTH];
        if (!m_crypto.Random(start, sizeof start)) {
            return false;
        }
        // Eight shifts of 8 bits replace all 64 bits of m_salt.
        for (std::uint8_t byte : start) {
            m_salt = (m_salt << 8) | byte;
        }
        m_saltSet = true;
    }

    std::uint8_t scoped[256];
    const std::size_t scopedSize = ScopedPdu::BuildGet(
        {m_engineId, m_engineIdSize}, {m_credentials.context, m_credentials.contextSize},
        m_requestId, {m_object, m_objectSize}, scoped, sizeof scoped);
    // Read once, because the same time must go into the message and into the IV; the receiver
    // rebuilds the IV from the message's fields.
    const std::int64_t time = EngineTime();
    // Declared outside the privacy branch since message.usm.privParameters points to it until
    // Build has copied the bytes.
    std::uint8_t salt[SALT_LENGTH] = {};
    const std::uint8_t zeros[USM_MAX_DIGEST_LENGTH] = {};
    Snmpv3Message message;
    message.msgId = m_msgId;
    message.flags = SNMPV3_FLAG_AUTH | SNMPV3_FLAG_REPORTABLE;
    message.usm.engineId = BerReader(m_engineId, m_engineIdSize);
    message.usm.engineBoots = m_boots;
    message.usm.engineTime = time;
    message.usm.userName = BerReader(m_credentials.user, m_credentials.userSize);
    // Zeros reserve the digest's place at its final length, 24 bytes for SHA-256, so it can be
    // written later without moving anything.
    message.usm.authParameters = BerReader(zeros, UsmMacLength(m_credentials.auth));
    message.data = BerReader(scoped, scopedSize);
    if (scopedSize == 0) {
        return false;
    }
    if (privacy) {
        // The salt moves on with each encryption. Using one twice with the same key, boots and
        // time would repeat the IV.
        PutBigEndian(m_salt++, salt, sizeof salt);
        std::uint8_t iv[USM_AES_BLOCK_LENGTH];
        MakeIv(m_boots, time, salt, iv);
        std::uint8_t aesKey[USM_AES_KEY_LENGTH];
        // The localized key is at least as long as the AES key: MD5 gives exactly 16 bytes, and of
        // longer digests the first 16 are used.
        std::memcpy(aesKey, privKey.bytes, sizeof aesKey);  // RFC 3826 3.1.2.1
        // Encrypts in place; CFB keeps the length, so message.data still describes the right
        // bytes.
        const bool encrypted = m_crypto.AesCfb(true, aesKey, iv, scoped, scopedSize, scoped);
        WipeSecret(aesKey, sizeof aesKey);
        if (!encrypted) {
            return false;
        }
        message.flags |= SNMPV3_FLAG_PRIV;
        message.usm.privParameters = BerReader(salt, sizeof salt);
    }
    const std::size_t size = message.Build(m_request, sizeof m_request);
    std::uint8_t mac[USM_MAX_DIGEST_LENGTH];
    if (size == 0 ||
        !m_crypto.Hmac(m_credentials.auth, {authKey.bytes, authKey.size}, {m_request, size}, mac)) {
        return false;
    }
    // Must come after the HMAC, which covers the message with zeros in this place. Only the
    // leading part of the digest is sent, for SHA-256 24 of 32 bytes.
    std::memcpy(m_request + message.authOffset, mac, UsmMacLength(m_credentials.auth));
    m_requestSize = size;
    m_awaiting = Awaiting::Answer;
    m_failure = UsmFailure::None;
    return true;
}

// The three values belong together: EngineTime adds the time passed since m_syncedAt to m_time.
void UsmSession::Synchronize(std::int64_t boots, std::int64_t time)
{
    m_boots = boots;
    m_time = time;
    m_syncedAt = m_clock.Milliseconds();
}

std::int64_t UsmSession::EngineTime() const
{
    // Counts whole seconds: an m_time of 1000 read 2500 ms after synchronizing gives 1002. The cap
    // keeps the result within the range the message format accepts.
    const std::uint64_t elapsed = (m_clock.Milliseconds() - m_syncedAt) / 1000;
    const std::uint64_t time = static_cast<std::uint64_t>(m_time) + elapsed;
    return time > static_cast<std::uint64_t>(MAX_INT32) ? MAX_INT32
                                                        : static_cast<std::int64_t>(time);
}

// May move the clock, so TakeResponse calls it last, after authentication and the request id have
// been checked.
bool UsmSession::InTimeWindow(const UsmSecurityParameters& usm)
{
    // RFC 3414 3.2 step 7b, as the non-authoritative side: a later clock is taken over, an
    // earlier one beyond the window is refused (a replay of an old message).
    if (usm.engineBoots > m_boots || (usm.engineBoots == m_boots && usm.engineTime > m_time)) {
        Synchronize(usm.engineBoots, usm.engineTime);
    }
    // With m_time 1000 and 100 seconds passed, EngineTime is 1100 and the limit 950, so a reply
    // stamped 960 passes and one stamped 940 does not. Boots at the maximum count as outside the
    // window whatever the time.
    return m_boots != MAX_INT32 && usm.engineBoots == m_boots &&
           usm.engineTime >= EngineTime() - TIME_WINDOW_SECONDS;
}

// Needs a `size` of at most SNMPV3_MESSAGE_CAPACITY, which TakeReply checks, as the reply is
// copied into a buffer of that size. The digest's length is checked up front because macSize bytes
// are later zeroed and compared.
bool UsmSession::Authentic(const std::uint8_t* reply, std::size_t size,
                           const Snmpv3Message& message)
{
    const std::size_t macSize = UsmMacLength(m_credentials.auth);
    if (m_engineIdSize == 0 || !Same(message.usm.engineId, m_engineId, m_engineIdSize) ||
        !Same(message.usm.userName, m_credentials.user, m_credentials.userSize) ||
        message.usm.authParameters.Size() != macSize) {
        return false;
    }
    UsmKey authKey;
    if (!Key(m_credentials.authPassphrase, m_credentials.authPassphraseSize, authKey)) {
        return false;
    }
    // RFC 3414 6.3.2: the digest over the whole message with its own place zeroed.
    std::uint8_t copy[SNMPV3_MESSAGE_CAPACITY];
    std::memcpy(copy, reply, size);
    std::memset(copy + message.authOffset, 0, macSize);
    std::uint8_t mac[USM_MAX_DIGEST_LENGTH];
    return m_crypto.Hmac(m_credentials.auth, {authKey.bytes, authKey.size}, {copy, size}, mac) &&
           SameDigest(mac, message.usm.authParameters.Data(), macSize);
}

// `plain` must have room for message.data.Size() bytes. The salt's length is checked first because
// MakeIv copies exactly 8 bytes from it.
bool UsmSession::Decrypt(const Snmpv3Message& message, std::uint8_t* plain)
{
    if (message.usm.privParameters.Size() != SALT_LENGTH ||
        m_credentials.level != UsmSecurityLevel::AuthPriv) {
        return false;
    }
    UsmKey privKey;
    if (!Key(m_credentials.privPassphrase, m_credentials.privPassphraseSize, privKey)) {
        return false;
    }
    std::uint8_t iv[USM_AES_BLOCK_LENGTH];
    // Boots and time come from the message, not from the session's clock, since the sender made
    // its IV from the values it sent.
    MakeIv(message.usm.engineBoots, message.usm.engineTime, message.usm.privParameters.Data(), iv);
    std::uint8_t aesKey[USM_AES_KEY_LENGTH];
    std::memcpy(aesKey, privKey.bytes, sizeof aesKey);
    const bool done =
        m_crypto.AesCfb(false, aesKey, iv, message.data.Data(), message.data.Size(), plain);
    WipeSecret(aesKey, sizeof aesKey);
    return done;
}

UsmStep UsmSession::TakeReply(const std::uint8_t* reply, std::size_t size)
{
    Snmpv3Message message;
    // The message id ties a reply to the latest request; each rebuilt request draws a new one, so
    // late replies to an earlier request are dropped.
    if (m_awaiting == Awaiting::Nothing || size > SNMPV3_MESSAGE_CAPACITY ||
        !message.Parse(reply, size) || message.msgId != m_msgId) {
        return UsmStep::Dropped;
    }
    const bool authenticated = (message.flags & SNMPV3_FLAG_AUTH) != 0;
    // The digest is checked before anything is decrypted. Messages without the auth flag go on,
    // and the handlers below are told so through `authenticated`.
    if (authenticated && !Authentic(reply, size, message)) {
        return UsmStep::Dropped;
    }
    ScopedPdu pdu;
    std::uint8_t plain[SNMPV3_MESSAGE_CAPACITY];
    // Parse refuses privacy without authentication, so whatever reaches Decrypt has passed
    // Authentic.
    if ((message.flags & SNMPV3_FLAG_PRIV) != 0) {
        if (!Decrypt(message, plain) || !pdu.Parse(plain, message.data.Size(), true)) {
            return UsmStep::Dropped;
        }
    } else if (!pdu.Parse(message.data.Data(), message.data.Size(), false)) {
        return UsmStep::Dropped;
    }
    // A report needs at least one binding, because ClassifyReport works on the first binding's
    // name.
    if (pdu.pduType == PDU_REPORT && pdu.bindingCount != 0) {
        return TakeReport(message, pdu, authenticated);
    }
    // A Response that arrives while discovery is pending falls through and is dropped.
    if (pdu.pduType == PDU_RESPONSE && m_awaiting == Awaiting::Answer) {
        return TakeResponse(message, pdu, authenticated);
    }
    return UsmStep::Dropped;
}

UsmStep UsmSession::TakeReport(const Snmpv3Message& message, const ScopedPdu& pdu,
                               bool authenticated)
{
    UsmFailure failure = UsmFailure::None;
    switch (ClassifyReport(pdu.firstName, failure)) {
    case Report::UnknownEngineId: {
        // Unauthenticated by nature: it only tells where to ask next, and a request to a
        // wrong engine is refused by the printer, never answered with data we believe.
        const BerReader& engine = message.usm.engineId;
        // Only the lower bound is checked here; Parse has already limited the engine ID to 32
        // bytes.
        if (engine.Size() < ENGINE_ID_MIN) {
            return UsmStep::Dropped;
        }
        // Two such reports are followed within one query; the third one fails it.
        if (m_discoveries >= MAX_DISCOVERIES) {
            return Fail(UsmFailure::UnknownEngineId);
        }
        ++m_discoveries;
        std::memcpy(m_engineId, engine.Data(), engine.Size());
        m_engineIdSize = engine.Size();
        Synchronize(message.usm.engineBoots, message.usm.engineTime);
        // The Get has to be built anew, as both its engine ID and the keys localized to it have
        // changed.
        return SendAgain(UsmStep::Discovered);
    }
    case Report::NotInTimeWindow:
        // Only an authentic report may move the printer's clock (RFC 3414 4).
        if (!authenticated || m_awaiting != Awaiting::Answer) {
            return UsmStep::Dropped;
        }
        // The first authentic report of this kind corrects the clock, the second ends the query.
        if (m_resynchronizations >= MAX_RESYNCHRONIZATIONS) {
            return Fail(UsmFailure::NotInTimeWindow);
        }
        ++m_resynchronizations;
        Synchronize(message.usm.engineBoots, message.usm.engineTime);
        return SendAgain(UsmStep::Resynchronized);
    case Report::Failure:
        return Fail(failure);
    case Report::Other:
        break;
    }
    return UsmStep::Dropped;
}

// Mismatches in level, request id or time only drop the reply and the session keeps waiting. Once
// those checks pass, the reply is final: it ends the query with either the block or a failure.
UsmStep UsmSession::TakeResponse(const Snmpv3Message& message, const ScopedPdu& pdu,
                                 bool authenticated)
{
    // A response comes at the level asked (RFC 3412 7.2 step 11).
    const bool privacy = (message.flags & SNMPV3_FLAG_PRIV) != 0;
    if (!authenticated || privacy != (m_credentials.level == UsmSecurityLevel::AuthPriv) ||
        pdu.requestId != m_requestId || !InTimeWindow(message.usm)) {
        return UsmStep::Dropped;
    }
    if (pdu.errorStatus == AUTHORIZATION_ERROR) {
        return Fail(UsmFailure::NotAuthorized);
    }
    // An agent can answer a missing object with error status 0 and an exception in place of the
    // value, which the tag test catches. The size test makes the fixed-length copy below fit the
    // value.
    if (pdu.errorStatus != 0 || pdu.bindingCount != 1 ||
        !Same(pdu.firstName, m_object, m_objectSize) || pdu.firstValueTag != BER_OCTET_STRING ||
        pdu.firstValue.Size() != STATUS_BLOCK_SIZE) {
        return Fail(UsmFailure::NoStatusObject);
    }
    std::memcpy(m_block, pdu.firstValue.Data(), STATUS_BLOCK_SIZE);
    // From here on a duplicate of the answer is dropped.
    m_awaiting = Awaiting::Nothing;
    return UsmStep::Answered;
}

// Ends the query but keeps engine ID and clock for the next Start.
UsmStep UsmSession::Fail(UsmFailure failure)
{
    m_failure = failure;
    m_awaiting = Awaiting::Nothing;
    return UsmStep::Failed;
}

// `step` is returned only when a new request is ready in m_request. If building fails, BuildGet
// has already set m_failure.
UsmStep UsmSession::SendAgain(UsmStep step)
{
    if (!BuildGet()) {
        m_awaiting = Awaiting::Nothing;
        return UsmStep::Failed;
    }
    return step;
}
