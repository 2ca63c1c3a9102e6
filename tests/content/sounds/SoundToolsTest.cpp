#include "content/sounds/SoundTools.h"
#include "content/sounds/SoundAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

using namespace nc;
using namespace nc::content::soundtools;

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

// Energy left under `hz` after a steep low-pass.
float energyBelow(synth::Samples s, float hz) {
    for (int stage = 0; stage < 4; ++stage)
        synth::applyFilter(s, synth::Biquad::lowPass(hz));
    const float rms = synth::rmsLevel(s);
    return rms * rms;
}

Voice steadyVoice(Shape shape) {
    Voice v;
    v.shape = shape;
    v.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    v.gain = 1.0f;
    return v;
}

} // namespace

TEST(SoundTools, MixWrappedCarriesOnFromTheStart) {
    Samples loop(4, 0.0f);
    const float src[] = {1, 2, 3, 4, 5, 6};
    mixWrapped(loop, src, 2, 0.5f);
    // 1 2 land on 2 3; 3 4 wrap to 0 1; 5 6 wrap once more onto 2 3.
    EXPECT_EQ(loop, (Samples{1.5f, 2.0f, 3.0f, 4.0f}));
    mixWrapped(loop, src, 9); // start past the end counts around the loop
    EXPECT_EQ(loop, (Samples{1.5f + 4, 2.0f + 1 + 5, 3.0f + 2 + 6, 4.0f + 3}));
    Samples empty;
    mixWrapped(empty, src, 0); // nothing to mix into: no crash
    EXPECT_TRUE(empty.empty());
}

TEST(SoundTools, FilterLoopKeepsAPeriodicSignalPeriodic) {
    // 49 whole cycles of a 490 Hz square.
    const std::size_t period = 90, n = 49 * period;
    Samples loop(n);
    for (std::size_t i = 0; i < n; ++i)
        loop[i] = i % period < period / 2 ? 0.8f : -0.8f;
    Samples plain = loop;
    filterLoop(loop, synth::Biquad::lowPass(800.0f, 2.0f));
    synth::applyFilter(plain, synth::Biquad::lowPass(800.0f, 2.0f));
    // Filtered from rest, the first period differs from the next ones (the
    // filter rings up), so the loop's end does not flow into its start.
    float plainWorst = 0, loopWorst = 0;
    for (std::size_t i = 0; i < period; ++i) {
        plainWorst = std::max(plainWorst, std::abs(plain[i] - plain[i + period]));
        loopWorst = std::max(loopWorst, std::abs(loop[i] - loop[i + period]));
    }
    EXPECT_GT(plainWorst, 0.1f);
    // Warmed on the tail, the loop reads as if it had always been playing.
    EXPECT_LT(loopWorst, 1e-3f);
    EXPECT_LE(nc::soundtest::wrapStep(loop), nc::soundtest::largestStep(loop));
}

TEST(SoundTools, SawAndPulseAliasFarLessThanNaiveWaves) {
    // At 2.6 kHz the harmonics past 22 kHz of a naive saw fold down below the
    // fundamental; the band-limited one leaves almost nothing there.
    const float midi = 100;
    synth::Instrument naive;
    naive.wave = synth::Wave::Saw;
    naive.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    naive.gain = 1.0f;
    const float naiveAlias = energyBelow(synth::renderNote(naive, synth::Note{0, 0.5f, midi, 1}), 1500.0f);
    const float sawAlias = energyBelow(renderVoice(steadyVoice(Shape::Saw), midi, 0.5f), 1500.0f);
    EXPECT_LT(sawAlias, naiveAlias * 0.1f);

    Voice pulse = steadyVoice(Shape::Pulse);
    pulse.pulseWidth = 0.3f;
    const Samples p = renderVoice(pulse, midi, 0.5f);
    EXPECT_LT(energyBelow(p, 1500.0f), naiveAlias * 0.1f); // also shows it carries no DC
    EXPECT_NEAR(nc::soundtest::zeroCrossingPitch(p), synth::midiToFrequency(midi), 30.0f);
}

