#pragma once

#include <cstddef>
#include <cstdint>

#include "snmpv3/BerReader.h"
#include "snmpv3/UsmSecurityParameters.h"

constexpr std::uint8_t SNMPV3_FLAG_AUTH = 0x01;
constexpr std::uint8_t SNMPV3_FLAG_PRIV = 0x02;
constexpr std::uint8_t SNMPV3_FLAG_REPORTABLE = 0x04;

// The v3 exchange's messages fit one Ethernet frame over UDP; larger ones are neither sent
// nor taken, and a reply buffer of this size holds any reply the exchange accepts.
constexpr std::size_t SNMPV3_MESSAGE_CAPACITY = 1472;

// An SNMPv3 message (RFC 3412 6) with the User-based Security Model's parameters. Parsed
// fields point into the bytes parsed; for a message to be built they point to what goes in.
// Plain C++, no platform header, fuzzed natively.
struct Snmpv3Message {
    std::int64_t msgId = 0;
    std::int64_t maxSize = SNMPV3_MESSAGE_CAPACITY;
    std::uint8_t flags = 0;
    UsmSecurityParameters usm;
    // Where msgAuthenticationParameters' contents start in the message's bytes.
    std::size_t authOffset = 0;
    // The scoped PDU as a whole element when not encrypted; else the encrypted bytes.
    BerReader data;

    // A version 3 message of the User-based Security Model that fills `bytes` exactly, with
    // msgID and msgMaxSize in their ranges, one flags byte and priv only with auth.
    bool Parse(const std::uint8_t* bytes, std::size_t size);
    // The message's bytes; 0 when they do not fit `capacity`. Afterwards the fields point
    // into `out`, as if it had been parsed, and authOffset is set.
    std::size_t Build(std::uint8_t* out, std::size_t capacity);
};
