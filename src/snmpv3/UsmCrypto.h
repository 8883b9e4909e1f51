#pragma once

#include <cstddef>
#include <cstdint>

#include "snmpv3/UsmProtocol.h"

// The cryptographic operations the User-based Security Model needs, all from the system's
// crypto in the product (CngUsmCrypto); a test or the fuzz build may stand in. Every call
// answers false when the operation could not be done, and then its output means nothing.
class UsmCrypto {
public:
    struct Bytes {
        const std::uint8_t* data;
        std::size_t size;
    };

    virtual ~UsmCrypto() = default;

    // The passphrase's key (RFC 3414 A.2): the digest of the first 1 048 576 bytes of the
    // passphrase repeated. `key` takes UsmDigestLength(protocol) bytes.
    virtual bool PassphraseKey(UsmAuthProtocol protocol, Bytes passphrase,
                               std::uint8_t* key) = 0;

    // The digest of the parts joined; `digest` takes UsmDigestLength(protocol) bytes.
    virtual bool Digest(UsmAuthProtocol protocol, const Bytes* parts, std::size_t count,
                        std::uint8_t* digest) = 0;

    // HMAC of the protocol's hash over data with key; the full digest, not yet truncated.
    virtual bool Hmac(UsmAuthProtocol protocol, Bytes key, Bytes data, std::uint8_t* mac) = 0;

    // AES-128 in CFB mode with 128-bit feedback, as RFC 3826 uses it: no padding, the output
    // is as long as the input. `out` may be `in`.
    virtual bool AesCfb(bool encrypt, const std::uint8_t (&key)[USM_AES_KEY_LENGTH],
                        const std::uint8_t (&iv)[USM_AES_BLOCK_LENGTH], const std::uint8_t* in,
                        std::size_t size, std::uint8_t* out) = 0;

    // Unpredictable bytes for message ids, request ids and the privacy salt.
    virtual bool Random(std::uint8_t* out, std::size_t size) = 0;
};
