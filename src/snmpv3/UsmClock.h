#pragma once

#include <cstdint>

// The local clock that advances a printer's engine time between its replies; a test turns it.
class UsmClock {
public:
    virtual ~UsmClock() = default;
    // Milliseconds since some fixed start; never goes back.
    virtual std::uint64_t Milliseconds() const = 0;
};
