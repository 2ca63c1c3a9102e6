/*
 * Computes level figures for interleaved stereo and searches its loudness for repetition.
 * measure() gathers peak, RMS, clipping and side level in one pass, and describe() prints them in
 * decibels. repeatSeconds() works separately, correlating a 10 ms loudness contour with shifted
 * copies of itself.
 */
#include "engine/audio/SoundFigures.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace nc::soundfigures {

Figures measure(std::span<const float> stereo) {
    Figures f;
    const std::size_t frames = stereo.size() / 2;
    f.seconds = static_cast<double>(frames) / AudioClip::SAMPLE_RATE;
    double sum = 0, side = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const float l = stereo[2 * i], r = stereo[2 * i + 1];
        for (float s : {l, r}) {
            const float a = std::abs(s);
            f.peak = std::max(f.peak, a);
            f.clipped += a >= 1.0f ? 1 : 0;
            sum += static_cast<double>(s) * s;
        }
        // With l = 0.5 and r = -0.5 throughout, rms is 0.5 and sideRms 1.0, which describe() shows
        // as about +6 dB.
        side += static_cast<double>(l - r) * (l - r);
    }
    if (frames > 0) {
        f.rms = static_cast<float>(std::sqrt(sum / (2.0 * frames)));
        f.sideRms = static_cast<float>(std::sqrt(side / frames));
    }
    return f;
}

double repeatSeconds(std::span<const float> stereo, double minSeconds, double likeness, bool circular) {
    constexpr std::size_t BLOCK = AudioClip::SAMPLE_RATE / 100; // 10 ms
    const std::size_t frames = stereo.size() / 2;
    const std::size_t n = frames / BLOCK;
    if (n < 4) return 0;
    std::vector<double> contour(n);
    for (std::size_t b = 0; b < n; ++b) {
        double sum = 0;
        for (std::size_t i = b * BLOCK; i < (b + 1) * BLOCK; ++i) {
            const double m = 0.5 * (stereo[2 * i] + stereo[2 * i + 1]);
            sum += m * m;
        }
        contour[b] = std::sqrt(sum / BLOCK);
    }
    double mean = 0;
    for (double v : contour)
        mean += v;
    mean /= static_cast<double>(n);
    // Without the mean removed, the steady loudness alone would correlate highly at every lag.
    for (double& v : contour)
        v -= mean;
    const auto minLag = static_cast<std::size_t>(std::max(1.0, minSeconds * 100.0));
    // At 2 s minLag is 200. A 90 s recording (n = 9000) is searched up to lag 4500, a circular 10
    // s clip (n = 1000) up to 800. A clip no longer than minLag gets 0, so the loop never runs.
    const std::size_t maxLag = circular ? (n > minLag ? n - minLag : 0) : n / 2;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
        const std::size_t overlap = circular ? n : n - lag;
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = 0; i < overlap; ++i) {
            const double x = contour[i], y = contour[(i + lag) % n];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        // Lags are tried in rising order, so the first match is the shortest. A flat contour has
        // no energy left and is skipped instead of dividing by zero.
        if (xx > 0 && yy > 0 && xy / std::sqrt(xx * yy) >= likeness) return static_cast<double>(lag) / 100.0;
    }
    return 0;
}

float decibels(float level) {
    // Zero has no logarithm, so silence reads as -200 dB.
    return level > 0 ? 20.0f * std::log10(level) : -200.0f;
}

std::string describe(const std::string& label, const Figures& f) {
    char line[256];
    std::snprintf(line, sizeof line, "%s: %.1f s, peak %.1f dBFS, RMS %.1f dBFS, %ld clipped, L-R %.1f dB",
                  label.c_str(), f.seconds, decibels(f.peak), decibels(f.rms), f.clipped,
                  f.sideRms > 0 ? decibels(f.sideRms / std::max(f.rms, 1e-9f)) : -200.0f);
    return line;
}

} // namespace nc::soundfigures
