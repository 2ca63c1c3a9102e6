#pragma once

#include <vector>

namespace nc {

// Time gaps between cars from how far each has driven: the gap from a car to
// one behind it is how long ago the first was where the second is now. Each
// car keeps a short history of (race clock, metres driven) samples; nothing
// is allocated once a car's history is full.
class RaceGaps {
public:
    static constexpr float SAMPLE_INTERVAL = 0.1f; // seconds between samples
    static constexpr int HISTORY = 1500;           // samples kept per car (2.5 min)

    // A car's distance driven at a clock time; called every frame, sampled
    // every SAMPLE_INTERVAL. A clock that runs back starts afresh.
    void observe(int car, float clock, float driven);

    // Seconds since `car` was at `driven`, as of `clock`: 0 when it has not
    // got further than that, negative when its history does not reach back
    // to it (or the car is unknown).
    float secondsSince(int car, float driven, float clock) const;

    void clear() { cars_.clear(); }

private:
    struct Sample {
        float clock;
        float driven;
    };
    struct History {
        std::vector<Sample> ring;
        int head = 0; // where the next sample goes
        int size = 0;
        const Sample& at(int k) const; // k = 0 the oldest kept
    };
    std::vector<History> cars_;
};

} // namespace nc
