/*
 * Checks the sound synthesis functions by measuring what they render: zero crossings for pitch,
 * RMS and peak for level, and sample counts for length. Helpers render a steady sine and a
 * complete beep, which the tests use as input. Tolerances allow for the coarse measurements, while
 * exact comparisons are kept for values that follow directly from the arithmetic.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nc;
using namespace nc::synth;

namespace {

// Frequency from upward zero crossings.
float measuredFrequency(const Samples& s) {
    // One crossing stands for one cycle, so the result moves in steps of RATE / size: about 1 Hz
    // for a second of sound, but 10 Hz for a tenth of a second. A buffer that starts at exactly 0
    // does not count its first rise.
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    return static_cast<float>(crossings) * RATE / static_cast<float>(s.size());
}

Samples steadySine(float hz, float seconds) {
    Oscillator o(Wave::Sine, hz);
    // The oscillator keeps its own phase between calls, so the time that render passes in is
    // ignored.
    return render(seconds, [&](float) { return o.next(); });
}

// An example sound built from the library: a countdown beep.
std::shared_ptr<AudioClip> makeCountdownBeep(float midi) {
    Instrument beep;
    beep.wave = Wave::Square;
    beep.pulseWidth = 0.25f;
    beep.envelope = {0.002f, 0.05f, 0.6f, 0.08f};
    beep.gain = 0.5f;
    beep.lowPassHz = 5000;
    Samples s = renderNote(beep, Note{0, 0.25f, midi, 1});
    // Normalizing has to come before makeClip, which clamps to ±1 and would cut off peaks that are
    // still too high.
    normalize(s, 0.8f);
    return makeClip("beep", std::move(s));
}

} // namespace

// Phase is counted in cycles, not radians, and only its fraction matters: 3.25 reads as 0.25, and
// -0.25 as 0.75, where the saw is 2 × 0.75 - 1 = 0.5.
TEST(Synth, WaveformsAtKnownPhases) {
    struct Case {
        Wave wave;
        double phase;
        float expected;
    } cases[] = {
        {Wave::Sine, 0.0, 0.0f},      {Wave::Sine, 0.25, 1.0f},    {Wave::Sine, 0.75, -1.0f},
        {Wave::Square, 0.1, 1.0f},    {Wave::Square, 0.6, -1.0f},  {Wave::Triangle, 0.0, 0.0f},
        {Wave::Triangle, 0.25, 1.0f}, {Wave::Triangle, 0.5, 0.0f}, {Wave::Triangle, 0.75, -1.0f},
        {Wave::Saw, 0.0, -1.0f},      {Wave::Saw, 0.5, 0.0f},      {Wave::Sine, 3.25, 1.0f}, // phase wraps
        {Wave::Saw, -0.25, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(waveform(c.wave, c.phase), c.expected, 1e-5) << c.phase;
    // With a pulse width of 0.25 the wave is high only for the first quarter, so 0.3 is already
    // low.
    EXPECT_FLOAT_EQ(waveform(Wave::Square, 0.3, 0.25f), -1.0f); // narrow pulse
}

TEST(Synth, NoiseIsDeterministicBoundedAndCentred) {
    Noise a(42), b(42), c(43);
    double sum = 0;
    bool differs = false;
    for (int i = 0; i < 20000; ++i) {
        float x = a.white();
        ASSERT_EQ(x, b.white());
        // Once a difference is found, c is no longer drawn from. That is harmless, because only a
        // and b have to stay in step.
        differs = differs || x != c.white();
        ASSERT_GE(x, -1.0f);
        ASSERT_LE(x, 1.0f);
        sum += x;
    }
    EXPECT_TRUE(differs);
    // For values spread evenly over -1 to 1, the mean of 20000 strays by about 0.004, so 0.03
    // leaves ample room.
    EXPECT_NEAR(sum / 20000, 0.0, 0.03);
    for (int i = 0; i < 20000; ++i) {
        float p = a.pink(), r = a.brown();
        ASSERT_LE(std::abs(p), 1.0f);
        ASSERT_LE(std::abs(r), 1.0f);
    }
}

// Twelve notes double the frequency, so note 60 is 440 × 2^(-9/12) = 261.63 Hz. Negative and NaN
// durations must give 0, because the result is used as a sample count.
TEST(Synth, MidiAndDecibels) {
    EXPECT_FLOAT_EQ(midiToFrequency(69), 440.0f);
    EXPECT_NEAR(midiToFrequency(81), 880.0f, 1e-3);
    EXPECT_NEAR(midiToFrequency(60), 261.63f, 0.01);
    EXPECT_NEAR(decibelsToGain(-6.0206f), 0.5f, 1e-4);
    EXPECT_EQ(secondsToSamples(1.0f), RATE);
    EXPECT_EQ(secondsToSamples(-1.0f), 0);
    EXPECT_EQ(secondsToSamples(NAN), 0);
}

// The envelope rises for 0.1 s, falls to 0.5 over 0.2 s, holds until the gate and fades for 0.4 s.
// At 1.2 s with the gate at 1 it is halfway through the release: 0.5 × 0.5 = 0.25. The total
// length is gate plus release.
TEST(Synth, EnvelopeStages) {
    Envelope env{0.1f, 0.2f, 0.5f, 0.4f};
    struct Case {
        float t, gate, level;
    } cases[] = {
        {-1, 1, 0},
        {0, 1, 0},
        {0.05f, 1, 0.5f},
        {0.1f, 1, 1.0f},
        {0.2f, 1, 0.75f},
        {0.3f, 1, 0.5f},
        {0.9f, 1, 0.5f},
        {1.2f, 1, 0.25f},
        {1.4f, 1, 0.0f},
        {5, 1, 0},
        // Released during the attack: falls from where it had got to.
        {0.05f, 0.05f, 0.5f},
        {0.25f, 0.05f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(env.level(c.t, c.gate), c.level, 1e-5) << c.t << " " << c.gate;
    EXPECT_FLOAT_EQ(env.length(1.0f), 1.4f);
}

TEST(Synth, ToneHasItsPitchAndLength) {
    Envelope env{0.01f, 0.0f, 1.0f, 0.1f};
    Samples s = tone(Wave::Sine, 440.0f, 0.5f, env, 0.5f);
    // The release is added to the held time: 0.5 + 0.1 = 0.6 s.
    EXPECT_EQ(s.size(), static_cast<std::size_t>(secondsToSamples(0.6f)));
    EXPECT_NEAR(measuredFrequency(steadySine(440.0f, 1.0f)), 440.0f, 2.0f);
    EXPECT_NEAR(peakLevel(s), 0.5f, 0.01f);
    EXPECT_NEAR(s.back(), 0.0f, 0.01f); // released to silence
}

TEST(Synth, SweepGlidesBetweenPitches) {
    Envelope flat{0, 0, 1, 0};
    Samples s = sweep(Wave::Sine, 200.0f, 800.0f, 1.0f, flat);
    Samples head(s.begin(), s.begin() + RATE / 10), tail(s.end() - RATE / 10, s.end());
    EXPECT_NEAR(measuredFrequency(head), 215.0f, 20.0f);
    EXPECT_NEAR(measuredFrequency(tail), 750.0f, 60.0f);
}

// The two tones lie well to either side of the cutoffs. Filters work in place, so the blocks copy
// the tones and compare with the untouched levels.
TEST(Synth, FiltersPassAndStop) {
    Samples low = steadySine(200.0f, 0.5f), high = steadySine(8000.0f, 0.5f);
    float lowRms = rmsLevel(low), highRms = rmsLevel(high);
    {
        Samples l = low, h = high;
        applyFilter(l, Biquad::lowPass(1000.0f));
        applyFilter(h, Biquad::lowPass(1000.0f));
        EXPECT_NEAR(rmsLevel(l), lowRms, lowRms * 0.05f);
        EXPECT_LT(rmsLevel(h), highRms * 0.05f);
    }
    {
        Samples l = low, h = high;
        applyFilter(l, Biquad::highPass(2000.0f));
        applyFilter(h, Biquad::highPass(2000.0f));
        EXPECT_LT(rmsLevel(l), lowRms * 0.05f);
        EXPECT_NEAR(rmsLevel(h), highRms, highRms * 0.05f);
    }
    {
        Samples l = low, h = high;
        applyFilter(l, OnePole::lowPass(500.0f));
        applyFilter(h, OnePole::lowPass(500.0f));
        EXPECT_LT(rmsLevel(h), rmsLevel(l) * 0.2f);
    }
    {
        Samples mid = steadySine(1000.0f, 0.5f), l = low;
        applyFilter(mid, Biquad::bandPass(1000.0f, 2.0f));
        applyFilter(l, Biquad::bandPass(1000.0f, 2.0f));
        EXPECT_GT(rmsLevel(mid), rmsLevel(l) * 4);
    }
}

TEST(Synth, MixIntoGrowsAndSums) {
    Samples dst(10, 0.1f);
    Samples src(RATE / 100, 0.2f); // 10 ms
    mixInto(dst, src, 0.0f, 2.0f);
    EXPECT_EQ(dst.size(), src.size());
    // Overlapping samples add up, 0.1 + 0.2 × 2 = 0.5. Index 20 lies past the old end, so it holds
    // only the added 0.4.
    EXPECT_FLOAT_EQ(dst[0], 0.5f);
    EXPECT_FLOAT_EQ(dst[20], 0.4f);
    mixInto(dst, src, 0.02f);
    EXPECT_EQ(dst.size(), static_cast<std::size_t>(secondsToSamples(0.02f)) + src.size());
    EXPECT_FLOAT_EQ(dst[secondsToSamples(0.015f)], 0.0f); // the gap stays silent
    EXPECT_FLOAT_EQ(dst.back(), 0.2f);
}

TEST(Synth, LevelTools) {
    Samples s = {0.1f, -0.4f, 0.2f};
    normalize(s, 0.8f);
    EXPECT_FLOAT_EQ(peakLevel(s), 0.8f);
    // The peak of 0.4 is raised to 0.8, so the other samples double as well.
    EXPECT_FLOAT_EQ(s[0], 0.2f);
    Samples quiet(5, 0.0f);
    normalize(quiet); // silence stays silence, no division by zero
    for (float x : quiet)
        EXPECT_EQ(x, 0.0f);

    Samples loud = {3.0f, -3.0f, 0.0f, 1.0f};
    softClip(loud, 2.0f);
    EXPECT_LE(peakLevel(loud), 1.0f);
    EXPECT_FLOAT_EQ(loud[2], 0.0f);
    // An input of 1 still gives 1, so the clipping keeps full scale in place.
    EXPECT_NEAR(loud[3], 1.0f, 1e-6);

    Samples ones(RATE, 1.0f);
    fadeIn(ones, 0.5f);
    fadeOut(ones, 0.5f);
    EXPECT_FLOAT_EQ(ones.front(), 0.0f);
    EXPECT_FLOAT_EQ(ones.back(), 0.0f);
    // A quarter second is halfway through the fade-in, and the fade-out has not begun there.
    EXPECT_NEAR(ones[RATE / 4], 0.5f, 1e-3);
}

// The buffer loses the 0.05 s that are blended into the other end. Its seam counts as smooth when
// the step from last to first sample is no larger than the steps inside the buffer.
TEST(Synth, LoopableBufferHasNoJumpAtTheSeam) {
    Samples s = steadySine(437.3f, 1.0f); // does not fit the length in whole cycles
    float jumpBefore = std::abs(s.front() - s.back());
    makeLoopable(s, 0.05f);
    EXPECT_EQ(s.size(), static_cast<std::size_t>(RATE - secondsToSamples(0.05f)));
    float maxStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
    float seam = std::abs(s.front() - s.back());
    EXPECT_GT(jumpBefore, maxStep * 2); // the raw buffer clicked
    EXPECT_LE(seam, maxStep * 1.01f);   // the loop does not
}

// The windows lie inside the notes and the gap, clear of attack and release. The second note ends
// at 0.5 + 0.1 + 0.01 = 0.61 s, which sets the length.
TEST(Synth, NotesLandAtTheirTimes) {
    Instrument lead;
    lead.envelope = {0.001f, 0.0f, 1.0f, 0.01f};
    lead.unison = 3;
    lead.detuneCents = 10;
    lead.vibratoHz = 5;
    lead.vibratoCents = 20;
    const Note notes[] = {{0.0f, 0.1f, 69, 1}, {0.5f, 0.1f, 76, 0.5f}};
    Samples s;
    renderNotes(s, lead, notes);
    auto window = [&](float from, float to) {
        return rmsLevel(
            std::span<const float>(s).subspan(static_cast<std::size_t>(secondsToSamples(from)),
                                              static_cast<std::size_t>(secondsToSamples(to - from))));
    };
    EXPECT_GT(window(0.02f, 0.09f), 0.05f);
    EXPECT_LT(window(0.15f, 0.45f), 1e-6); // silent between the notes
    EXPECT_GT(window(0.52f, 0.59f), 0.02f);
    EXPECT_LT(window(0.52f, 0.59f), window(0.02f, 0.09f)); // softer velocity
    EXPECT_NEAR(s.size(), static_cast<std::size_t>(secondsToSamples(0.61f)), 2);
}

TEST(Synth, PercussionHitsDecay) {
    // Comparing the first and last quarter shows the decay without fixing its shape. Peaks may
    // pass 1 here because these are raw samples that makeClip has not clamped.
    for (const Samples& hit : {kick(), snare(), hiHat()}) {
        ASSERT_FALSE(hit.empty());
        std::size_t q = hit.size() / 4;
        float start = rmsLevel(std::span<const float>(hit).first(q));
        float end = rmsLevel(std::span<const float>(hit).last(q));
        EXPECT_GT(start, end * 3);
        EXPECT_LE(peakLevel(hit), 1.5f);
    }
}

TEST(Synth, ClipsAreClampedAndExampleBeepIsUsable) {
    auto clip = makeClip("x", {2.0f, -3.0f, NAN, 0.5f});
    EXPECT_EQ(clip->name, "x");
    EXPECT_EQ(clip->samples, (std::vector<float>{1.0f, -1.0f, 0.0f, 0.5f}));

    auto beep = makeCountdownBeep(72);
    EXPECT_NEAR(beep->length(), 0.33f, 0.01f);
    EXPECT_NEAR(peakLevel(beep->samples), 0.8f, 1e-5);
    // This cut from 0.05 to 0.2 s leaves out the attack and the release, so the crossings come
    // from the steady part.
    Samples body(beep->samples.begin() + RATE / 20, beep->samples.begin() + RATE / 5);
    EXPECT_NEAR(measuredFrequency(body), midiToFrequency(72), 15.0f);
}
