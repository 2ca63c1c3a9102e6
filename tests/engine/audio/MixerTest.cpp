/*
 * Feeds hand-built snapshots to the audio mixer and compares the samples it writes with values
 * worked out from the clip. A mixer carries playback positions and gains from one mix to the next,
 * so the order of calls within a test matters. The last two tests leave the mixer out and check
 * how snapshots pass from a writer to a reader, first on one thread and then on two.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace nc;

namespace {

// The voice only points at the vector's data, so the vector must outlive the mixes and keep its
// storage. The serial is fixed at 1; a test that wants the same source to start again changes it
// by hand.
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

// Values rise by 1/n, so a value shows which clip position was read: ramp(100)[50] is 0.5.
std::vector<float> ramp(int n) {
    std::vector<float> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        s[i] = static_cast<float>(i) / n;
    return s;
}

// Mono view of a stereo buffer (left channel), checking both channels agree.
std::vector<float> mixStereo(Mixer& mixer, const MixSnapshot& snap, int frames) {
    // The 99 fill lies outside the clamped output range, so a sample that mix() leaves unwritten
    // fails the test instead of passing for silence.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
    mixer.mix(snap, out.data(), frames, 2);
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], out[2 * i + 1]);
        mono[i] = out[2 * i];
    }
    return mono;
}

struct SumCase {
    float a, b, gainA, gainB, expected;
};
class MixerSum : public ::testing::TestWithParam<SumCase> {};

} // namespace

// Constant clips give one expected value for the whole buffer. Gains apply before the sum and the
// clamp comes last: 1 × 0.25 + 1 × 0.5 = 0.75, but 0.8 + 0.7 = 1.5 is held at 1.
TEST_P(MixerSum, SumsThenClamps) {
    const SumCase& c = GetParam();
    std::vector<float> a(256, c.a), b(256, c.b);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(a, 1, c.gainA, true);
    snap.voices[1] = voiceOf(b, 2, c.gainB, true);
    snap.count = 2;
    Mixer mixer;
    auto out = mixStereo(mixer, snap, 128);
    for (float s : out)
        ASSERT_NEAR(s, c.expected, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerSum,
                         ::testing::Values(SumCase{0.3f, 0.4f, 1, 1, 0.7f},         // plain sum
                                           SumCase{0.8f, 0.7f, 1, 1, 1.0f},         // clamped high
                                           SumCase{-0.9f, -0.5f, 1, 1, -1.0f},      // clamped low
                                           SumCase{0.8f, -0.3f, 1, 1, 0.5f},        // opposite signs cancel
                                           SumCase{1.0f, 1.0f, 0.25f, 0.5f, 0.75f}, // gains applied
                                           SumCase{0.5f, 0.5f, 0, 0, 0.0f}));       // muted

TEST(Mixer, EmptySnapshotIsSilence) {
    MixSnapshot snap;
    Mixer mixer;
    for (float s : mixStereo(mixer, snap, 64))
        EXPECT_EQ(s, 0.0f);
}

// The clip ends inside the buffer, so the remaining 156 of 256 frames must be zero. The voice
// stops counting as active although the snapshot still lists it.
TEST(Mixer, OneShotEndsAtClipEndAndDoesNotRestart) {
    std::vector<float> clip(100, 0.5f);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1);
    snap.count = 1;
    Mixer mixer;
    auto out = mixStereo(mixer, snap, 256);
    for (int i = 0; i < 100; ++i)
        ASSERT_FLOAT_EQ(out[i], 0.5f) << i;
    for (int i = 100; i < 256; ++i)
        ASSERT_FLOAT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(mixer.activeVoices(), 0);
    // The main thread still lists it for a moment: its tail must not play again.
    for (float s : mixStereo(mixer, snap, 64))
        ASSERT_FLOAT_EQ(s, 0.0f);
}

// Frame i reads sample i modulo 100, so frame 255 gives sample 255 - 200 = 55.
TEST(Mixer, LoopWrapsAround) {
    auto clip = ramp(100);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1, 1.0f, true);
    snap.count = 1;
    Mixer mixer;
    auto out = mixStereo(mixer, snap, 256);
    EXPECT_FLOAT_EQ(out[50], clip[50]);
    EXPECT_FLOAT_EQ(out[150], clip[50]);
    EXPECT_FLOAT_EQ(out[255], clip[55]);
    EXPECT_EQ(mixer.activeVoices(), 1);
}

// Pitch scales the step through the clip. At 2.0 the 100 frames use 200 of the 400 samples, so the
// clip does not run out.
TEST(Mixer, PitchStepsThroughTheClip) {
    auto clip = ramp(400);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1, 1.0f, false, 2.0f);
    snap.count = 1;
    Mixer mixer;
    auto out = mixStereo(mixer, snap, 100);
    for (int i = 0; i < 100; ++i)
        ASSERT_FLOAT_EQ(out[i], clip[2 * i]) << i;
    // Half speed interpolates between neighbours.
    snap.voices[0] = voiceOf(clip, 2, 1.0f, false, 0.5f);
    // A fresh mixer has no position to carry over. At half speed frame 1 sits at position 0.5,
    // midway between 0 and 0.0025.
    Mixer slow;
    out = mixStereo(slow, snap, 4);
    EXPECT_FLOAT_EQ(out[1], (clip[0] + clip[1]) / 2);
    EXPECT_FLOAT_EQ(out[2], clip[1]);
}

// The snapshot's position counts only when the mixer first meets a source and serial. From then on
// it advances its own: 10 + 64 frames = 74.
TEST(Mixer, KeepsItsOwnPositionAcrossBuffers) {
    auto clip = ramp(1000);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 7);
    snap.voices[0].position = 10; // where the main thread saw it start
    snap.count = 1;
    Mixer mixer;
    auto first = mixStereo(mixer, snap, 64);
    EXPECT_FLOAT_EQ(first[0], clip[10]);
    // The next buffer continues, whatever the snapshot's (stale) position says.
    auto second = mixStereo(mixer, snap, 64);
    EXPECT_FLOAT_EQ(second[0], clip[74]);
    // A new play() (new serial) starts again from the snapshot position.
    snap.voices[0].serial = 2;
    snap.voices[0].position = 0;
    auto third = mixStereo(mixer, snap, 64);
    EXPECT_FLOAT_EQ(third[0], clip[0]);
    // A stopped source (absent from the snapshot) is forgotten.
    snap.count = 0;
    mixStereo(mixer, snap, 64);
    EXPECT_EQ(mixer.activeVoices(), 0);
}

// A clip of ones makes the output equal the gain. From 0.2 to 0.6 over 100 frames is 0.004 per
// frame, applied from the first one: 0.204 at frame 0 and 0.2 + 50 × 0.004 = 0.4 at frame 49.
TEST(Mixer, VolumeChangesRampOverTheBuffer) {
    std::vector<float> clip(1000, 1.0f);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1, 0.2f, true);
    snap.count = 1;
    Mixer mixer;
    auto out = mixStereo(mixer, snap, 100);
    EXPECT_FLOAT_EQ(out[0], 0.2f); // a new sound starts at its level
    snap.voices[0].gain = 0.6f;
    out = mixStereo(mixer, snap, 100);
    EXPECT_NEAR(out[0], 0.204f, 1e-5);
    EXPECT_NEAR(out[49], 0.4f, 1e-5);
    EXPECT_NEAR(out[99], 0.6f, 1e-5);
    for (int i = 1; i < 100; ++i)
        ASSERT_GT(out[i], out[i - 1]);
}

TEST(Mixer, DeviceRateConvertsTheStep) {
    auto clip = ramp(400);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1);
    snap.count = 1;
    Mixer mixer(AudioClip::SAMPLE_RATE / 2); // half the device rate: two clip samples per frame
    auto out = mixStereo(mixer, snap, 10);
    EXPECT_FLOAT_EQ(out[3], clip[6]);
}

// Two full chunks and a rest of 17 frames would show gaps at chunk borders. The clip does not
// loop, so its 5000 samples must last for both mixes, the second of which continues the same voice
// with six channels.
TEST(Mixer, LongBuffersAndOddChannelCounts) {
    std::vector<float> clip(5000, 0.25f);
    MixSnapshot snap;
    snap.voices[0] = voiceOf(clip, 1);
    snap.count = 1;
    Mixer mixer;
    const int frames = Mixer::CHUNK_FRAMES * 2 + 17;
    std::vector<float> out(static_cast<std::size_t>(frames), 9.0f);
    mixer.mix(snap, out.data(), frames, 1);
    for (int i = 0; i < frames; ++i)
        ASSERT_FLOAT_EQ(out[i], 0.25f) << i;
    std::vector<float> six(6 * 10, 9.0f);
    mixer.mix(snap, six.data(), 10, 6);
    for (float s : six)
        ASSERT_FLOAT_EQ(s, 0.25f);
}

TEST(SnapshotExchange, ReaderSeesTheNewestPublished) {
    SnapshotExchange ex;
    EXPECT_EQ(ex.acquire().count, 0);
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

// A snapshot is whole if its voices carry its count as their id, so count is a stamp here, not a
// number of voices. The writer stamps the voices anew before publishing, since the slot may hold
// older data.
TEST(SnapshotExchange, ReaderNeverSeesAHalfWrittenSnapshot) {
    SnapshotExchange ex;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load()) {
            const MixSnapshot& s = ex.acquire();
            for (int i = 0; i < MixSnapshot::MAX_VOICES; ++i)
                if (s.voices[i].sourceId != static_cast<std::uint64_t>(s.count)) torn.fetch_add(1);
        }
    });
    for (int n = 1; n <= 20000; ++n) {
        MixSnapshot& w = ex.writeSlot();
        w.count = n;
        for (auto& v : w.voices)
            v.sourceId = static_cast<std::uint64_t>(n);
        ex.publish();
    }
    // The reader uses ex until it sees this flag, so the join has to come before ex goes out of
    // scope.
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}
