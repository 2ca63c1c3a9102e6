/*
 * Turns sample arrays into the numbers that sound tests compare: sounding stretches, pitch,
 * sample-to-sample steps and the share of high frequencies. The functions keep no state and treat
 * their input as one channel at synth::RATE. A small WAV writer and reader share one fixed 44-byte
 * header layout, so a change to one has to be made in the other.
 */
#include "content/sounds/SoundAnalysis.h"

#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace nc::soundtest {

std::vector<Segment> soundingSegments(std::span<const float> samples, float threshold, float minGapSeconds) {
    // At 44.1 kHz this is 220 samples; the last window may be shorter.
    const std::size_t window = static_cast<std::size_t>(synth::RATE / 200);
    std::vector<float> rms;
    for (std::size_t at = 0; at < samples.size(); at += window)
        rms.push_back(synth::rmsLevel(samples.subspan(at, std::min(window, samples.size() - at))));
    const float loudest = rms.empty() ? 0.0f : *std::max_element(rms.begin(), rms.end());
    std::vector<Segment> out;
    // In silence each window would meet a threshold of 0, so this returns no segments instead of
    // one long one.
    if (loudest <= 0) return out;
    const std::size_t minGap = static_cast<std::size_t>(minGapSeconds * synth::RATE);
    for (std::size_t w = 0; w < rms.size(); ++w) {
        if (rms[w] < threshold * loudest) continue;
        std::size_t begin = w * window, end = std::min((w + 1) * window, samples.size());
        // Neighbouring windows have a gap of 0 and join for any positive minGap. With the default
        // 0.05 s, or 2205 samples, ten quiet windows (2200) are bridged and eleven (2420) split
        // the sound.
        if (!out.empty() && begin - out.back().end < minGap)
            out.back().end = end;
        else
            out.push_back({begin, end});
    }
    return out;
}

float zeroCrossingPitch(std::span<const float> samples) {
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    if (crossings < 2) return 0;
    // N crossings span N - 1 periods: 100 crossings over 9900 samples give 99 * 44100 / 9900 = 441
    // Hz. A wave that crosses zero more than once per period reads too high.
    return static_cast<float>(crossings - 1) * synth::RATE / static_cast<float>(last - first);
}

float periodPitch(std::span<const float> samples, float minHz, float maxHz) {
    const auto shortest = static_cast<std::size_t>(synth::RATE / maxHz);
    const auto longest = static_cast<std::size_t>(synth::RATE / minHz);
    if (samples.size() < 2 * longest) return 0;
    double best = -1e30;
    std::size_t bestLag = 0;
    // The same n for each lag keeps the sums comparable, and i + lag stays inside the samples even
    // at the longest lag.
    const std::size_t n = samples.size() - longest;
    for (std::size_t lag = shortest; lag <= longest; ++lag) {
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += static_cast<double>(samples[i]) * samples[i + lag];
        // On a tie the shorter lag stays. Lags are whole samples, so results are stepped: 245
        // gives 180 Hz and 246 about 179.3 Hz.
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    return bestLag ? static_cast<float>(synth::RATE) / static_cast<float>(bestLag) : 0.0f;
}

float largestStep(std::span<const float> samples) {
    float step = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        step = std::max(step, std::abs(samples[i] - samples[i - 1]));
    return step;
}

float wrapStep(std::span<const float> samples) {
    return samples.empty() ? 0.0f : std::abs(samples.front() - samples.back());
}

float stepQuantile(std::span<const float> samples, float fraction) {
    // Also keeps size() - 1 from wrapping around on empty input.
    if (samples.size() < 2) return 0;
    std::vector<float> steps(samples.size() - 1);
    for (std::size_t i = 1; i < samples.size(); ++i)
        steps[i - 1] = std::abs(samples[i] - samples[i - 1]);
    // The clamp keeps the index valid: five steps at 0.5 pick index 2, the median. nth_element
    // places just that one correctly, which is cheaper than a full sort.
    auto nth =
        steps.begin() + static_cast<std::ptrdiff_t>(std::clamp(fraction, 0.0f, 1.0f) * (steps.size() - 1));
    std::nth_element(steps.begin(), nth, steps.end());
    return *nth;
}

float energyAbove(std::span<const float> samples, float hz) {
    // Four cascaded second-order stages: about 48 dB per octave.
    synth::Samples high(samples.begin(), samples.end());
    for (int stage = 0; stage < 4; ++stage)
        synth::applyFilter(high, synth::Biquad::highPass(hz));
    const float all = synth::rmsLevel(samples);
    if (all <= 0) return 0;
    const float part = synth::rmsLevel(high);
    // Energy goes with the square of the level: 0.05 left out of 0.5 is a share of 0.01.
    return (part * part) / (all * all);
}

namespace {

// WAV numbers are little-endian; writing byte by byte gives that order on any host.
void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// The top byte is widened to unsigned first, since shifting 0x80 or more by 24 would reach the
// sign bit of an int.
std::uint32_t get32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

bool writeWav(const std::string& path, std::span<const float> samples) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 44 - 8 = 36, plus the data.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, synth::RATE);
    put32(out, synth::RATE * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (float s : samples) {
        // NaN and infinity become silence, because lround has no defined result for them.
        const float v = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Goes through int16_t to keep the sign bits: -0.5 becomes -16384, stored as 0xC000.
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f))));
    }
    return static_cast<bool>(out);
}

std::vector<float> readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is tested first, so the fixed offsets after it stay inside the buffer. A WAV with
    // another chunk before data is refused.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0 || get16(&bytes[20]) != 1 ||
        get16(&bytes[22]) != 1 || get32(&bytes[24]) != static_cast<std::uint32_t>(synth::RATE) ||
        get16(&bytes[34]) != 16 || std::memcmp(bytes.data() + 36, "data", 4) != 0)
        return {};
    // Takes the smaller of the declared and actual sizes, so a truncated file is not read past its
    // end.
    const std::size_t count = std::min<std::size_t>(get32(&bytes[40]), bytes.size() - 44) / 2;
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::int16_t>(get16(&bytes[44 + 2 * i])) / 32767.0f;
    return out;
}

} // namespace nc::soundtest
