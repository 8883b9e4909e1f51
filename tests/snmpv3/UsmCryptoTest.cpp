/*
 * Checks the cryptography under USM against published vectors, then the key cache built on it. The
 * primitives come first (HMAC, AES in CFB mode, random bytes), because the passphrase keys rest on
 * the digests and the cache rests on the passphrase keys. Inputs are hex strings or plain text,
 * turned by Hex() and View() into what the crypto interface takes. The cache tests count
 * expansions, the costly step from passphrase to key, to tell a remembered key from one derived
 * again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "snmpv3/CngUsmCrypto.h"
#include "snmpv3/UsmKeyCache.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads two digits for each byte, so "0aff" gives 0A FF. An odd digit at the end is ignored, and
// std::stoi throws on a pair that does not begin with a hex digit.
Bytes Hex(const char* text)
{
    Bytes bytes;
    for (const char* p = text; p[0] != '\0' && p[1] != '\0'; p += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    }
    return bytes;
}

UsmCrypto::Bytes View(const Bytes& bytes)
{
    return {bytes.data(), bytes.size()};
}

// The length leaves out the terminating zero, which must not become part of a key or message.
UsmCrypto::Bytes View(const char* text)
{
    return {reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)};
}

class CngCrypto : public ::testing::Test {
protected:
    CngUsmCrypto crypto;
};

TEST_F(CngCrypto, EveryProviderOpens)
{
    EXPECT_TRUE(crypto.Ready());
}

// RFC 2202 and RFC 4231 test case 2 ("Jefe").
TEST_F(CngCrypto, HmacOfEveryProtocolMatchesThePublishedValues)
{
    // Key and message are the same for each protocol, so only the digest differs between the rows.
    const struct {
        UsmAuthProtocol protocol;
        const char* mac;
    } cases[] = {
        {UsmAuthProtocol::Md5, "750c783e6ab0b503eaa86e310a5db738"},
        {UsmAuthProtocol::Sha1, "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {UsmAuthProtocol::Sha256, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {UsmAuthProtocol::Sha384,
         "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649"},
        {UsmAuthProtocol::Sha512,
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737"},
    };
    for (const auto& c : cases) {
        // The buffer fits the longest digest, and just the protocol's own length is compared: 16
        // bytes for MD5, 64 for SHA-512.
        std::uint8_t mac[USM_MAX_DIGEST_LENGTH] = {};
        ASSERT_TRUE(crypto.Hmac(c.protocol, View("Jefe"), View("what do ya want for nothing?"), mac));
        EXPECT_EQ(Hex(c.mac), Bytes(mac, mac + UsmDigestLength(c.protocol))) << c.mac;
    }
}

// NIST SP 800-38A F.3.13 (CFB128-AES128), and a message that ends inside a block.
TEST_F(CngCrypto, AesCfbUses128BitFeedbackBothWays)
{
    // The first plaintext is 32 bytes, two whole AES blocks. The second is 40 bytes, two blocks
    // and a half, and its ciphertext must be 40 bytes too, because CFB needs no padding.
    const struct {
        const char* key;
        const char* iv;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
         "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
         "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"},
        {"000102030405060708090a0b0c0d0e0f", "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf",
         "00070e151c232a31383f464d545b626970777e858c939aa1a8afb6bdc4cbd2d9e0e7eef5fc030a11",
         "5e1fdfebea3e224ff89c789a60fcf3e60a38c5a781f897dc1d0e4ad2c10e681782b4cc5e2f7f9761"},
    };
    for (const auto& c : cases) {
        std::uint8_t key[16];
        std::uint8_t iv[16];
        std::memcpy(key, Hex(c.key).data(), 16);
        std::memcpy(iv, Hex(c.iv).data(), 16);
        Bytes data = Hex(c.plain);
        // Input and output are the same buffer, so this also covers working in place.
        ASSERT_TRUE(crypto.AesCfb(true, key, iv, data.data(), data.size(), data.data()));
        EXPECT_EQ(Hex(c.cipher), data);
        // Decryption starts from the same IV, so the call above must have left it unchanged.
        ASSERT_TRUE(crypto.AesCfb(false, key, iv, data.data(), data.size(), data.data()));
        EXPECT_EQ(Hex(c.plain), data);
    }
}

// Both buffers start as zeros, so a call that reported success without writing would leave them
// equal. Two real draws of 16 bytes match by chance once in 2^128.
TEST_F(CngCrypto, RandomBytesDiffer)
{
    std::uint8_t a[16] = {};
    std::uint8_t b[16] = {};
    ASSERT_TRUE(crypto.Random(a, sizeof a));
    ASSERT_TRUE(crypto.Random(b, sizeof b));
    EXPECT_NE(0, std::memcmp(a, b, sizeof a));
}

// RFC 3414 A.3.1 and A.3.2: "maplesyrup" and engine ID 00..02.
TEST_F(CngCrypto, PassphraseKeysMatchTheRfcVectors)
{
    // The derivation has two stages, and each is checked by itself: passphrase to key, which knows
    // no engine, then that key bound to this engine ID.
    const Bytes engine = Hex("000000000000000000000002");
    const struct {
        UsmAuthProtocol protocol;
        const char* key;
        const char* localized;
    } cases[] = {
        {UsmAuthProtocol::Md5, "9faf3283884e92834ebc9847d8edd963", "526f5eed9fcce26f8964c2930787d82b"},
        {UsmAuthProtocol::Sha1, "9fb5cc0381497b3793528939ff788d5d79145211",
         "6695febc9288e36282235fc7151f128497b38f3f"},
    };
    UsmKeyCache cache(crypto);
    for (const auto& c : cases) {
        std::uint8_t key[USM_MAX_DIGEST_LENGTH] = {};
        ASSERT_TRUE(crypto.PassphraseKey(c.protocol, View("maplesyrup"), key));
        EXPECT_EQ(Hex(c.key), Bytes(key, key + UsmDigestLength(c.protocol)));
        UsmKey localized;
        // Starts from the passphrase again, not from the key above, so it runs both stages through
        // the cache.
        ASSERT_TRUE(cache.LocalizedKey(c.protocol, View("maplesyrup"), View(engine), localized));
        EXPECT_EQ(Hex(c.localized), Bytes(localized.bytes, localized.bytes + localized.size));
    }
}

// The SHA-2 keys the snmpd peer holds for its user "v3localized", localized to its engine
// apart from this code (and accepted by net-snmp's snmpget from the same passphrases).
TEST_F(CngCrypto, Sha512KeysMatchThePeersLocalizedKeys)
{
    // The expected keys hold for this engine ID alone. If the peer's ID changes, both have to be
    // computed anew.
    const Bytes engine = Hex("80001f880476713731303074657374");
    UsmKeyCache cache(crypto);
    UsmKey auth;
    UsmKey priv;
    ASSERT_TRUE(cache.LocalizedKey(UsmAuthProtocol::Sha512, View("localized-auth-pass"), View(engine), auth));
    // The privacy key is derived with the digest of the authentication protocol, hence Sha512 here
    // too.
    ASSERT_TRUE(cache.LocalizedKey(UsmAuthProtocol::Sha512, View("localized-priv-pass"), View(engine), priv));
    EXPECT_EQ(Hex("186f114b4ef980922975666ed8376d2bc49a961f261b42dd5e90c830a36604d934b5b65da767fcdc99bfe79650d168d7574bb34d4951fb6b388f84f63ffc57f8"),
              Bytes(auth.bytes, auth.bytes + auth.size));
    EXPECT_EQ(Hex("ea064748db7872e598bcbd513404586d937487bc1aa066cd71f968f12d1f8e94b17715e9769433ba7d3b28ca431b15acd4a1d7657312c207083ce41d48f495d8"),
              Bytes(priv.bytes, priv.bytes + priv.size));
}

// The expanded key depends on protocol and passphrase but not on the engine, so a printer with a
// new engine ID costs one localization and no expansion.
TEST_F(CngCrypto, CacheExpandsEachPassphraseOnceForEveryEngine)
{
    UsmKeyCache cache(crypto);
    const Bytes engineA = Hex("80001f8804aaaaaa");
    const Bytes engineB = Hex("80001f8804bbbbbb");
    UsmKey first;
    UsmKey again;
    UsmKey other;
    ASSERT_TRUE(cache.LocalizedKey(UsmAuthProtocol::Sha256, View("passphrase-1"), View(engineA), first));
    ASSERT_TRUE(cache.LocalizedKey(UsmAuthProtocol::Sha256, View("passphrase-1"), View(engineA), again));
    EXPECT_EQ(1u, cache.Expansions());
    EXPECT_EQ(Bytes(first.bytes, first.bytes + first.size), Bytes(again.bytes, again.bytes + again.size));
    ASSERT_TRUE(cache.LocalizedKey(UsmAuthProtocol::Sha256, View("passphrase-1"), View(engineB), other));
    EXPECT_EQ(1u, cache.Expansions()) << "another engine only localizes again";
    // Keys for two engines must differ, or a key taken from one device would open the other.
    EXPECT_NE(Bytes(first.bytes, first.bytes + first.size), Bytes(other.bytes, other.bytes + other.size));
    // Another protocol with the same passphrase is the second expansion, and another passphrase
    // with the first protocol is the third.
    ASSERT_TRUE(cache.LocalizedKey(UsmAuthProtocol::Sha384, View("passphrase-1"), View(engineA), other));
    ASSERT_TRUE(cache.LocalizedKey(UsmAuthProtocol::Sha256, View("passphrase-2"), View(engineA), other));
    EXPECT_EQ(3u, cache.Expansions());
}

TEST_F(CngCrypto, CacheRefusesPassphrasesAndEnginesOutOfBounds)
{
    UsmKeyCache cache(crypto);
    UsmKey key;
    const Bytes engine = Hex("80001f8804aaaaaa");
    // One byte more than the 32 that an SNMP engine ID may have.
    const Bytes longEngine(33, 0x80);
    const std::string longPassphrase(USM_PASSPHRASE_MAX + 1, 'p');
    // Seven characters, one short of the minimum of eight.
    EXPECT_FALSE(cache.LocalizedKey(UsmAuthProtocol::Sha256, View("seven77"), View(engine), key));
    EXPECT_FALSE(cache.LocalizedKey(UsmAuthProtocol::Sha256, View(longPassphrase.c_str()), View(engine), key));
    EXPECT_FALSE(cache.LocalizedKey(UsmAuthProtocol::Sha256, View("passphrase"), {nullptr, 0}, key));
    EXPECT_FALSE(cache.LocalizedKey(UsmAuthProtocol::Sha256, View("passphrase"), View(longEngine), key));
    // The refusals come before the expansion, so bad settings cost no derivation.
    EXPECT_EQ(0u, cache.Expansions());
}

}  // namespace
