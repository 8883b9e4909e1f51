#pragma once

#include "snmpv3/UsmClock.h"

// The system's tick count: steady, unaffected by changes of the wall clock.
class SystemUsmClock : public UsmClock {
public:
    std::uint64_t Milliseconds() const override;
};
