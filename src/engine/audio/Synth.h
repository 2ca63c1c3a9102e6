#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Small sound synthesiser: the game builds its sounds from these at load.
// Everything works at AudioClip::SAMPLE_RATE on mono float buffers, and is
// deterministic (noise is seeded), so a sound is the same on every run.
namespace nc::synth {

constexpr int RATE = AudioClip::SAMPLE_RATE;
using Samples = std::vector<float>;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One cycle of a waveform; phase in cycles (any real number), result in -1..1.
// `pulseWidth` is the high fraction of a square wave. Noise holds one random
// value per cycle, so its frequency sets how bright it sounds.
float waveform(Wave wave, double phase, float pulseWidth = 0.5f);
// Equal temperament, note 69 = A4 = 440 Hz.
float midiToFrequency(float note);
float decibelsToGain(float decibels);
int secondsToSamples(float seconds);

// Deterministic noise (xorshift).
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x2545F491u) : state_(seed ? seed : 1u) {}
    float white(); // -1..1, flat spectrum
    float pink();  // softer highs (Paul Kellet's economy filter)
    float brown(); // integrated white noise, rumble

private:
    std::uint32_t state_;
    float b0_ = 0, b1_ = 0, b2_ = 0, brown_ = 0;
};

// A running oscillator; the frequency may change every sample (glides,
// vibrato, engine revs) without clicks because the phase is kept.
class Oscillator {
public:
    Oscillator(Wave wave = Wave::Sine, float frequency = 440.0f) : wave(wave), frequency(frequency) {}
    Wave wave;
    float frequency;
    float pulseWidth = 0.5f;
    float next();
    float next(float frequencyNow);
    double phase() const { return phase_; }
    void reset(double phase = 0) { phase_ = phase; }

private:
    double phase_ = 0;
};

// Attack, decay, sustain, release; times in seconds, levels 0..1.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.8f;
    float release = 0.05f;

    // Level at t seconds after the note starts; the key is held for `gate`
    // seconds, then the level falls to 0 over `release`.
    float level(float t, float gate) const;
    float length(float gate) const { return gate + release; }
};

// One-pole low- or high-pass, for gentle tone shaping.
class OnePole {
public:
    static OnePole lowPass(float cutoffHz);
    static OnePole highPass(float cutoffHz);
    float process(float x);
    void reset() {
        y_ = 0;
        x_ = 0;
    }

private:
    float a_ = 0;
    bool high_ = false;
    float y_ = 0, x_ = 0;
};

// Second-order filter (RBJ cookbook), for resonant sweeps and band noise.
class Biquad {
public:
    static Biquad lowPass(float cutoffHz, float q = 0.7071f);
    static Biquad highPass(float cutoffHz, float q = 0.7071f);
    static Biquad bandPass(float centreHz, float q = 1.0f);
    static Biquad peak(float centreHz, float q, float gainDb);
    float process(float x);
    void reset() { x1_ = x2_ = y1_ = y2_ = 0; }

private:
    static Biquad fromCoefficients(double b0, double b1, double b2, double a0, double a1, double a2);
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Buffers.
Samples silence(float seconds);
// fn(t) for each sample, t in seconds from the start.
Samples render(float seconds, const std::function<float(float t)>& fn);
// A note of `wave` at `frequency` shaped by the envelope; lasts env.length(gate).
Samples tone(Wave wave, float frequency, float gate, const Envelope& env, float gain = 1.0f);
// A tone whose pitch glides exponentially from `from` to `to` Hz over `seconds`.
Samples sweep(Wave wave, float from, float to, float seconds, const Envelope& env, float gain = 1.0f);

// Adds src (times gain) into dst starting at `atSeconds`, growing dst as needed.
void mixInto(Samples& dst, std::span<const float> src, float atSeconds, float gain = 1.0f);
void applyGain(Samples& samples, float gain);
// Scales so that the loudest sample is `peak` (silence stays silence).
void normalize(Samples& samples, float peak = 0.9f);
void fadeIn(Samples& samples, float seconds);
void fadeOut(Samples& samples, float seconds);
void applyFilter(Samples& samples, Biquad filter);
void applyFilter(Samples& samples, OnePole filter);
// tanh saturation: warmer than a hard clip, never beyond -1..1.
void softClip(Samples& samples, float drive = 1.0f);
// Blends the last `crossfadeSeconds` into the start and drops them, so the
// buffer loops without a click.
void makeLoopable(Samples& samples, float crossfadeSeconds);
float peakLevel(std::span<const float> samples);
float rmsLevel(std::span<const float> samples);

// Short percussion hits for music loops.
Samples kick(float seconds = 0.35f, float fromHz = 150.0f, float toHz = 45.0f);
Samples snare(float seconds = 0.2f, std::uint32_t seed = 7);
Samples hiHat(float seconds = 0.06f, std::uint32_t seed = 11);

// A note in a sequence; times in seconds, pitch as a MIDI note number.
struct Note {
    float start = 0;
    float length = 0.25f;
    float midi = 69;
    float velocity = 1.0f;
};

// A simple voice for melodies, bass lines and pads.
struct Instrument {
    Wave wave = Wave::Square;
    Envelope envelope;
    float gain = 0.3f;
    float pulseWidth = 0.5f;
    int unison = 1;        // stacked, detuned copies
    float detuneCents = 0; // spread of the unison copies
    float vibratoHz = 0;
    float vibratoCents = 0;
    float lowPassHz = 0; // 0 = no filter
};

// Renders one note of the instrument (length = envelope.length(note.length)).
Samples renderNote(const Instrument& instrument, const Note& note);
// Renders every note into dst at its start time.
void renderNotes(Samples& dst, const Instrument& instrument, std::span<const Note> notes);

// A clip from samples, clamped to -1..1 (NaNs become 0).
std::shared_ptr<AudioClip> makeClip(std::string name, Samples samples);

} // namespace nc::synth
