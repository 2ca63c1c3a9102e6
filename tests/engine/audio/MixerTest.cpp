/*
 * Feeds hand-made snapshots to a Mixer and checks the samples and voice clocks that come out, then
 * checks the exchange that hands snapshots between threads. A Mixer keeps state from one mix()
 * call to the next: its position in each voice, known by source id and serial, the fades and the
 * limiter's delay. Tests of continuation therefore reuse one mixer, and tests of a fresh start
 * make a new one. Expected levels are multiplied by the headroom and read later by the look-ahead,
 * while clocks count mixed frames without that delay.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace nc;

namespace {

// The voice only points at the samples, so the vector must outlive every mix that uses it,
// fade-outs included. The count is the vector's whole size, right for one channel; the stereo test
// corrects it.
MixVoice voiceOf(const std::vector<float>& samples, std::uint64_t id, float gain = 1.0f, bool loop = false,
                 float pitch = 1.0f) {
    MixVoice v;
    v.sourceId = id;
    v.serial = 1;
    v.samples = samples.data();
    v.sampleCount = static_cast<std::uint32_t>(samples.size());
    v.gain = gain;
    v.loop = loop;
    v.pitch = pitch;
    return v;
}

// Each sample tells its own index (i / n), so an output value shows which clip position was read.
std::vector<float> ramp(int n) {
    std::vector<float> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        s[i] = static_cast<float>(i) / n;
    return s;
}

// Mono view of a stereo buffer (left channel), checking both channels agree.
std::vector<float> mixStereo(Mixer& mixer, const MixSnapshot& snap, int frames) {
    // The 99 makes a frame that the mixer leaves unwritten stand out.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
    mixer.mix(snap, out.data(), frames, 2);
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], out[2 * i + 1]);
        mono[i] = out[2 * i];
    }
    return mono;
}

// The output frame where clip frame `i` of a voice that started with the
// buffer is heard, after the limiter's look-ahead.
constexpr int heardAt(int i) {
    return i + Mixer::LOOKAHEAD_FRAMES;
}
// Past the start fade and the look-ahead: the steady level.
constexpr int STEADY = Mixer::FADE_IN_FRAMES + Mixer::LOOKAHEAD_FRAMES;
constexpr float H = Mixer::HEADROOM;

double clockOf(const Mixer& mixer, std::uint64_t id, std::uint32_t serial = 1) {
    const VoiceClock* c = mixer.played().find(id, serial);
    // A position is not negative, so -1 makes a comparison fail when the voice has no clock.
    return c ? c->position : -1.0;
}

struct SumCase {
    float a, b, gainA, gainB, expected;
};
class MixerSum : public ::testing::TestWithParam<SumCase> {};

} // namespace

TEST_P(MixerSum, SumsUnderTheHeadroom) {
    const SumCase& c = GetParam();
    std::vector<float> a(256, c.a), b(256, c.b);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(a, 1, c.gainA, true);
    snap.voices[1] = voiceOf(b, 2, c.gainB, true);
    snap.count = 2;
    Mixer mixer;
    auto out = mixStereo(mixer, snap, 1024);
    for (int i = STEADY; i < 1024; ++i)
        ASSERT_NEAR(out[i], c.expected * H, 1e-5) << i;
}

// `expected` is the sum before the headroom; the third case is 1 × 0.25 + 1 × 0.5 = 0.75.
INSTANTIATE_TEST_SUITE_P(Cases, MixerSum,
                         ::testing::Values(SumCase{0.3f, 0.4f, 1, 1, 0.7f},         // plain sum
                                           SumCase{0.8f, -0.3f, 1, 1, 0.5f},        // opposite signs cancel
                                           SumCase{1.0f, 1.0f, 0.25f, 0.5f, 0.75f}, // gains applied
                                           SumCase{0.5f, 0.5f, 0, 0, 0.0f}));       // muted

TEST(Mixer, LoudSumsAreLimitedNeverClipped) {
    // Eight full-scale square waves at once: far beyond full scale summed.
    std::vector<std::vector<float>> clips;
    MixSnapshot snap;
    for (int v = 0; v < 8; ++v) {
        std::vector<float> sq(441);
        // Voice v flips its sign every 50 + 7v samples. In the first 50 all eight stand at -1, a
        // sum of -8 before the headroom.
        for (std::size_t i = 0; i < sq.size(); ++i)
            sq[i] = (i / (50 + 7 * v)) % 2 ? 1.0f : -1.0f;
        clips.push_back(sq);
    }
    for (int v = 0; v < 8; ++v)
        snap.voices[v] =
            voiceOf(clips[static_cast<std::size_t>(v)], static_cast<std::uint64_t>(v + 1), 1.0f, true);
    snap.count = 8;
    Mixer mixer;
    auto out = mixStereo(mixer, snap, 44100);
    float peak = 0;
    double energy = 0;
    for (float s : out) {
        peak = std::max(peak, std::abs(s));
        energy += static_cast<double>(s) * s;
    }
    // No tolerance: the ceiling bounds each sample. The mean level checked next catches a limiter
    // that keeps to it by turning everything down.
    EXPECT_LE(peak, Mixer::CEILING);
    EXPECT_GT(std::sqrt(energy / out.size()), 0.3) << "limited, not silenced";
    // Two steady loud voices settle at the ceiling, as a clamp would not.
    std::vector<float> a(256, 0.8f), b(256, 0.7f);
    snap.voices[0] = voiceOf(a, 20, 1, true);
    snap.voices[1] = voiceOf(b, 21, 1, true);
    snap.count = 2;
    // A new mixer, so the limiter does not start from the state the eight waves left.
    Mixer two;
    out = mixStereo(two, snap, 44100);
    EXPECT_NEAR(out.back(), Mixer::CEILING, 1e-3);
}

TEST(Mixer, EmptySnapshotIsSilence) {
    MixSnapshot snap;
    Mixer mixer;
    for (float s : mixStereo(mixer, snap, 64))
        EXPECT_EQ(s, 0.0f);
}

TEST(Mixer, SoundsFadeInAndOutWithoutAStep) {
    // A constant 0.5 would jump from and to silence without the fades.
    std::vector<float> clip(44100, 0.5f);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1, 1.0f, true);
    snap.count = 1;
    Mixer mixer;
    auto in = mixStereo(mixer, snap, 1024);
    snap.count = 0; // stopped
    // The same mixer goes on: with the voice gone from the snapshot it still needs the clip for
    // the fade-out.
    auto out = mixStereo(mixer, snap, 1024);
    auto largestStep = [](const std::vector<float>& s) {
        float step = 0;
        for (std::size_t i = 1; i < s.size(); ++i)
            step = std::max(step, std::abs(s[i] - s[i - 1]));
        return step;
    };
    EXPECT_EQ(in[heardAt(0) - 1], 0.0f);
    EXPECT_LT(in[heardAt(0)], 0.01f);
    EXPECT_NEAR(in[STEADY], 0.5f * H, 1e-5);
    // An even fade climbs 0.5 × H / FADE_IN_FRAMES per frame; half as much again is allowed, while
    // a hard start would step by the full 0.5 × H.
    EXPECT_LT(largestStep(in), 0.5f * H / Mixer::FADE_IN_FRAMES * 1.5f);
    EXPECT_LT(largestStep(out), 0.5f * H / Mixer::FADE_OUT_FRAMES * 1.5f);
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST(Mixer, OneShotEndsAtClipEndAndDoesNotRestart) {
    std::vector<float> clip(300, 0.5f);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1);
    snap.count = 1;
    Mixer mixer;
    auto out = mixStereo(mixer, snap, 512);
    // The last sample, 299, is still at full level: a clip that ends by itself is not faded out.
    EXPECT_NEAR(out[heardAt(299)], 0.5f * H, 1e-5);
    for (int i = heardAt(300); i < 512; ++i)
        ASSERT_FLOAT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(mixer.activeVoices(), 0);
    // The voice is no longer active, but its clock is kept and tells that it finished, and where.
    const VoiceClock* clock = mixer.played().find(1, 1);
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->finished);
    EXPECT_DOUBLE_EQ(clock->position, 300.0);
    // The main thread still lists it for a moment: its tail must not play again.
    for (float s : mixStereo(mixer, snap, 64))
        ASSERT_FLOAT_EQ(s, 0.0f);
}

TEST(Mixer, LoopWrapsAround) {
    auto clip = ramp(100);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1, 1.0f, true);
    snap.count = 1;
    Mixer mixer;
    auto out = mixStereo(mixer, snap, 512);
    // Frame 150 lies 50 samples into the second round; frame 355 lies 55 into the fourth.
    EXPECT_NEAR(out[heardAt(150)], clip[50] * H, 1e-6);
    EXPECT_NEAR(out[heardAt(355)], clip[55] * H, 1e-6);
    EXPECT_DOUBLE_EQ(clockOf(mixer, 1), 12.0); // 512 = 5 × 100 + 12
    EXPECT_EQ(mixer.activeVoices(), 1);
}

TEST(Mixer, PitchStepsThroughTheClip) {
    auto clip = ramp(4000);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1, 1.0f, false, 2.0f);
    snap.count = 1;
    Mixer mixer;
    auto out = mixStereo(mixer, snap, 1000);
    EXPECT_DOUBLE_EQ(clockOf(mixer, 1), 2000.0);
    // Stops at 900, not 1000, because heardAt(i) adds the look-ahead and has to stay inside the
    // buffer.
    for (int i = STEADY; i < 900; ++i)
        ASSERT_NEAR(out[heardAt(i)], clip[2 * i] * H, 1e-6) << i;
    // Half speed interpolates between neighbours.
    snap.voices[0] = voiceOf(clip, 2, 1.0f, false, 0.5f);
    Mixer slow;
    out = mixStereo(slow, snap, 1000);
    // 401 × 0.5 = 200.5, halfway between samples 200 and 201; 402 × 0.5 falls on 201.
    EXPECT_NEAR(out[heardAt(401)], (clip[200] + clip[201]) / 2 * H, 1e-6);
    EXPECT_NEAR(out[heardAt(402)], clip[201] * H, 1e-6);
    EXPECT_DOUBLE_EQ(clockOf(slow, 2), 500.0);
}

TEST(Mixer, KeepsItsOwnPositionAcrossBuffers) {
    auto clip = ramp(1000);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 7);
    snap.voices[0].position = 10; // where the main thread saw it start
    snap.count = 1;
    Mixer mixer;
    mixStereo(mixer, snap, 64);
    EXPECT_DOUBLE_EQ(clockOf(mixer, 7), 74.0);
    // The next buffer continues, whatever the snapshot's (stale) position says.
    mixStereo(mixer, snap, 64);
    EXPECT_DOUBLE_EQ(clockOf(mixer, 7), 138.0);
    // A new play() (new serial) starts again from the snapshot position.
    snap.voices[0].serial = 2;
    snap.voices[0].position = 0;
    mixStereo(mixer, snap, 64);
    EXPECT_DOUBLE_EQ(clockOf(mixer, 7, 2), 64.0);
    // The new serial replaces the old play, so the old clock can no longer be found.
    EXPECT_EQ(mixer.played().find(7, 1), nullptr);
    // A stopped source (absent from the snapshot) fades out and is forgotten.
    snap.count = 0;
    mixStereo(mixer, snap, 512);
    EXPECT_EQ(mixer.activeVoices(), 0);
    EXPECT_EQ(mixer.played().count, 0);
}

TEST(Mixer, VolumeChangesRampOverTheBuffer) {
    std::vector<float> clip(1000, 1.0f);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1, 0.2f, true);
    snap.count = 1;
    Mixer mixer;
    auto out = mixStereo(mixer, snap, 512);
    EXPECT_NEAR(out[STEADY], 0.2f * H, 1e-6); // a new sound comes in at its level
    snap.voices[0].gain = 0.6f;
    out = mixStereo(mixer, snap, 512);
    // The look-ahead still holds the end of the buffer before, so the old gain is heard until
    // heardAt(0).
    EXPECT_NEAR(out[heardAt(0) - 1], 0.2f * H, 1e-6);
    // The gain rises by 0.4 / 512 per frame. Frame 255 has taken 256 steps, half the way, which
    // gives 0.4.
    EXPECT_NEAR(out[heardAt(255)], (0.2f + 0.4f * 256 / 512) * H, 1e-5);
    for (int i = heardAt(1); i < 512; ++i)
        ASSERT_GT(out[i], out[i - 1]);
}

TEST(Mixer, DeviceRateConvertsTheStep) {
    auto clip = ramp(400);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1);
    snap.count = 1;
    Mixer mixer(AudioClip::SAMPLE_RATE / 2); // half the device rate: two clip samples per frame
    mixStereo(mixer, snap, 10);
    // The pitch is 1, so the step of 2 comes from the rates alone: 10 frames × 2 = 20.
    EXPECT_DOUBLE_EQ(clockOf(mixer, 1), 20.0);
}

TEST(Mixer, StereoClipsKeepTheirSides) {
    std::vector<float> clip(2000);
    for (std::size_t i = 0; i < clip.size(); i += 2) {
        clip[i] = 0.4f;      // left
        clip[i + 1] = -0.2f; // right
    }
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1, 1.0f, true);
    // Counted per channel: 2000 interleaved floats are 1000 frames. The 2000 set by voiceOf would
    // reach past the end of the clip.
    snap.voices[0].sampleCount = 1000;
    snap.voices[0].channels = 2;
    snap.count = 1;
    Mixer mixer;
    std::vector<float> out(2 * 512);
    mixer.mix(snap, out.data(), 512, 2);
    EXPECT_NEAR(out[2 * STEADY], 0.4f * H, 1e-6);
    EXPECT_NEAR(out[2 * STEADY + 1], -0.2f * H, 1e-6);
    // A mono device hears both sides.
    Mixer mono;
    std::vector<float> one(512);
    mono.mix(snap, one.data(), 512, 1);
    // The two sides are averaged: (0.4 - 0.2) / 2 = 0.1.
    EXPECT_NEAR(one[STEADY], 0.1f * H, 1e-6);
}

TEST(Mixer, LongBuffersAndOddChannelCounts) {
    std::vector<float> clip(50000, 0.25f);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1);
    snap.count = 1;
    Mixer mixer;
    // Two full chunks and a rest of 17, so the mix crosses chunk borders and ends inside a chunk.
    const int frames = Mixer::CHUNK_FRAMES * 2 + 17;
    std::vector<float> out(static_cast<std::size_t>(frames), 9.0f);
    mixer.mix(snap, out.data(), frames, 1);
    for (int i = STEADY; i < frames; ++i)
        ASSERT_NEAR(out[i], 0.25f * H, 1e-6) << i;
    EXPECT_DOUBLE_EQ(clockOf(mixer, 1), frames);
    // Six channels: left and right carry the sound, the others are silent.
    std::vector<float> six(6 * 10, 9.0f);
    // The same mixer continues the voice, already past its fade, so the full level holds from the
    // first frame.
    mixer.mix(snap, six.data(), 10, 6);
    for (int f = 0; f < 10; ++f)
        for (int c = 0; c < 6; ++c)
            ASSERT_NEAR(six[6 * f + c], c < 2 ? 0.25f * H : 0.0f, 1e-6) << f << " " << c;
}

TEST(SnapshotExchange, ReaderSeesTheNewestPublished) {
    SnapshotExchange ex;
    EXPECT_EQ(ex.acquire().count, 0);
    // Three snapshots are published before one is read; the reader gets the third and the first
    // two are dropped.
    for (int n = 1; n <= 3; ++n) {
        ex.writeSlot().count = n;
        ex.publish();
    }
    EXPECT_EQ(ex.acquire().count, 3);
    EXPECT_EQ(ex.acquire().count, 3); // nothing newer: same one again
    ex.writeSlot().count = 4;
    EXPECT_EQ(ex.acquire().count, 3); // unpublished writes are not seen
    ex.publish();
    EXPECT_EQ(ex.acquire().count, 4);
}

TEST(SnapshotExchange, ReaderNeverSeesAHalfWrittenSnapshot) {
    SnapshotExchange ex;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            // The snapshot must stay unchanged until the next acquire(), although the writer goes
            // on publishing during the loop.
            const MixSnapshot& s = ex.acquire();
            for (int i = 0; i < MixSnapshot::MAX_VOICES; ++i)
                if (s.voices[i].sourceId != static_cast<std::uint64_t>(s.count)) torn.fetch_add(1);
        }
    });
    // `count` and all source ids carry the same n, so a slot read while half written shows two
    // different numbers.
    for (int n = 1; n <= 20000; ++n) {
        MixSnapshot& w = ex.writeSlot();
        w.count = n;
        for (auto& v : w.voices)
            v.sourceId = static_cast<std::uint64_t>(n);
        ex.publish();
    }
    // The flag must be set before the join, or the reader would loop for ever; the tally is final
    // only after it.
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}
