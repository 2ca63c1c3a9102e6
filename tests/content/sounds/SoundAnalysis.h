#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// Measurements the sound tests make on rendered clips.
namespace nc::soundtest {

// A stretch of a clip that is sounding, in samples [begin, end).
struct Segment {
    std::size_t begin = 0, end = 0;
};

// Stretches whose 5 ms RMS exceeds `threshold` × the loudest window, with
// gaps shorter than `minGapSeconds` joined.
std::vector<Segment> soundingSegments(std::span<const float> samples, float threshold = 0.1f,
                                      float minGapSeconds = 0.05f);

// Fundamental from the rate of upward zero crossings.
float zeroCrossingPitch(std::span<const float> samples);

// Fundamental from the strongest autocorrelation lag between minHz and maxHz.
float periodPitch(std::span<const float> samples, float minHz, float maxHz);

// Largest |x[i+1] - x[i]| inside the clip, and the step from the last sample
// back to the first when the clip loops.
float largestStep(std::span<const float> samples);
float wrapStep(std::span<const float> samples);
// The `fraction` quantile of the sample-to-sample steps (0.5 = median).
float stepQuantile(std::span<const float> samples, float fraction);

// Share of the signal's energy above `hz` (0..1), by a steep high-pass.
float energyAbove(std::span<const float> samples, float hz);

// 16-bit PCM mono WAV at 44.1 kHz; returns false when the file cannot be written.
bool writeWav(const std::string& path, std::span<const float> samples);
// Reads back what writeWav wrote (as floats); empty when the file is not such a WAV.
std::vector<float> readWav(const std::string& path);

} // namespace nc::soundtest
