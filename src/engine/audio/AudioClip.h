#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace nc {

// PCM samples in -1..1 at SAMPLE_RATE, made at load by the game's sound
// synthesiser or read from a small asset: mono, or stereo with left and right
// interleaved. The audio thread reads the samples while a source plays the
// clip: fill them before the first play, then leave them alone (make a new
// clip to change a sound).
struct AudioClip {
    static constexpr int SAMPLE_RATE = 44100;

    std::string name;
    std::vector<float> samples;
    int channels = 1; // 1 or 2

    // Sample frames (one sample per channel each).
    std::size_t frames() const { return channels == 2 ? samples.size() / 2 : samples.size(); }
    float length() const { return static_cast<float>(frames()) / SAMPLE_RATE; }
};

} // namespace nc
