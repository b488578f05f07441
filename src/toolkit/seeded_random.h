#pragma once

#include <QtGlobal>
#include <cstdint>

#include "toolkit/toolkit_export.h"

// SplitMix64: a tiny generator of our own, so a painter seeded with the same
// number draws the same picture on every platform, compiler and run (the
// standard library's distributions differ between implementations).
class TOOLKIT_EXPORT SplitMix64 {
public:
    // Any 64-bit seed, negative ones included (taken as their two's complement).
    explicit SplitMix64(qint64 seed = 0) : m_state(static_cast<std::uint64_t>(seed)) {}

    // A generator seeded from the system's entropy: different on every run.
    static SplitMix64 unseeded();

    std::uint64_t nextU64() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1), 53 bits of precision.
    double nextDouble() { return double(nextU64() >> 11) * 0x1.0p-53; }

    // Uniform in [0, bound); 0 for a bound of 0 or less.
    int nextInt(int bound) {
        if (bound <= 0) return 0;
        return int((static_cast<unsigned __int128>(nextU64()) * unsigned(bound)) >> 64);
    }

    bool nextBool() { return (nextU64() >> 63) != 0; }

private:
    std::uint64_t m_state;
};
