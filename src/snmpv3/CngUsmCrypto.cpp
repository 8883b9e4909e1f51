/*
 * Implements the USM's digests, HMACs, passphrase expansion, AES-CFB and random bytes on CNG. The
 * constructor opens a plain and an HMAC provider per auth protocol and one for AES; the methods
 * make a short-lived hash or key from them for each call. Digest, Hmac and PassphraseKey share the
 * sequence StartHash, Add, Finish.
 */
#include "snmpv3/CngUsmCrypto.h"

#include <cstring>

#include "snmpv3/SecretWipe.h"

namespace {

// Indexed by the numeric value of UsmAuthProtocol through IndexOf; a changed order would pair a
// protocol with another digest.
constexpr const wchar_t* kAlgorithms[] = {BCRYPT_MD5_ALGORITHM, BCRYPT_SHA1_ALGORITHM,
                                          BCRYPT_SHA256_ALGORITHM, BCRYPT_SHA384_ALGORITHM,
                                          BCRYPT_SHA512_ALGORITHM};
constexpr std::size_t EXPANSION = 1048576;  // RFC 3414 A.2: one megabyte of passphrase

bool Succeeded(NTSTATUS status)
{
    return status >= 0;
}

int IndexOf(UsmAuthProtocol protocol)
{
    return static_cast<int>(protocol);
}

}  // namespace

CngUsmCrypto::CngUsmCrypto()
{
    for (int i = 0; i < PROTOCOLS; ++i) {
        // Failures are not handled here: an empty handle is what Ready and StartHash test for.
        BCryptOpenAlgorithmProvider(m_hash[i].Receive(), kAlgorithms[i], nullptr, 0);
        BCryptOpenAlgorithmProvider(m_hmac[i].Receive(), kAlgorithms[i], nullptr,
                                    BCRYPT_ALG_HANDLE_HMAC_FLAG);
    }
    if (Succeeded(BCryptOpenAlgorithmProvider(m_aes.Receive(), BCRYPT_AES_ALGORITHM, nullptr, 0))) {
        // Each call encrypts one block; CFB is made around it.
        if (!Succeeded(BCryptSetProperty(
                m_aes.Get(), BCRYPT_CHAINING_MODE,
                reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_ECB)),
                sizeof BCRYPT_CHAIN_MODE_ECB, 0))) {
            // Without ECB confirmed the provider is dropped, which makes Ready and AesCfb report
            // failure.
            m_aes.Reset();
        }
    }
}

bool CngUsmCrypto::Ready() const
{
    for (int i = 0; i < PROTOCOLS; ++i) {
        if (!m_hash[i] || !m_hmac[i]) {
            return false;
        }
    }
    return m_aes.IsValid();
}

BcryptHash CngUsmCrypto::StartHash(UsmAuthProtocol protocol, Bytes hmacKey)
{
    BcryptHash hash;
    // A null key pointer selects the plain digest, any other the HMAC provider.
    const BcryptAlgorithm& algorithm =
        hmacKey.data != nullptr ? m_hmac[IndexOf(protocol)] : m_hash[IndexOf(protocol)];
    if (!algorithm ||
        !Succeeded(BCryptCreateHash(algorithm.Get(), hash.Receive(), nullptr, 0,
                                    const_cast<PUCHAR>(hmacKey.data),
                                    static_cast<ULONG>(hmacKey.size), 0))) {
        hash.Reset();
    }
    return hash;
}

bool CngUsmCrypto::Add(const BcryptHash& hash, Bytes bytes)
{
    return Succeeded(BCryptHashData(hash.Get(), const_cast<PUCHAR>(bytes.data),
                                    static_cast<ULONG>(bytes.size), 0));
}

bool CngUsmCrypto::Finish(const BcryptHash& hash, UsmAuthProtocol protocol, std::uint8_t* digest)
{
    // CNG demands the exact digest length here, so digest must have room for
    // UsmDigestLength(protocol) bytes.
    return Succeeded(BCryptFinishHash(hash.Get(), digest,
                                      static_cast<ULONG>(UsmDigestLength(protocol)), 0));
}

