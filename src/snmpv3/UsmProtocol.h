#pragma once

#include <cstddef>

// The digests a printer's v3 user may authenticate with (RFC 3414, RFC 7860). SHA-224 is left
// out: the system's crypto offers no SHA-224.
enum class UsmAuthProtocol { Md5, Sha1, Sha256, Sha384, Sha512 };

// What a request is protected with; the only privacy protocol offered is AES-128 (RFC 3826).
enum class UsmSecurityLevel { AuthNoPriv, AuthPriv };

// The digest length of the protocol's hash: the length of its passphrase and localized keys.
constexpr std::size_t UsmDigestLength(UsmAuthProtocol protocol)
{
    switch (protocol) {
    case UsmAuthProtocol::Md5: return 16;
    case UsmAuthProtocol::Sha1: return 20;
    case UsmAuthProtocol::Sha256: return 32;
    case UsmAuthProtocol::Sha384: return 48;
    case UsmAuthProtocol::Sha512: return 64;
    }
    return 0;
}

// The HMAC travels truncated (RFC 3414, RFC 7860): 12 bytes for MD5 and SHA-1, 24, 32 and 48
// for SHA-256, SHA-384 and SHA-512.
constexpr std::size_t UsmMacLength(UsmAuthProtocol protocol)
{
    switch (protocol) {
    case UsmAuthProtocol::Md5: return 12;
    case UsmAuthProtocol::Sha1: return 12;
    case UsmAuthProtocol::Sha256: return 24;
    case UsmAuthProtocol::Sha384: return 32;
    case UsmAuthProtocol::Sha512: return 48;
    }
    return 0;
}

constexpr std::size_t USM_MAX_DIGEST_LENGTH = 64;
constexpr std::size_t USM_AES_KEY_LENGTH = 16;
constexpr std::size_t USM_AES_BLOCK_LENGTH = 16;
