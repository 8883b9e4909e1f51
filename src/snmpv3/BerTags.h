#pragma once

#include <cstdint>

// The BER tags of the SNMP messages, as one byte each.
constexpr std::uint8_t BER_INTEGER = 0x02;
constexpr std::uint8_t BER_OCTET_STRING = 0x04;
constexpr std::uint8_t BER_NULL = 0x05;
constexpr std::uint8_t BER_OBJECT_ID = 0x06;
constexpr std::uint8_t BER_SEQUENCE = 0x30;
