#pragma once

#include "engine/core/Math.h"

#include <cstdint>

namespace nc {

// A small deterministic generator: PCG32 (a 64-bit linear congruential state,
// a permuted 32-bit output) with its own range functions. The same seed gives
// the same numbers on every compiler, standard library and platform, which
// the standard distributions do not promise.
class RandomGenerator {
public:
    // Seed and stream are mixed first, so neighbouring seeds (race 1, race 2,
    // salt 7, salt 8) give unrelated sequences.
    explicit RandomGenerator(uint64_t seed = 0, uint64_t stream = 0);

    // 32 evenly spread bits.
    uint32_t next();
    // Integer in [minInclusive, maxExclusive), every value equally likely;
    // minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Float within [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Float in [0, 1).
    float value();
    // True with probability p.
    bool chance(float p) { return value() < p; }
    // Uniform point inside the sphere of radius 1.
    Vec3 insideUnitSphere();

    bool operator==(const RandomGenerator&) const = default;

    // A well-mixed 64-bit function of one number (the SplitMix64 finaliser).
    static uint64_t mix(uint64_t x);

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 1;
};

} // namespace nc
