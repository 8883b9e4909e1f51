#pragma once

#include <cstddef>
#include <cstdint>

#include "snmpv3/BerReader.h"
#include "snmpv3/BerWriter.h"

// UsmSecurityParameters (RFC 3414 2.4), the contents of a v3 message's msgSecurityParameters.
// The byte fields point into the bytes parsed (or to be written). Plain C++, no platform header.
struct UsmSecurityParameters {
    BerReader engineId;
    std::int64_t engineBoots = 0;
    std::int64_t engineTime = 0;
    BerReader userName;
    BerReader authParameters;
    BerReader privParameters;

    // The fields from the SEQUENCE that fills `bytes` exactly, each within its bounds (engine
    // ID and user name at most 32 bytes, boots and time 0 to 2^31-1).
    bool Parse(const std::uint8_t* bytes, std::size_t size);
    void Write(BerWriter& writer) const;
};
