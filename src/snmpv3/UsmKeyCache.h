#pragma once

#include <cstddef>
#include <cstdint>

#include "snmpv3/UsmCrypto.h"
#include "snmpv3/UsmKey.h"

constexpr std::size_t USM_PASSPHRASE_MAX = 512;  // bytes of UTF-8: 128 characters of any kind
constexpr std::size_t USM_PASSPHRASE_MIN = 8;    // RFC 3414 11.2
constexpr std::size_t USM_ENGINE_ID_MAX = 32;

// The keys of the v3 exchange, derived once and kept: the passphrase's key (the 1 MB
// expansion, the costly part) per (passphrase, protocol), and its localized form per
// (passphrase, protocol, engine ID). One cache lives as long as the worker that asks the
// printers, so a cycle after the first derives nothing. Everything it holds is wiped when it
// goes or an entry is reused. Used from one thread.
class UsmKeyCache {
public:
    explicit UsmKeyCache(UsmCrypto& crypto);
    ~UsmKeyCache();
    UsmKeyCache(const UsmKeyCache&) = delete;
    UsmKeyCache& operator=(const UsmKeyCache&) = delete;

    // The passphrase's key localized to the engine (RFC 3414 2.6: the digest of key, engine ID
    // and key). False for a passphrase or engine ID out of bounds, or when the crypto fails.
    bool LocalizedKey(UsmAuthProtocol protocol, UsmCrypto::Bytes passphrase,
                      UsmCrypto::Bytes engineId, UsmKey& key);

    // How many 1 MB expansions the cache has made: none after the first cycle.
    std::size_t Expansions() const { return m_expansions; }

private:
    // Enough for every printer of a large office with its own engine and two passphrases.
    static constexpr std::size_t CAPACITY = 128;

    struct Entry {
        bool used = false;
        UsmAuthProtocol protocol = UsmAuthProtocol::Sha256;
        std::uint8_t passphrase[USM_PASSPHRASE_MAX] = {};
        std::size_t passphraseSize = 0;
        std::uint8_t engineId[USM_ENGINE_ID_MAX] = {};
        std::size_t engineIdSize = 0;  // 0: the passphrase's key, not localized
        UsmKey key;
    };

    const Entry* Find(UsmAuthProtocol protocol, UsmCrypto::Bytes passphrase,
                      UsmCrypto::Bytes engineId) const;
    const Entry* Keep(UsmAuthProtocol protocol, UsmCrypto::Bytes passphrase,
                      UsmCrypto::Bytes engineId, const UsmKey& key);
    const Entry* PassphraseKey(UsmAuthProtocol protocol, UsmCrypto::Bytes passphrase);

    UsmCrypto& m_crypto;
    Entry m_entries[CAPACITY];
    std::size_t m_next = 0;  // the entry replaced next once all are used
    std::size_t m_expansions = 0;
};
