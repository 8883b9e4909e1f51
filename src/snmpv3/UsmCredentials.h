#pragma once

#include <cstddef>
#include <cstdint>

#include "snmpv3/UsmKeyCache.h"
#include "snmpv3/UsmProtocol.h"

constexpr std::size_t USM_NAME_MAX = 32;  // user and context name: SnmpAdminString (1..32)

// Who the v3 exchange speaks as: user, level, digest, passphrases (UTF-8 bytes) and context
// name. Copies are wiped like the original when they go.
struct UsmCredentials {
    std::uint8_t user[USM_NAME_MAX] = {};
    std::size_t userSize = 0;
    UsmSecurityLevel level = UsmSecurityLevel::AuthPriv;
    UsmAuthProtocol auth = UsmAuthProtocol::Sha256;
    std::uint8_t authPassphrase[USM_PASSPHRASE_MAX] = {};
    std::size_t authPassphraseSize = 0;
    std::uint8_t privPassphrase[USM_PASSPHRASE_MAX] = {};
    std::size_t privPassphraseSize = 0;
    std::uint8_t context[USM_NAME_MAX] = {};
    std::size_t contextSize = 0;

    UsmCredentials() = default;
    UsmCredentials(const UsmCredentials&) = default;
    UsmCredentials& operator=(const UsmCredentials&) = default;
    ~UsmCredentials();

    // A user of 1 to 32 bytes, an auth passphrase of USM_PASSPHRASE_MIN bytes or more, a priv
    // passphrase as long where the level asks privacy: what a request can be built from.
    bool Complete() const;
};