TEST(SoundTools, VoiceFollowsItsEnvelopeAndPitch) {
    Voice v = steadyVoice(Shape::Triangle);
    v.envelope = {0.01f, 0.0f, 1.0f, 0.05f};
    v.gain = 0.5f;
    v.unison = 3;
    v.detuneCents = 6.0f;
    const Samples s = renderVoice(v, 69, 0.2f);
    EXPECT_EQ(s.size(), static_cast<std::size_t>(synth::secondsToSamples(0.25f)));
    EXPECT_FLOAT_EQ(s.front(), 0.0f);
    EXPECT_LT(std::abs(s.back()), 0.01f);
    EXPECT_LE(synth::peakLevel(s), 0.5f * std::sqrt(3.0f));
    const std::span<const float> held(s.data() + synth::secondsToSamples(0.02f),
                                      synth::secondsToSamples(0.15f));
    EXPECT_NEAR(nc::soundtest::zeroCrossingPitch(held), 440.0f, 5.0f);
    // The copies add up rather than cancel (evenly spread phases would leave
    // only every third harmonic of three copies).
    EXPECT_GT(synth::rmsLevel(held), 0.3f);
}

TEST(SoundTools, NoteCacheRendersEachNoteOnce) {
    NoteCache cache(steadyVoice(Shape::Sine));
    const Samples& a = cache.note(60, 0.1f);
    const Samples& b = cache.note(60, 0.1f);
    const Samples& c = cache.note(62, 0.1f);
    const Samples& d = cache.note(60, 0.2f);
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &c);
    EXPECT_NE(&a, &d);
    EXPECT_EQ(d.size(), 2 * a.size());
}

TEST(SoundTools, SequencerPlacesByBeatsAndWraps) {
    LoopSequencer seq(120.0f, 2); // 8 beats of 0.5 s
    EXPECT_EQ(seq.samples().size(), static_cast<std::size_t>(4 * 44100));
    EXPECT_EQ(seq.sampleAt(1.0f), static_cast<std::size_t>(22050));
    const Samples click(100, 1.0f);
    seq.hit(click, 7.999f); // runs past the end of the loop
    Samples& s = seq.samples();
    const std::size_t at = seq.sampleAt(7.999f), toEnd = s.size() - at;
    EXPECT_EQ(std::accumulate(s.begin(), s.end(), 0.0f), 100.0f);
    EXPECT_EQ(s[at], 1.0f);
    EXPECT_EQ(s[100 - toEnd - 1], 1.0f);
    EXPECT_EQ(s[100 - toEnd], 0.0f);
}

TEST(SoundTools, SaturateIsBoundedAndKeepsFullScale) {
    Samples s = {-4.0f, -1.0f, -0.5f, 0.0f, 0.001f, 0.5f, 1.0f, 4.0f};
    saturate(s, 1.5f);
    EXPECT_FLOAT_EQ(s[1], -1.0f);
    EXPECT_FLOAT_EQ(s[6], 1.0f);
    EXPECT_FLOAT_EQ(s[3], 0.0f);
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    EXPECT_GE(s.front(), -1.0f);
    EXPECT_LE(s.back(), 1.0f);
    // Quiet samples are raised, loud ones pressed: like tanh.
    EXPECT_GT(s[5], 0.5f);
    EXPECT_NEAR(s[5], std::tanh(0.75f) / std::tanh(1.5f), 0.02f);
}

TEST(SoundTools, RemoveDcCentresAndLeavesShape) {
    Samples s = {1.0f, 2.0f, 3.0f};
    removeDc(s);
    EXPECT_EQ(s, (Samples{-1.0f, 0.0f, 1.0f}));
    Samples empty;
    removeDc(empty);
    EXPECT_TRUE(empty.empty());
}
