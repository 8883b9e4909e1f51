#pragma once

#include <cstddef>
#include <cstdint>

#include "snmpv3/BerReader.h"

constexpr std::uint8_t PDU_GET_REQUEST = 0xA0;
constexpr std::uint8_t PDU_RESPONSE = 0xA2;
constexpr std::uint8_t PDU_REPORT = 0xA8;

// A scoped PDU (RFC 3412 6.8): context engine ID, context name and the PDU with its first
// variable binding. Parsed fields point into the bytes parsed. Plain C++, no platform header.
struct ScopedPdu {
    BerReader contextEngineId;
    BerReader contextName;
    std::uint8_t pduType = 0;
    std::int64_t requestId = 0;
    std::int64_t errorStatus = 0;
    std::int64_t errorIndex = 0;
    std::size_t bindingCount = 0;
    BerReader firstName;  // OBJECT IDENTIFIER contents of the first binding
    std::uint8_t firstValueTag = 0;
    BerReader firstValue;

    // The SEQUENCE at the start of `bytes`. Plaintext must be exactly one element; decrypted
    // bytes may carry padding after it (`trailing`).
    bool Parse(const std::uint8_t* bytes, std::size_t size, bool trailing);

    // A GetRequest for one object (none: an empty binding list, as engine discovery sends).
    // The element's size, 0 when it does not fit.
    static std::size_t BuildGet(BerReader contextEngineId, BerReader contextName,
                                std::int64_t requestId, BerReader object, std::uint8_t* out,
                                std::size_t capacity);
};
