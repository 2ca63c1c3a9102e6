#include "content/sounds/SoundBuilders.h"
#include "content/sounds/SoundTools.h"

#include <cmath>
#include <numbers>
#include <vector>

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
// It is long (about 20 s) and its slow unevenness is smoothed noise, not a
// few sines, so the ear finds no repeat; the pitch stays fixed throughout.
Samples buildEngineHum() {
    constexpr int CYCLE = 1960; // samples per engine cycle, 22.5 Hz
    constexpr int CYCLES = ENGINE_HUM_CYCLES;
    constexpr int CYLINDERS = 8;
    constexpr int FIRING = CYCLE / CYLINDERS;
    const std::size_t length = static_cast<std::size_t>(CYCLE) * CYCLES;
    Samples loop(length, 0.0f);

    // One exhaust pulse: a soft bump followed by a short ring of the pipe.
    Samples pulse(static_cast<std::size_t>(FIRING * 2));
    for (std::size_t i = 0; i < pulse.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        float bump = t < 0.0022f ? 0.5f - 0.5f * std::cos(TWO_PI * t / 0.0022f) : 0.0f;
        float ring = std::sin(TWO_PI * 430.0f * t) * std::exp(-t / 0.0035f) * std::min(t / 0.0005f, 1.0f);
        pulse[i] = bump + 0.45f * ring;
    }

    // Slow random curves around the loop: per-cycle noise smoothed by a
    // circular moving average, so they wander and still join at the seam.
    auto wander = [](std::uint32_t seed, int width) {
        Noise n(seed);
        std::vector<float> raw(CYCLES), out(CYCLES, 0.0f);
        for (float& v : raw)
            v = n.white();
        for (int c = 0; c < CYCLES; ++c) {
            float sum = 0;
            for (int k = -width; k <= width; ++k)
                sum += raw[static_cast<std::size_t>((c + k + CYCLES) % CYCLES)];
            out[static_cast<std::size_t>(c)] = sum / std::sqrt(static_cast<float>(2 * width + 1));
        }
        return out;
    };
    const std::vector<float> swell = wander(0x51u, 20);  // about 2 s: load and throttle
    const std::vector<float> rough = wander(0x7E3u, 4);  // a few tenths: combustion mood
    const std::vector<float> growl = wander(0xA11u, 12); // the sub-harmonic comes and goes

    // Cylinders differ a little and every combustion a little more: that
    // unevenness gives the hum its growl below the firing pitch.
    constexpr float CYLINDER_LEVEL[CYLINDERS] = {1.0f, 0.86f, 0.95f, 0.82f, 0.98f, 0.84f, 0.93f, 0.88f};
    Noise jitter(0xE61u);
    for (int c = 0; c < CYCLES; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        const float cycleLevel = 1.0f + 0.06f * swell[ci] + 0.03f * rough[ci];
        for (int k = 0; k < CYLINDERS; ++k) {
            const float level = CYLINDER_LEVEL[k] * cycleLevel * (1.0f + 0.07f * jitter.white());
            const int shift = static_cast<int>(std::lround(jitter.white() * 3.0f));
            const int at = c * CYCLE + k * FIRING + shift + CYCLE * CYCLES;
            mixWrapped(loop, pulse, static_cast<std::size_t>(at), level);
        }
    }

    // The tonal body: the firing note and its harmonics, with the half-order
    // rumble of a cross-plane crank, each breathing at its own slow pace.
    // Every partial is a whole number of cycles around the loop.
    struct Partial {
        double cyclesPerEngineCycle; // 8 = the firing frequency, 180 Hz
        float level;
        const std::vector<float>* mood;
        float moodDepth;
    };
    const Partial partials[] = {{4, 0.12f, &growl, 0.3f},   {8, 0.30f, &swell, 0.15f},
                                {12, 0.10f, &rough, 0.25f}, {16, 0.12f, &swell, 0.2f},
                                {24, 0.05f, &rough, 0.3f},  {32, 0.03f, &growl, 0.3f}};
    for (std::size_t i = 0; i < length; ++i) {
        const double engineCycles = static_cast<double>(i) / CYCLE;
        const auto c = static_cast<std::size_t>(i / CYCLE);
        const auto c2 = (c + 1) % CYCLES;
        const float f = static_cast<float>(engineCycles - std::floor(engineCycles));
        float v = 0;
        for (const Partial& p : partials) {
            const float mood = (*p.mood)[c] * (1 - f) + (*p.mood)[c2] * f;
            const double ph = engineCycles * p.cyclesPerEngineCycle;
            v += p.level * (1.0f + p.moodDepth * mood) *
                 static_cast<float>(std::sin(2.0 * std::numbers::pi * (ph - std::floor(ph))));
        }
        loop[i] += v;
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
        loop[i] += 0.16f * air[i];

    filterLoop(loop, OnePole::highPass(35.0f));
    filterLoop(loop, Biquad::peak(110.0f, 0.8f, 3.0f));
    filterLoop(loop, Biquad::lowPass(2400.0f));
    soundtools::removeDc(loop);
    normalize(loop, 1.0f);
    soundtools::saturate(loop, 1.6f); // warmth, and rounds the loudest pulses
    // Under the music: the engine is a bed the race sits on, not the lead.
    const float rms = rmsLevel(loop);
    if (rms > 0) applyGain(loop, ENGINE_HUM_RMS / rms);
    return loop;
}

// Rubber squealing on tarmac: a wavering tone that sags as the car slows,
// over band-limited scrubbing noise. Each variant has its own pitch, length,
// waver and noise, so repeated braking does not sound like one sample.
Samples buildBrakeSqueal(int variant) {
    struct Flavour {
        float length, hz, sag, waverHz, gritLevel;
        std::uint32_t seed;
    };
    constexpr Flavour FLAVOURS[BRAKE_SQUEAL_VARIANTS] = {{0.55f, 1250.0f, 0.80f, 11.0f, 0.40f, 0xB4A3u},
                                                         {0.42f, 1420.0f, 0.86f, 14.0f, 0.35f, 0x19C7u},
                                                         {0.68f, 1120.0f, 0.76f, 9.0f, 0.45f, 0x7D21u},
                                                         {0.50f, 1330.0f, 0.83f, 12.5f, 0.50f, 0x3E55u}};
    const Flavour& fl = FLAVOURS[static_cast<std::size_t>(
        ((variant % BRAKE_SQUEAL_VARIANTS) + BRAKE_SQUEAL_VARIANTS) % BRAKE_SQUEAL_VARIANTS)];
    Noise noise(fl.seed);
    Biquad scrub = Biquad::bandPass(fl.hz * 1.2f, 1.2f);
    OnePole rumbleFilter = OnePole::lowPass(250.0f);
    OnePole wander = OnePole::lowPass(6.0f); // slow random pitch drift
    Envelope env{0.04f, 0.1f, 0.8f, 0.2f};
    const float gate = fl.length - env.release;
    double phase = 0;

    Samples out(static_cast<std::size_t>(secondsToSamples(fl.length)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        float cents = 28.0f * std::sin(TWO_PI * fl.waverHz * t) + 900.0f * wander.process(noise.white());
        float hz = fl.hz * std::pow(fl.sag, t / fl.length) * std::pow(2.0f, cents / 1200.0f);
        phase += static_cast<double>(hz) / RATE;
        float flutter = 1.0f + 0.15f * std::sin(TWO_PI * 17.0f * t);
        float tone = softTone(phase) * flutter;
        float grit = scrub.process(noise.white()) * 0.8f + rumbleFilter.process(noise.white()) * 0.6f;
        out[i] = (tone * (1.0f - fl.gritLevel) + grit * fl.gritLevel) * env.level(t, gate);
    }
    applyFilter(out, Biquad::lowPass(4500.0f));
    normalize(out, BRAKE_SQUEAL_PEAK);
    fadeOut(out, 0.02f);
    return out;
}

Samples buildCountdownBeeps() {
    // Rising steps for 3, 2 and 1, then the octave above the first for "go",
    // held longer. Loud enough in the clip to stand over the music at the
    // countdown's half volume.
    constexpr float PITCH[] = {659.26f, 739.99f, 830.61f, 1318.51f};
    Samples out = silence(COUNTDOWN_CLIP_SECONDS);
    for (int b = 0; b < 4; ++b) {
        const bool go = b == 3;
        Samples s = go ? beep(PITCH[b], COUNTDOWN_GO_GATE, 0.2f, 0.85f) : beep(PITCH[b], 0.2f, 0.08f, 0.85f);
        if (go) mixInto(s, beep(PITCH[b] * 0.5f, COUNTDOWN_GO_GATE, 0.2f, 0.35f), 0.0f);
        mixInto(out, s, COUNTDOWN_BEEP_TIMES[b]);
    }
    out.resize(static_cast<std::size_t>(secondsToSamples(COUNTDOWN_CLIP_SECONDS)), 0.0f);
    normalize(out, 0.9f);
    return out;
}

// A knock or a crash: a low body thump, a noisy crunch and, for the crash,
// a rattle of loose panels. The game scales its volume with the impact.
Samples buildContactHit(bool crash) {
    const float length = crash ? 0.9f : 0.3f;
    Noise noise(crash ? 0xC4A5u : 0x0B0Bu);
    Oscillator body(Wave::Sine, 0);
    Biquad crunch = Biquad::bandPass(crash ? 1400.0f : 900.0f, 0.9f);
    Biquad rattle = Biquad::bandPass(3200.0f, 2.5f);
    Samples out(static_cast<std::size_t>(secondsToSamples(length)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float attack = std::min(t / 0.0015f, 1.0f);
        const float thumpHz = (crash ? 55.0f : 80.0f) + 90.0f * std::exp(-t / 0.02f);
        float v = body.next(thumpHz) * std::exp(-t / (crash ? 0.12f : 0.06f)) * 0.9f;
        v += crunch.process(noise.white()) * std::exp(-t / (crash ? 0.15f : 0.04f)) * 1.2f;
        if (crash) {
            // Loose bits ring on in bursts after the hit.
            const float bursts =
                0.5f + 0.5f * std::sin(TWO_PI * 23.0f * t + 3.0f * std::sin(TWO_PI * 3.0f * t));
            v += rattle.process(noise.white()) * bursts * std::exp(-t / 0.3f) * 0.8f;
        }
        out[i] = v * attack;
    }
    applyFilter(out, Biquad::lowPass(6000.0f));
    normalize(out, crash ? 0.9f : 0.6f);
    fadeOut(out, 0.05f);
    return out;
}

// Nitro: a rush of air that swells and rises, with a soft burner roar.
Samples buildNitroWhoosh() {
    constexpr float LENGTH = 1.3f;
    Noise noise(0x4E17u);
    Biquad band = Biquad::bandPass(500.0f, 1.0f);
    OnePole roarFilter = OnePole::lowPass(300.0f);
    Samples out(static_cast<std::size_t>(secondsToSamples(LENGTH)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float k = t / LENGTH;
        // The band sweeps up and back, like air rushing past.
        if (i % 64 == 0)
            band = Biquad::bandPass(400.0f + 2600.0f * std::sin(std::numbers::pi_v<float> * k * 0.8f), 1.4f);
        const float swell =
            std::sin(std::numbers::pi_v<float> * std::min(k * 1.6f, 1.0f)) * 0.7f + 0.3f * (1.0f - k);
        const float w = noise.white();
        out[i] = (band.process(w) * 1.4f + roarFilter.process(w) * 0.8f) * swell;
    }
    applyFilter(out, Biquad::lowPass(5000.0f));
    applyFilter(out, Biquad::lowPass(5000.0f));
    normalize(out, 0.7f);
    fadeIn(out, 0.02f);
    fadeOut(out, 0.15f);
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
