#include "engine/core/Random.h"

namespace nc {

namespace {

// Each stream's generator stream number: two purposes per race.
enum Purpose : uint64_t { RACE = 0, VISUAL = 1 };

struct Streams {
    uint64_t seed = 12345;
    int raceNumber = 0;
    RandomGenerator race{seed, RACE};
    RandomGenerator visual{seed, VISUAL};

    void reset() {
        const uint64_t base = 2 * static_cast<uint64_t>(static_cast<uint32_t>(raceNumber));
        race = RandomGenerator(seed, base + RACE);
        visual = RandomGenerator(seed, base + VISUAL);
    }
};

Streams& streams() {
    static Streams s;
    return s;
}

} // namespace

void Random::seed(uint64_t seed) {
    streams().seed = seed;
    streams().raceNumber = 0;
    streams().reset();
}

uint64_t Random::currentSeed() {
    return streams().seed;
}

int Random::beginRace() {
    beginRace(streams().raceNumber + 1);
    return streams().raceNumber;
}

void Random::beginRace(int number) {
    streams().raceNumber = number;
    streams().reset();
}

int Random::raceNumber() {
    return streams().raceNumber;
}

RandomGenerator& Random::race() {
    return streams().race;
}

RandomGenerator& Random::visual() {
    return streams().visual;
}

} // namespace nc
