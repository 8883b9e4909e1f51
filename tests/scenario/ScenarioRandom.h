#pragma once

#include <cstdint>

namespace scenario {

// The scenario's only source of chance: a small generator (splitmix64) whose sequence depends
// on the seed alone, on every compiler and library, so that a seed replays its run.
class ScenarioRandom {
public:
    explicit ScenarioRandom(uint64_t seed) : m_state(seed) {}

    uint64_t Next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to count - 1; count must not be 0.
    int Below(int count) { return static_cast<int>(Next() % static_cast<uint64_t>(count)); }

private:
    uint64_t m_state;
};

}  // namespace scenario
