/*
 * Draws every value from one shared Mersenne Twister, so the order of calls matters as much as the
 * seed.
 */
#include "engine/core/Random.h"

namespace nc {

namespace {
uint64_t g_seed = 12345;
}

std::mt19937_64& Random::generator() {
    static std::mt19937_64 gen(g_seed);
    return gen;
}

void Random::seed(uint64_t seed) {
    g_seed = seed;
    generator().seed(seed);
}

uint64_t Random::currentSeed() {
    return g_seed;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Explicit arithmetic instead of std::uniform_int_distribution keeps runs
    // identical across standard libraries.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // For range(3, 7) the span is 4, the remainder 0 to 3 and the result 3 to 6.
    return minInclusive + static_cast<int>(generator()() % span);
}

float Random::value() {
    // Keeps the top 53 bits, which a double holds exactly, and divides by 2^53 - 1 so that 1 can
    // be reached.
    return static_cast<float>((generator()() >> 11) * (1.0 / 9007199254740991.0));
}

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

} // namespace nc
