#include "engine/core/RandomGenerator.h"

namespace nc {

namespace {
constexpr uint64_t MULTIPLIER = 6364136223846793005ull;
constexpr uint64_t GOLDEN = 0x9e3779b97f4a7c15ull;
} // namespace

uint64_t RandomGenerator::mix(uint64_t x) {
    x += GOLDEN;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

RandomGenerator::RandomGenerator(uint64_t seed, uint64_t stream) {
    const uint64_t start = mix(seed ^ mix(stream));
    increment_ = (mix(start ^ stream) << 1) | 1u;
    state_ = 0;
    next();
    state_ += start;
    next();
}

uint32_t RandomGenerator::next() {
    const uint64_t old = state_;
    state_ = old * MULTIPLIER + increment_;
    const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

int RandomGenerator::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply and keep the high word; the few low words that would favour
    // some values are drawn again.
    uint64_t product = static_cast<uint64_t>(next()) * span;
    if (static_cast<uint32_t>(product) < span) {
        const uint64_t threshold = ((1ull << 32) - span) % span;
        while (static_cast<uint32_t>(product) < threshold)
            product = static_cast<uint64_t>(next()) * span;
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(product >> 32));
}

float RandomGenerator::value() {
    return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

float RandomGenerator::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vec3 RandomGenerator::insideUnitSphere() {
    for (;;) {
        Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

} // namespace nc
