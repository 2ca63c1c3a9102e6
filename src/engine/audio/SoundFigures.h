#pragma once

#include <span>
#include <string>

// Measurements of a mix, for the sound budgets and the recording script:
// interleaved stereo float at AudioClip::SAMPLE_RATE.
namespace nc::soundfigures {

struct Figures {
    double seconds = 0;
    long clipped = 0;  // samples at or beyond full scale
    float peak = 0;    // largest |sample|
    float rms = 0;     // both sides together
    float sideRms = 0; // RMS of left minus right: 0 for mono
};

Figures measure(std::span<const float> stereo);

// The shortest lag, from `minSeconds` up to half the recording, at which
// the loudness contour (10 ms steps) repeats with a correlation of at least
// `likeness`; 0 when nothing repeats. With `circular` the recording is taken
// as a loop (a clip), and lags go up to its whole length less `minSeconds`.
double repeatSeconds(std::span<const float> stereo, double minSeconds = 2.0, double likeness = 0.95,
                     bool circular = false);

float decibels(float level);
// One line: "<label>: 90.0 s, peak -3.2 dBFS, RMS -17.5 dBFS, 0 clipped, L-R -24.0 dB".
std::string describe(const std::string& label, const Figures& figures);

} // namespace nc::soundfigures
