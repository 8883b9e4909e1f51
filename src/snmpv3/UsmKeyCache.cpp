/*
 * Serves localized keys from one fixed array that holds both passphrase keys and localized keys,
 * told apart by an engine ID size of 0. LocalizedKey looks for the finished key first, then asks
 * PassphraseKey, which expands the passphrase only on a miss, and digests the result with the
 * engine ID. Find does the lookups and Keep the stores. The entry pointers they return hold good
 * only until that entry is reused.
 */
#include "snmpv3/UsmKeyCache.h"

#include <cstring>

#include "snmpv3/SecretWipe.h"

namespace {

bool Same(const std::uint8_t* stored, std::size_t storedSize, UsmCrypto::Bytes bytes)
{
    // Equal sizes are required before the bytes are compared, and size 0 skips memcmp because
    // PassphraseKey passes a null pointer for "no engine ID".
    return storedSize == bytes.size &&
           (bytes.size == 0 || std::memcmp(stored, bytes.data, bytes.size) == 0);
}

}  // namespace

UsmKeyCache::UsmKeyCache(UsmCrypto& crypto) : m_crypto(crypto) {}

UsmKeyCache::~UsmKeyCache()
{
    WipeSecret(m_entries, sizeof m_entries);
}

const UsmKeyCache::Entry* UsmKeyCache::Find(UsmAuthProtocol protocol,
                                            UsmCrypto::Bytes passphrase,
                                            UsmCrypto::Bytes engineId) const
{
    for (const Entry& entry : m_entries) {
        if (entry.used && entry.protocol == protocol &&
            Same(entry.passphrase, entry.passphraseSize, passphrase) &&
            Same(entry.engineId, entry.engineIdSize, engineId)) {
            return &entry;
        }
    }
    return nullptr;
}

// Entries are replaced in the order they were stored: slots 0 to 127 fill up, and the 129th store
// lands in slot 0 again. The copies have no bounds check of their own; LocalizedKey has checked
// both sizes before it gets here.
const UsmKeyCache::Entry* UsmKeyCache::Keep(UsmAuthProtocol protocol,
                                            UsmCrypto::Bytes passphrase,
                                            UsmCrypto::Bytes engineId, const UsmKey& key)
{
    Entry& entry = m_entries[m_next];
    m_next = (m_next + 1) % CAPACITY;
    WipeSecret(&entry, sizeof entry);
    entry.used = true;
    entry.protocol = protocol;
    std::memcpy(entry.passphrase, passphrase.data, passphrase.size);
    entry.passphraseSize = passphrase.size;
    if (engineId.size != 0) {
        std::memcpy(entry.engineId, engineId.data, engineId.size);
    }
    entry.engineIdSize = engineId.size;
    entry.key = key;
    return &entry;
}

const UsmKeyCache::Entry* UsmKeyCache::PassphraseKey(UsmAuthProtocol protocol,
                                                     UsmCrypto::Bytes passphrase)
{
    const UsmCrypto::Bytes none{nullptr, 0};
    if (const Entry* entry = Find(protocol, passphrase, none)) {
        return entry;
    }
    UsmKey key;
    key.size = UsmDigestLength(protocol);
    if (!m_crypto.PassphraseKey(protocol, passphrase, key.bytes)) {
        return nullptr;
    }
    // Counted only once the expansion has succeeded; a failed one is neither counted nor stored,
    // so the next call tries again.
    ++m_expansions;
    return Keep(protocol, passphrase, none, key);
}

bool UsmKeyCache::LocalizedKey(UsmAuthProtocol protocol, UsmCrypto::Bytes passphrase,
                               UsmCrypto::Bytes engineId, UsmKey& key)
{
    // An empty engine ID must be refused here, since the lookup below would then match the entry
    // of the unlocalized passphrase key.
    if (passphrase.size < USM_PASSPHRASE_MIN || passphrase.size > USM_PASSPHRASE_MAX ||
        engineId.size == 0 || engineId.size > USM_ENGINE_ID_MAX) {
        return false;
    }
    if (const Entry* entry = Find(protocol, passphrase, engineId)) {
        key = entry->key;
        return true;
    }
    const Entry* master = PassphraseKey(protocol, passphrase);
    if (master == nullptr) {
        return false;
    }
    // Copied out first: keeping the localized key may reuse the passphrase key's entry.
    const UsmKey passphraseKey = master->key;
    const UsmCrypto::Bytes parts[] = {{passphraseKey.bytes, passphraseKey.size},
                                      engineId,
                                      {passphraseKey.bytes, passphraseKey.size}};
    UsmKey localized;
    localized.size = passphraseKey.size;
    if (!m_crypto.Digest(protocol, parts, 3, localized.bytes)) {
        return false;
    }
    key = Keep(protocol, passphrase, engineId, localized)->key;
    return true;
}
