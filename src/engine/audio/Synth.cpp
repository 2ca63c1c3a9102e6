/*
 * Sound is built one sample at a time. Sources and filters keep state that advances on each call,
 * while Envelope is a pure function of time. render() calls a function once per sample, in order,
 * and the voices pass it lambdas that step their own oscillators, noise and filters. The buffer
 * functions then mix, shape or measure the result. Sums may pass full scale on the way, and
 * makeClip() is where a finished sound is brought into range.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nc::synth {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Stateless noise: the same n gives the same value, so noise can be looked up by cycle number. The
// top 24 bits fit a float exactly, giving -1 up to just under 1; n = 0 stays 0 through the mixing
// and gives -1.
float hashToUnit(std::int64_t n) {
    auto x = static_cast<std::uint64_t>(n) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return static_cast<float>(x >> 40) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
}

// The upper limit stays below half the sample rate, where the filter formulas stop working; the
// lower one rules out zero and negative cutoffs.
float clampCutoff(float hz) {
    return std::clamp(hz, 1.0f, RATE * 0.45f);
}

} // namespace

float waveform(Wave wave, double phase, float pulseWidth) {
    // floor() also wraps negative phases: -0.25 becomes 0.75.
    double f = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return static_cast<float>(std::sin(TWO_PI * f));
    case Wave::Square:
        // The clamp keeps both levels in the cycle; a width of 0 or 1 would give a constant.
        return f < std::clamp(pulseWidth, 0.01f, 0.99f) ? 1.0f : -1.0f;
    case Wave::Triangle:
        // Starts at 0 and rises like the sine: 1 at f = 0.25, 0 at 0.5, -1 at 0.75.
        return static_cast<float>(f < 0.25 ? 4 * f : (f < 0.75 ? 2 - 4 * f : 4 * f - 4));
    case Wave::Saw:
        return static_cast<float>(2 * f - 1);
    case Wave::Noise:
        return hashToUnit(static_cast<std::int64_t>(std::floor(phase)));
    }
    return 0;
}

float midiToFrequency(float note) {
    // Twelve semitones double the frequency, so note 81 gives 880 Hz.
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}
float decibelsToGain(float decibels) {
    return std::pow(10.0f, decibels / 20.0f);
}
int secondsToSamples(float seconds) {
    // Written as a negated test so that NaN also gives 0. Callers cast the result to size_t, so it
    // must not be negative.
    if (!(seconds > 0)) return 0;
    return static_cast<int>(std::lround(static_cast<double>(seconds) * RATE));
}

// A nonzero state never turns into zero here, which is why the constructor replaces seed 0.
// Dropping the low 8 bits leaves 24, which a float holds exactly.
float Noise::white() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
}

// Three leaky sums with different decay rates, plus some direct white noise, approximate the
// falling spectrum. Each call uses up one white() value.
float Noise::pink() {
    float w = white();
    b0_ = 0.99765f * b0_ + w * 0.0990460f;
    b1_ = 0.96300f * b1_ + w * 0.2965164f;
    b2_ = 0.57000f * b2_ + w * 1.0526913f;
    return std::clamp((b0_ + b1_ + b2_ + w * 0.1848f) * 0.25f, -1.0f, 1.0f);
}

float Noise::brown() {
    // Dividing by 1.02 leaks a little of the sum each step, which keeps the random walk within
    // -1..1 instead of drifting away.
    brown_ = (brown_ + 0.02f * white()) / 1.02f;
    return std::clamp(brown_ * 3.5f, -1.0f, 1.0f);
}

float Oscillator::next() {
    return next(frequency);
}

float Oscillator::next(float frequencyNow) {
    // The value is read before the phase advances, so the first sample sits exactly at the
    // starting phase.
    float v = waveform(wave, phase_, pulseWidth);
    phase_ += static_cast<double>(frequencyNow) / RATE;
    // Keep the phase small so precision holds over long sounds (noise keeps
    // its cycle count so the sequence does not repeat).
    if (wave != Wave::Noise && phase_ >= 1.0) phase_ -= std::floor(phase_);
    return v;
}

float Envelope::level(float t, float gate) const {
    if (t < 0) return 0;
    // The level while the key is down. It serves both the held part and, evaluated at the gate,
    // the level from which the release starts.
    auto held = [&](float at) {
        if (at < attack) return attack > 0 ? at / attack : 1.0f;
        float d = at - attack;
        if (d < decay) return decay > 0 ? 1.0f + (sustain - 1.0f) * (d / decay) : sustain;
        return sustain;
    };
    if (t < gate) return held(t);
    float r = t - gate;
    // Also returns before the division below when release is 0.
    if (r >= release) return 0;
    // The release falls from the level actually reached: with attack 0.1 and gate 0.05 it starts
    // at 0.5, so a short note does not jump.
    return held(gate) * (1.0f - r / release);
}

OnePole OnePole::lowPass(float cutoffHz) {
    OnePole f;
    // a_ is the share of the gap to the input that is closed per sample; a higher cutoff brings it
    // nearer 1.
    f.a_ = 1.0f - std::exp(static_cast<float>(-TWO_PI) * clampCutoff(cutoffHz) / RATE);
    return f;
}

OnePole OnePole::highPass(float cutoffHz) {
    OnePole f = lowPass(cutoffHz);
    f.high_ = true;
    return f;
}

float OnePole::process(float x) {
    y_ += a_ * (x - y_);
    // The high-pass is what the low-pass leaves out, so both share one state update.
    return high_ ? x - y_ : y_;
}

// Dividing by a0 here saves process() a division per sample. The sums are done in double and
// narrowed only at the end.
Biquad Biquad::fromCoefficients(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad b;
    b.b0_ = static_cast<float>(b0 / a0);
    b.b1_ = static_cast<float>(b1 / a0);
    b.b2_ = static_cast<float>(b2 / a0);
    b.a1_ = static_cast<float>(a1 / a0);
    b.a2_ = static_cast<float>(a2 / a0);
    return b;
}

namespace {
// The two terms shared by the filter designs: the cosine of the cutoff angle, and the bandwidth
// term set by q.
struct Angles {
    double cw, alpha;
};
Angles angles(float hz, float q) {
    double w = TWO_PI * clampCutoff(hz) / RATE;
    // The floor on q prevents a division by zero. The clamped cutoff keeps the sine positive, so
    // a0 stays above zero in the designs below.
    return {std::cos(w), std::sin(w) / (2.0 * std::max(q, 0.05f))};
}
} // namespace

Biquad Biquad::lowPass(float cutoffHz, float q) {
    auto [cw, alpha] = angles(cutoffHz, q);
    return fromCoefficients((1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

Biquad Biquad::highPass(float cutoffHz, float q) {
    auto [cw, alpha] = angles(cutoffHz, q);
    return fromCoefficients((1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

Biquad Biquad::bandPass(float centreHz, float q) {
    auto [cw, alpha] = angles(centreHz, q);
    return fromCoefficients(alpha, 0, -alpha, 1 + alpha, -2 * cw, 1 - alpha);
}

Biquad Biquad::peak(float centreHz, float q, float gainDb) {
    // The square root of the linear gain, because it multiplies in the numerator and divides in
    // the denominator. For +6 dB, a is about 1.41 and the gain at the centre about 2; 0 dB leaves
    // the signal unchanged.
    double a = std::pow(10.0, gainDb / 40.0);
    auto [cw, alpha] = angles(centreHz, q);
    return fromCoefficients(1 + alpha * a, -2 * cw, 1 - alpha * a, 1 + alpha / a, -2 * cw, 1 - alpha / a);
}

float Biquad::process(float x) {
    float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value must be shifted before the newer one overwrites it.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

Samples silence(float seconds) {
    return Samples(static_cast<std::size_t>(secondsToSamples(seconds)), 0.0f);
}

// Calls fn exactly once per sample in time order, which stateful lambdas rely on. Time comes from
// the index, so rounding errors do not build up.
Samples render(float seconds, const std::function<float(float t)>& fn) {
    Samples out(static_cast<std::size_t>(secondsToSamples(seconds)));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = fn(static_cast<float>(i) / RATE);
    return out;
}

Samples tone(Wave wave, float frequency, float gate, const Envelope& env, float gain) {
    Oscillator osc(wave, frequency);
    return render(env.length(gate), [&](float t) { return osc.next() * env.level(t, gate) * gain; });
}

Samples sweep(Wave wave, float from, float to, float seconds, const Envelope& env, float gain) {
    Oscillator osc(wave, from);
    // lo is the start and hi the end, even for a falling sweep. The 1 Hz floor keeps the ratio
    // finite and positive.
    const float lo = std::max(from, 1.0f), hi = std::max(to, 1.0f);
    const float total = env.length(seconds);
    return render(total, [&](float t) {
        // k stops at 1, so the pitch holds at the end frequency during the release. From 100 to
        // 400 Hz, k = 0.5 gives 200 Hz.
        float k = seconds > 0 ? std::min(t / seconds, 1.0f) : 1.0f;
        return osc.next(lo * std::pow(hi / lo, k)) * env.level(t, seconds) * gain;
    });
}

// Negative start times count as 0. src must not view dst, because the resize can move its storage.
// The sum is not clamped.
void mixInto(Samples& dst, std::span<const float> src, float atSeconds, float gain) {
    std::size_t at = static_cast<std::size_t>(secondsToSamples(atSeconds));
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[at + i] += src[i] * gain;
}

void applyGain(Samples& samples, float gain) {
    for (float& s : samples)
        s *= gain;
}

void normalize(Samples& samples, float peak) {
    float p = peakLevel(samples);
    if (p > 0) applyGain(samples, peak / p);
}

// For four samples the factors are 0, 0.25, 0.5 and 0.75, and the next sample is left at full
// level.
void fadeIn(Samples& samples, float seconds) {
    std::size_t n = std::min(samples.size(), static_cast<std::size_t>(secondsToSamples(seconds)));
    for (std::size_t i = 0; i < n; ++i)
        samples[i] *= static_cast<float>(i) / n;
}

// Mirrors fadeIn(): four samples get 0.75, 0.5, 0.25 and 0, so the buffer ends in exact silence.
void fadeOut(Samples& samples, float seconds) {
    std::size_t n = std::min(samples.size(), static_cast<std::size_t>(secondsToSamples(seconds)));
    std::size_t start = samples.size() - n;
    for (std::size_t i = 0; i < n; ++i)
        samples[start + i] *= static_cast<float>(n - 1 - i) / n;
}

// The filter is taken by value, so the caller's copy keeps its history and can be reused.
void applyFilter(Samples& samples, Biquad filter) {
    for (float& s : samples)
        s = filter.process(s);
}

void applyFilter(Samples& samples, OnePole filter) {
    for (float& s : samples)
        s = filter.process(s);
}

void softClip(Samples& samples, float drive) {
    const float d = std::max(drive, 0.01f);
    // Scaled so a full-scale input stays at full scale.
    const float norm = 1.0f / std::tanh(d);
    // Inputs beyond full scale can still exceed 1 after scaling: 2 at drive 1 gives about 1.27,
    // hence the clamp.
    for (float& s : samples)
        s = std::clamp(std::tanh(s * d) * norm, -1.0f, 1.0f);
}

void makeLoopable(Samples& samples, float crossfadeSeconds) {
    std::size_t n = static_cast<std::size_t>(secondsToSamples(crossfadeSeconds));
    // At most half the buffer, so that the head and tail never overlap.
    n = std::min(n, samples.size() / 2);
    if (n == 0) return;
    std::size_t tail = samples.size() - n;
    // The head fades in from the tail, so the last kept sample flows on into
    // the first one exactly as the original did at the tail's start.
    for (std::size_t i = 0; i < n; ++i) {
        // With 1000 samples and n = 100, sample 0 becomes old sample 900, which follows the last
        // kept one, 899. The result is 900 long.
        float k = static_cast<float>(i) / n;
        samples[i] = samples[i] * k + samples[tail + i] * (1.0f - k);
    }
    samples.resize(tail);
}

float peakLevel(std::span<const float> samples) {
    float p = 0;
    for (float s : samples)
        p = std::max(p, std::abs(s));
    return p;
}

float rmsLevel(std::span<const float> samples) {
    // An empty buffer would otherwise divide zero by zero.
    if (samples.empty()) return 0;
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / samples.size()));
}

Samples kick(float seconds, float fromHz, float toHz) {
    Oscillator osc(Wave::Sine, fromHz);
    // hi is never below lo, so the pitch can only fall or stay level.
    const float lo = std::max(toHz, 1.0f), hi = std::max(fromHz, lo);
    const float fall = std::max(seconds, 0.01f) * 0.15f; // pitch settles within the first part
    return render(seconds, [&](float t) {
        float f = lo + (hi - lo) * std::exp(-t / fall);
        // The decay reaches about 0.007 at the end, and the ramp over the first 0.5 ms avoids a
        // click.
        float amp = std::exp(-t * 5.0f / std::max(seconds, 0.01f)) * std::min(t * 2000.0f, 1.0f);
        return osc.next(f) * amp;
    });
}

Samples snare(float seconds, std::uint32_t seed) {
    Noise noise(seed);
    Oscillator body(Wave::Triangle, 185.0f);
    Biquad band = Biquad::bandPass(1800.0f, 0.8f);
    Envelope env{0.001f, seconds, 0.0f, 0.0f};
    // The drum body dies away in about 40% of the hit, leaving the noise to form the tail.
    Envelope bodyEnv{0.001f, seconds * 0.4f, 0.0f, 0.0f};
    return render(seconds, [&](float t) {
        return band.process(noise.white()) * env.level(t, seconds) * 0.9f +
               body.next() * bodyEnv.level(t, seconds) * 0.5f;
    });
}

Samples hiHat(float seconds, std::uint32_t seed) {
    Noise noise(seed);
    Biquad high = Biquad::highPass(7000.0f, 0.7f);
    Envelope env{0.0005f, seconds, 0.0f, 0.0f};
    return render(seconds, [&](float t) { return high.process(noise.white()) * env.level(t, seconds); });
}

Samples renderNote(const Instrument& in, const Note& note) {
    const int copies = std::max(in.unison, 1);
    const float base = midiToFrequency(note.midi);
    std::vector<Oscillator> oscs;
    oscs.reserve(static_cast<std::size_t>(copies));
    for (int c = 0; c < copies; ++c) {
        // Copies are spread evenly around the note: three copies at 12 cents sit at -6, 0 and +6.
        // A single copy skips the division by zero.
        float spread = copies > 1 ? (static_cast<float>(c) / (copies - 1) - 0.5f) * in.detuneCents : 0.0f;
        Oscillator o(in.wave, base * std::pow(2.0f, spread / 1200.0f));
        o.pulseWidth = in.pulseWidth;
        o.reset(static_cast<double>(c) / copies); // spread phases so copies do not cancel at the start
        oscs.push_back(o);
    }
    Oscillator vibrato(Wave::Sine, in.vibratoHz);
    bool filtered = in.lowPassHz > 0;
    // The 1000 Hz is only a filler; lp is not run unless filtered is true.
    Biquad lp = Biquad::lowPass(filtered ? in.lowPassHz : 1000.0f);
    // Detuned copies add up in power rather than amplitude, so four copies are each halved.
    const float gain = in.gain * note.velocity / std::sqrt(static_cast<float>(copies));
    return render(in.envelope.length(note.length), [&](float t) {
        // Stepped once per sample, outside the copy loop, so all copies bend together. 1200 cents
        // make an octave.
        float bend = in.vibratoHz > 0 ? std::pow(2.0f, vibrato.next() * in.vibratoCents / 1200.0f) : 1.0f;
        float v = 0;
        for (Oscillator& o : oscs)
            v += o.next(o.frequency * bend);
        v *= in.envelope.level(t, note.length) * gain;
        return filtered ? lp.process(v) : v;
    });
}

void renderNotes(Samples& dst, const Instrument& instrument, std::span<const Note> notes) {
    for (const Note& n : notes)
        mixInto(dst, renderNote(instrument, n), n.start);
}

std::shared_ptr<AudioClip> makeClip(std::string name, Samples samples) {
    // The finite test must come first, because clamp() would let NaN through. Infinities also
    // become 0.
    for (float& s : samples)
        s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->samples = std::move(samples);
    return clip;
}

} // namespace nc::synth
