#include "content/sounds/SoundBuilders.h"
#include "content/sounds/SoundTools.h"

#include <cmath>
#include <numbers>

namespace nc::content::sounds {

using namespace synth;
using soundtools::filterLoop;
using soundtools::mixWrapped;

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

// A sine with a few quiet harmonics: warmer than a square, and every
// harmonic stays well below the Nyquist frequency.
float softTone(double phase) {
    const auto p = static_cast<float>(TWO_PI * (phase - std::floor(phase)));
    return std::sin(p) + 0.25f * std::sin(2 * p) + 0.08f * std::sin(3 * p);
}

Samples beep(float hz, float gate, float release, float gain) {
    Envelope env{0.006f, 0.06f, 0.75f, release};
    Samples out(static_cast<std::size_t>(secondsToSamples(env.length(gate))));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        out[i] = softTone(static_cast<double>(hz) * t) * env.level(t, gate) * gain;
    }
    return out;
}

} // namespace

// A V8 at about 2700 rpm: one engine cycle (two turns of the crank) holds
// eight exhaust pulses, 180 a second. The loop is a whole number of cycles
// and everything is mixed and filtered around the loop, so it has no seam.
Samples buildEngineHum() {
    constexpr int CYCLE = 1960; // samples per engine cycle, 22.5 Hz
    constexpr int CYCLES = 68;  // about 3 s
    constexpr int CYLINDERS = 8;
    constexpr int FIRING = CYCLE / CYLINDERS;
    Samples loop(static_cast<std::size_t>(CYCLE * CYCLES), 0.0f);

    // One exhaust pulse: a soft bump followed by a short ring of the pipe.
    Samples pulse(static_cast<std::size_t>(FIRING * 2));
    for (std::size_t i = 0; i < pulse.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        float bump = t < 0.0022f ? 0.5f - 0.5f * std::cos(TWO_PI * t / 0.0022f) : 0.0f;
        float ring = std::sin(TWO_PI * 430.0f * t) * std::exp(-t / 0.0035f) * std::min(t / 0.0005f, 1.0f);
        pulse[i] = bump + 0.45f * ring;
    }

    // Cylinders differ a little and every combustion a little more: that
    // unevenness gives the hum its growl below the firing pitch.
    constexpr float CYLINDER_LEVEL[CYLINDERS] = {1.0f, 0.86f, 0.95f, 0.82f, 0.98f, 0.84f, 0.93f, 0.88f};
    Noise jitter(0xE61u);
    for (int c = 0; c < CYCLES; ++c) {
        const float cycleLevel = 1.0f + 0.05f * std::sin(TWO_PI * 3.0f * c / CYCLES) +
                                 0.03f * std::sin(TWO_PI * 7.0f * c / CYCLES + 1.0f);
        for (int k = 0; k < CYLINDERS; ++k) {
            const float level = CYLINDER_LEVEL[k] * cycleLevel * (1.0f + 0.06f * jitter.white());
            const int shift = static_cast<int>(std::lround(jitter.white() * 3.0f));
            const int at = c * CYCLE + k * FIRING + shift + CYCLE * CYCLES;
            mixWrapped(loop, pulse, static_cast<std::size_t>(at), level);
        }
    }

    // Intake and mechanical hiss, breathing with the firing.
    Noise hiss(0x5EEDu);
    Samples air(loop.size());
    for (std::size_t i = 0; i < air.size(); ++i) {
        const float firingPhase = static_cast<float>(i % FIRING) / FIRING;
        air[i] = hiss.white() * (0.55f + 0.45f * std::cos(TWO_PI * firingPhase));
    }
    filterLoop(air, Biquad::bandPass(900.0f, 0.6f));
    for (std::size_t i = 0; i < loop.size(); ++i)
        loop[i] += 0.18f * air[i];

    filterLoop(loop, OnePole::highPass(35.0f));
    filterLoop(loop, Biquad::peak(110.0f, 0.8f, 3.0f));
    filterLoop(loop, Biquad::lowPass(2200.0f));
    soundtools::removeDc(loop);
    normalize(loop, 1.0f);
    soundtools::saturate(loop, 1.6f); // warmth, and rounds the loudest pulses
    normalize(loop, 0.65f);
    return loop;
}

