#pragma once

#include <memory>
#include <string>
#include <vector>

namespace nc {

// Mono PCM samples in -1..1 at SAMPLE_RATE, made at load by the game's sound
// synthesiser or read from a small asset. The audio thread reads the samples
// while a source plays the clip: fill them before the first play, then leave
// them alone (make a new clip to change a sound).
struct AudioClip {
    static constexpr int SAMPLE_RATE = 44100;

    std::string name;
    std::vector<float> samples;

    float length() const { return static_cast<float>(samples.size()) / SAMPLE_RATE; }
};

} // namespace nc
