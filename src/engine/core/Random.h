#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <random>

namespace nc {

// The one random generator of the process. Seeded once (--seed); the same
// seed and the same inputs give the same run.
class Random {
public:
    static void seed(uint64_t seed);
    static uint64_t currentSeed();
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
    // Uniform point inside the sphere of radius 1.
    static Vec3 insideUnitSphere();

private:
    static std::mt19937_64& generator();
};

} // namespace nc
