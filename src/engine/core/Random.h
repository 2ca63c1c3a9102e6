#pragma once

#include "engine/core/RandomGenerator.h"

#include <cstdint>

namespace nc {

// The process's random streams, one per purpose, all from the run's seed
// (--seed), so the same seed and the same inputs give the same run:
// - race(): what decides a race (the opponents' models and difficulty). Each
//   race gets a fresh stream from the seed and the race's number, so a race
//   draws the same whatever earlier races drew;
// - visual(): what only changes the look (camera shake, flame flicker).
//   Nothing that decides a race may read it, so looks never move results.
// Content (cities, pictures) keeps a RandomGenerator of its own.
class Random {
public:
    // Starts the run: the seed, and race number 0 until the first race begins.
    static void seed(uint64_t seed);
    static uint64_t currentSeed();
    // The next race of the run begins: its number is one more than the last.
    static int beginRace();
    // Race `number` of the run begins (1 is the first).
    static void beginRace(int number);
    static int raceNumber();

    static RandomGenerator& race();
    static RandomGenerator& visual();
};

} // namespace nc
