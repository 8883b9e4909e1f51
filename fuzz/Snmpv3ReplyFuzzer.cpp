// The SNMPv3 reply path: message, USM parameters and scoped PDU parsers on any datagram, and
// the USM session's steps over a sequence of datagrams. The system's crypto is not there in
// the native build, so a stand-in takes its place: every key is zero, every HMAC is zero (a
// datagram whose authentication parameters are zero is authentic) and AES-CFB is XOR with the
// IV, so that the fuzzer reaches the decrypted scoped PDU; msgID, request-id and salt are 0.
//
// Input: one byte of set-up (bit 0: authNoPriv, bits 1-3: the digest), then datagrams, each
// as a two-byte big-endian length and its bytes. After a step that ends the exchange the
// session starts again, with the engine it has kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "snmpv3/ScopedPdu.h"
#include "snmpv3/Snmpv3Message.h"
#include "snmpv3/UsmSession.h"

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

class StandInCrypto : public UsmCrypto {
public:
    bool PassphraseKey(UsmAuthProtocol protocol, Bytes, std::uint8_t* key) override
    {
        std::memset(key, 0, UsmDigestLength(protocol));
        return true;
    }
    bool Digest(UsmAuthProtocol protocol, const Bytes*, std::size_t, std::uint8_t* digest) override
    {
        std::memset(digest, 0, UsmDigestLength(protocol));
        return true;
    }
    bool Hmac(UsmAuthProtocol protocol, Bytes, Bytes, std::uint8_t* mac) override
    {
        std::memset(mac, 0, UsmDigestLength(protocol));
        return true;
    }
    bool AesCfb(bool, const std::uint8_t (&)[USM_AES_KEY_LENGTH],
                const std::uint8_t (&iv)[USM_AES_BLOCK_LENGTH], const std::uint8_t* in,
                std::size_t size, std::uint8_t* out) override
    {
        for (std::size_t i = 0; i < size; ++i) {
            out[i] = static_cast<std::uint8_t>(in[i] ^ iv[i % USM_AES_BLOCK_LENGTH]);
        }
        return true;
    }
    bool Random(std::uint8_t* out, std::size_t size) override
    {
        std::memset(out, 0, size);
        return true;
    }
};

class StandInClock : public UsmClock {
public:
    std::uint64_t Milliseconds() const override { return 5000; }
};

// The status object the exchange asks (as the product's request does).
constexpr std::uint8_t kObject[] = {0x2B, 0x06, 0x01, 0x04, 0x01, 0xF1, 0xD6,
                                    0x11, 0x01, 0x01, 0x03, 0x10, 0x02};

// The parsers alone, on a copy of exactly the datagram's size.
void ParseAlone(const std::uint8_t* datagram, std::size_t size)
{
    Snmpv3Message message;
    if (message.Parse(datagram, size)) {
        Check(message.authOffset + message.usm.authParameters.Size() <= size);
        // What was parsed builds again into a message with the same fields.
        std::uint8_t rebuilt[SNMPV3_MESSAGE_CAPACITY];
        Snmpv3Message copy = message;
        const std::size_t rebuiltSize = copy.Build(rebuilt, sizeof rebuilt);
        if (rebuiltSize != 0) {
            Snmpv3Message again;
            Check(again.Parse(rebuilt, rebuiltSize));
            Check(again.msgId == message.msgId && again.flags == message.flags &&
                  again.usm.engineBoots == message.usm.engineBoots &&
                  again.usm.engineTime == message.usm.engineTime &&
                  again.usm.engineId.Size() == message.usm.engineId.Size() &&
                  again.data.Size() == message.data.Size());
        }
    }
    UsmSecurityParameters usm;
    if (usm.Parse(datagram, size)) {
        Check(usm.engineId.Size() <= 32 && usm.userName.Size() <= 32);
    }
    ScopedPdu pdu;
    if (pdu.Parse(datagram, size, true) && pdu.bindingCount != 0) {
        Check(pdu.firstName.Data() >= datagram && pdu.firstValue.Data() + pdu.firstValue.Size() <= datagram + size);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The cache is large and its keys are all zero here: one serves every input.
    static StandInCrypto crypto;
    static UsmKeyCache keys(crypto);
    StandInClock clock;
    UsmSession session(crypto, keys, clock);
    UsmCredentials credentials;
    std::memcpy(credentials.user, "fuzz-user", 9);
    credentials.userSize = 9;
    std::memcpy(credentials.authPassphrase, "auth-passphrase", 15);
    credentials.authPassphraseSize = 15;
    std::memcpy(credentials.privPassphrase, "priv-passphrase", 15);
    credentials.privPassphraseSize = 15;
    credentials.level = (data[0] & 1) != 0 ? UsmSecurityLevel::AuthNoPriv : UsmSecurityLevel::AuthPriv;
    credentials.auth = static_cast<UsmAuthProtocol>(((data[0] >> 1) & 7) % 5);
    Check(session.Start(credentials, kObject, sizeof kObject));

    std::size_t at = 1;
    while (size - at >= 2) {
        const std::size_t length = std::size_t{data[at]} << 8 | data[at + 1];
        at += 2;
        const std::size_t take = length < size - at ? length : size - at;
        std::unique_ptr<std::uint8_t[]> datagram(new std::uint8_t[take == 0 ? 1 : take]);
        std::memcpy(datagram.get(), data + at, take);
        at += take;

        ParseAlone(datagram.get(), take);
        const UsmStep step = session.TakeReply(datagram.get(), take);
        if (step == UsmStep::Discovered || step == UsmStep::Resynchronized) {
            Check(session.RequestSize() != 0 && session.RequestSize() <= SNMPV3_MESSAGE_CAPACITY);
        } else if (step == UsmStep::Answered || step == UsmStep::Failed) {
            if (step == UsmStep::Answered) {
                for (std::size_t i = STATUS_BLOCK_SIZE; i < STATUS_BUFFER_SIZE; ++i) {
                    Check(session.Block()[i] == 0);
                }
            } else {
                Check(session.Failure() != UsmFailure::None);
            }
            Check(session.Start(credentials, kObject, sizeof kObject));
        }
    }
    return 0;
}
