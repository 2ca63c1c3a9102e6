#include "content/sounds/SoundTools.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace nc::content::soundtools {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Smooths the step of a saw or pulse edge that fell inside this sample.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

void mixWrapped(Samples& loop, std::span<const float> src, std::size_t at, float gain) {
    const std::size_t n = loop.size();
    if (n == 0) return;
    std::size_t j = at % n;
    // In straight runs up to the loop's end, so the compiler can vectorise.
    while (!src.empty()) {
        const std::size_t run = std::min(src.size(), n - j);
        float* dst = loop.data() + j;
        for (std::size_t i = 0; i < run; ++i)
            dst[i] += src[i] * gain;
        src = src.subspan(run);
        j = 0;
    }
}

void removeDc(Samples& samples) {
    if (samples.empty()) return;
    double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    for (float& s : samples)
        s -= static_cast<float>(mean);
}

namespace {

// tanh(x) within 2 % and with the same slope at 0; reaches 1 at |x| = 3.
inline float fastTanh(float x) {
    x = std::clamp(x, -3.0f, 3.0f);
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

template <Shape S> inline double wave(double t, double dt, double pw) {
    if constexpr (S == Shape::Sine) {
        return std::sin(TWO_PI * t);
    } else if constexpr (S == Shape::Triangle) {
        double u = t + 0.25; // branch-free: peaks at t = 0.25, troughs at 0.75
        u = u >= 1.0 ? u - 1.0 : u;
        return 1.0 - 4.0 * std::abs(u - 0.5);
    } else if constexpr (S == Shape::Saw) {
        return 2 * t - 1 - polyBlep(t, dt);
    } else {
        double fall = t + 1.0 - pw;
        fall -= std::floor(fall);
        return (t < pw ? 1.0 : -1.0) + polyBlep(t, dt) - polyBlep(fall, dt) - (2 * pw - 1); // no DC
    }
}

inline double advance(double phase, double dt) {
    phase += dt;
    return phase >= 1.0 ? phase - 1.0 : phase;
}

double clampWidth(float pulseWidth) {
    return std::clamp(static_cast<double>(pulseWidth), 0.05, 0.95);
}

// The note loop, one copy per shape so the inner loop has no branch on it.
template <Shape S> Samples renderShape(const Voice& voice, float midi, float gate) {
    constexpr int MAX_COPIES = 8;
    const int copies = std::clamp(voice.unison, 1, MAX_COPIES);
    const float base = synth::midiToFrequency(midi);
    double phase[MAX_COPIES], dt[MAX_COPIES];
    for (int c = 0; c < copies; ++c) {
        float spread = copies > 1 ? (static_cast<float>(c) / (copies - 1) - 0.5f) * voice.detuneCents : 0.0f;
        dt[c] = std::min(base * std::pow(2.0, spread / 1200.0) / synth::RATE, 0.5);
        // Slightly apart so their edges do not coincide, but not spread
        // evenly over the cycle: copies half a cycle apart would cancel every
        // odd harmonic (a third apart, all but every third) until the detune
        // drifted them together, and the note would start hollow.
        phase[c] = 0.11 * c;
    }
    const double pw = clampWidth(voice.pulseWidth);
    const float gain = voice.gain / std::sqrt(static_cast<float>(copies));
    const bool vibrato = voice.vibratoHz > 0 && voice.vibratoCents > 0;
    // cents → frequency ratio, linearised: within 0.1 % of exact up to ±50 cents.
    const double vibratoDepth = voice.vibratoCents * std::numbers::ln2 / 1200.0;

    Samples out(static_cast<std::size_t>(synth::secondsToSamples(voice.envelope.length(gate))));
    // Envelope and vibrato change slowly: they are taken every BLOCK samples
    // (0.36 ms), the envelope joined by straight lines, which is what it is
    // made of anyway.
    constexpr std::size_t BLOCK = 16;
    for (std::size_t from = 0; from < out.size(); from += BLOCK) {
        const std::size_t to = std::min(from + BLOCK, out.size());
        const float t = static_cast<float>(from) / synth::RATE;
        float env = voice.envelope.level(t, gate) * gain;
        const float envEnd =
            voice.envelope.level(static_cast<float>(from + BLOCK) / synth::RATE, gate) * gain;
        const float envStep = (envEnd - env) / BLOCK;
        double bend = 1.0;
        if (vibrato && t > voice.vibratoDelay) {
            double fadeIn = std::min((t - voice.vibratoDelay) * 4.0, 1.0);
            bend += vibratoDepth * fadeIn * std::sin(TWO_PI * voice.vibratoHz * t);
        }
        double d[MAX_COPIES];
        for (int c = 0; c < copies; ++c)
            d[c] = dt[c] * bend;
        for (std::size_t i = from; i < to; ++i) {
            double v = 0;
            for (int c = 0; c < copies; ++c) {
                v += wave<S>(phase[c], d[c], pw);
                phase[c] = advance(phase[c], d[c]);
            }
            out[i] = static_cast<float>(v) * env;
            env += envStep;
        }
    }
    if (voice.lowPassHz > 0) synth::applyFilter(out, synth::Biquad::lowPass(voice.lowPassHz, voice.lowPassQ));
    return out;
}

} // namespace

void saturate(Samples& samples, float drive) {
    const float d = std::clamp(drive, 0.01f, 3.0f);
    const float norm = 1.0f / fastTanh(d);
    for (float& s : samples)
        s = std::clamp(fastTanh(s * d) * norm, -1.0f, 1.0f);
}

Samples renderVoice(const Voice& voice, float midi, float gate) {
    switch (voice.shape) {
    case Shape::Sine:
        return renderShape<Shape::Sine>(voice, midi, gate);
    case Shape::Triangle:
        return renderShape<Shape::Triangle>(voice, midi, gate);
    case Shape::Saw:
        return renderShape<Shape::Saw>(voice, midi, gate);
    case Shape::Pulse:
        return renderShape<Shape::Pulse>(voice, midi, gate);
    }
    return {};
}

const Samples& NoteCache::note(float midi, float gate) {
    auto key = std::make_pair(static_cast<int>(std::lround(midi * 100)), synth::secondsToSamples(gate));
    auto it = notes_.find(key);
    if (it == notes_.end()) it = notes_.emplace(key, renderVoice(voice_, midi, gate)).first;
    return it->second;
}

LoopSequencer::LoopSequencer(float bpm, int bars, int beatsPerBar)
    : beatSeconds_(60.0f / std::max(bpm, 1.0f)), beats_(std::max(bars, 1) * std::max(beatsPerBar, 1)) {
    loop_.assign(sampleAt(static_cast<float>(beats_)), 0.0f);
}

std::size_t LoopSequencer::sampleAt(float beat) const {
    return static_cast<std::size_t>(std::lround(static_cast<double>(beat) * beatSeconds_ * synth::RATE));
}

void LoopSequencer::note(NoteCache& voice, float beat, float lengthBeats, float midi, float velocity) {
    mixWrapped(loop_, voice.note(midi, lengthBeats * beatSeconds_), sampleAt(beat), velocity);
}

void LoopSequencer::hit(std::span<const float> sound, float beat, float gain) {
    mixWrapped(loop_, sound, sampleAt(beat), gain);
}

} // namespace nc::content::soundtools
