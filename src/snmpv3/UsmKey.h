#pragma once

#include <cstddef>
#include <cstdint>

#include "snmpv3/UsmProtocol.h"

// A passphrase or localized key of up to the longest digest; wiped when it goes.
struct UsmKey {
    std::uint8_t bytes[USM_MAX_DIGEST_LENGTH] = {};
    std::size_t size = 0;

    UsmKey() = default;
    UsmKey(const UsmKey& other);
    UsmKey& operator=(const UsmKey& other);
    ~UsmKey();
};
