#pragma once

#include "snmpv3/BcryptHandles.h"
#include "snmpv3/UsmCrypto.h"

// The USM's crypto from Windows CNG: MD5, SHA-1 and SHA-2 digests and HMACs, AES-128 and the
// system's random numbers. CFB with 128-bit feedback is made from CNG's AES block operation
// (ECB): CNG's own CFB chaining runs with 8-bit feedback unless the key's message block
// length is set to 16, and Wine 8 neither supports that property nor takes input that is not
// a whole number of blocks. The providers are opened once and kept; Ready() says whether all
// of them opened.
class CngUsmCrypto : public UsmCrypto {
public:
    CngUsmCrypto();

    bool Ready() const;

    bool PassphraseKey(UsmAuthProtocol protocol, Bytes passphrase, std::uint8_t* key) override;
    bool Digest(UsmAuthProtocol protocol, const Bytes* parts, std::size_t count,
                std::uint8_t* digest) override;
    bool Hmac(UsmAuthProtocol protocol, Bytes key, Bytes data, std::uint8_t* mac) override;
    bool AesCfb(bool encrypt, const std::uint8_t (&key)[USM_AES_KEY_LENGTH],
                const std::uint8_t (&iv)[USM_AES_BLOCK_LENGTH], const std::uint8_t* in,
                std::size_t size, std::uint8_t* out) override;
    bool Random(std::uint8_t* out, std::size_t size) override;

private:
    static constexpr int PROTOCOLS = 5;

    BcryptHash StartHash(UsmAuthProtocol protocol, Bytes hmacKey);
    static bool Add(const BcryptHash& hash, Bytes bytes);
    static bool Finish(const BcryptHash& hash, UsmAuthProtocol protocol, std::uint8_t* digest);

    BcryptAlgorithm m_hash[PROTOCOLS];
    BcryptAlgorithm m_hmac[PROTOCOLS];
    BcryptAlgorithm m_aes;
};