// Rubber squealing on tarmac: a wavering tone that sags as the car slows,
// over band-limited scrubbing noise.
Samples buildBrakeSqueal() {
    constexpr float LENGTH = 0.6f;
    Noise noise(0xB4A3u);
    Biquad scrub = Biquad::bandPass(1500.0f, 1.2f);
    OnePole rumbleFilter = OnePole::lowPass(250.0f);
    OnePole wander = OnePole::lowPass(6.0f); // slow random pitch drift
    Envelope env{0.04f, 0.1f, 0.8f, 0.2f};
    const float gate = LENGTH - env.release;
    double phase = 0;

    Samples out(static_cast<std::size_t>(secondsToSamples(LENGTH)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        float cents = 28.0f * std::sin(TWO_PI * 11.0f * t) + 900.0f * wander.process(noise.white());
        float hz = 1250.0f * std::pow(0.8f, t / LENGTH) * std::pow(2.0f, cents / 1200.0f);
        phase += static_cast<double>(hz) / RATE;
        float flutter = 1.0f + 0.15f * std::sin(TWO_PI * 17.0f * t);
        float tone = softTone(phase) * flutter;
        float grit = scrub.process(noise.white()) * 0.8f + rumbleFilter.process(noise.white()) * 0.6f;
        out[i] = (tone * 0.6f + grit * 0.4f) * env.level(t, gate);
    }
    applyFilter(out, Biquad::lowPass(4500.0f));
    normalize(out, 0.75f);
    fadeOut(out, 0.02f);
    return out;
}

Samples buildCountdownBeeps() {
    // A major arpeggio up to the octave: A4, C#5, then A5 for "go".
    constexpr float PITCH[] = {440.0f, 554.37f, 880.0f};
    Samples out = silence(COUNTDOWN_SECONDS);
    for (int b = 0; b < 3; ++b) {
        const bool go = b == 2;
        Samples s = go ? beep(PITCH[b], 0.36f, 0.12f, 0.8f) : beep(PITCH[b], 0.16f, 0.06f, 0.7f);
        mixInto(out, s, COUNTDOWN_BEEP_TIMES[b]);
    }
    out.resize(static_cast<std::size_t>(secondsToSamples(COUNTDOWN_SECONDS)), 0.0f);
    return out;
}

// Two bell-like notes a fourth apart (B5 then E6), the second ringing out.
Samples buildPickupChime() {
    constexpr float LENGTH = 0.35f;
    struct Strike {
        float at, hz, decay, gain;
    };
    constexpr Strike STRIKES[] = {{0.0f, 987.77f, 0.07f, 0.6f}, {0.075f, 1318.51f, 0.1f, 0.75f}};
    Samples out = silence(LENGTH);
    for (const Strike& s : STRIKES) {
        Samples note(static_cast<std::size_t>(secondsToSamples(LENGTH - s.at)));
        for (std::size_t i = 0; i < note.size(); ++i) {
            const float t = static_cast<float>(i) / RATE;
            const float p = TWO_PI * s.hz * t;
            // Bright partials, the upper ones dying away faster.
            float v = std::sin(p) + 0.35f * std::sin(2 * p) * std::exp(-t / 0.04f) +
                      0.15f * std::sin(3 * p) * std::exp(-t / 0.025f);
            note[i] = v * std::exp(-t / s.decay) * std::min(t / 0.002f, 1.0f) * s.gain;
        }
        mixInto(out, note, s.at);
    }
    out.resize(static_cast<std::size_t>(secondsToSamples(LENGTH)));
    applyFilter(out, OnePole::lowPass(9000.0f));
    normalize(out, 0.8f);
    fadeOut(out, 0.03f);
    return out;
}

} // namespace nc::content::sounds