// Gives the digest of the repeated passphrase, not yet tied to an engine ID. An empty passphrase
// is refused, as there would be no byte to repeat.
bool CngUsmCrypto::PassphraseKey(UsmAuthProtocol protocol, Bytes passphrase, std::uint8_t* key)
{
    if (passphrase.size == 0) {
        return false;
    }
    BcryptHash hash = StartHash(protocol, {nullptr, 0});
    if (!hash) {
        return false;
    }
    // The passphrase repeated, fed in large pieces that continue where the last one ended.
    std::uint8_t piece[4096];
    std::size_t next = 0;
    bool added = true;
    // 1048576 / 4096 makes 256 full pieces. With a 10-byte passphrase the first piece ends after
    // its sixth byte, so next is 6 and the second piece goes on from there.
    for (std::size_t done = 0; done < EXPANSION && added; done += sizeof piece) {
        for (std::uint8_t& byte : piece) {
            byte = passphrase.data[next];
            next = next + 1 == passphrase.size ? 0 : next + 1;
        }
        added = Add(hash, {piece, sizeof piece});
    }
    // The piece holds the passphrase in clear, so it is wiped after a failed Add too.
    WipeSecret(piece, sizeof piece);
    return added && Finish(hash, protocol, key);
}

bool CngUsmCrypto::Digest(UsmAuthProtocol protocol, const Bytes* parts, std::size_t count,
                          std::uint8_t* digest)
{
    BcryptHash hash = StartHash(protocol, {nullptr, 0});
    if (!hash) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!Add(hash, parts[i])) {
            return false;
        }
    }
    return Finish(hash, protocol, digest);
}

bool CngUsmCrypto::Hmac(UsmAuthProtocol protocol, Bytes key, Bytes data, std::uint8_t* mac)
{
    // A null key would make StartHash choose the plain digest and yield an unkeyed value as the
    // MAC.
    if (key.data == nullptr || key.size == 0) {
        return false;
    }
    BcryptHash hash = StartHash(protocol, key);
    return hash && Add(hash, data) && Finish(hash, protocol, mac);
}

// When a later block fails, earlier ones are already in out, so its bytes count only when the
// result is true.
bool CngUsmCrypto::AesCfb(bool encrypt, const std::uint8_t (&key)[USM_AES_KEY_LENGTH],
                          const std::uint8_t (&iv)[USM_AES_BLOCK_LENGTH], const std::uint8_t* in,
                          std::size_t size, std::uint8_t* out)
{
    BcryptKey aesKey;
    if (!m_aes ||
        !Succeeded(BCryptGenerateSymmetricKey(m_aes.Get(), aesKey.Receive(), nullptr, 0,
                                              const_cast<PUCHAR>(key), sizeof key, 0))) {
        return false;
    }
    // CFB-128: each block is the input XOR the encryption of the previous ciphertext block
    // (the IV first). Decryption encrypts as well.
    std::uint8_t feedback[USM_AES_BLOCK_LENGTH];
    std::uint8_t stream[USM_AES_BLOCK_LENGTH];
    std::memcpy(feedback, iv, sizeof feedback);
    bool done = true;
    for (std::size_t at = 0; at < size && done; at += sizeof feedback) {
        ULONG written = 0;
        done = Succeeded(BCryptEncrypt(aesKey.Get(), feedback, sizeof feedback, nullptr, nullptr,
                                       0, stream, sizeof stream, &written, 0)) &&
               written == sizeof stream;
        // The last block may be short: 20 bytes make one block of 16 and one of 4, and the rest of
        // the stream goes unused.
        const std::size_t count = size - at < sizeof stream ? size - at : sizeof stream;
        for (std::size_t i = 0; i < count && done; ++i) {
            // The input byte is saved before out is written, so in and out may be the same buffer;
            // decryption still needs the ciphertext as feedback.
            const std::uint8_t input = in[at + i];
            out[at + i] = static_cast<std::uint8_t>(input ^ stream[i]);
            feedback[i] = encrypt ? out[at + i] : input;
        }
    }
    WipeSecret(stream, sizeof stream);
    WipeSecret(feedback, sizeof feedback);
    return done;
}

bool CngUsmCrypto::Random(std::uint8_t* out, std::size_t size)
{
    // The system-preferred flag requires a null algorithm handle, so this works without the
    // providers opened above.
    return Succeeded(BCryptGenRandom(nullptr, out, static_cast<ULONG>(size),
                                     BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}
