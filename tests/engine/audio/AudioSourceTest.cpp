/*
 * Checks how a playing sound moves through its clip, first on a single AudioSource driven by
 * advance(), then inside an Engine where an AudioSystem runs with the frames. There a frame hands
 * the playing sources to the backend as a snapshot, and a source's time follows what the backend
 * reports as played, so a sound runs one frame behind the frame count. The backends vary:
 * headless, recording, stalled and silent. The time scale and SDL_AUDIODRIVER reach beyond one
 * test, so the tests that change them put them back.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace nc;

namespace {

// One sample per frame, all of the same value, so the output stays clearly above silence for as
// long as the clip plays and its length can be counted.
std::shared_ptr<AudioClip> clipOfSeconds(float seconds, float value = 0.5f) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "test";
    clip->samples.assign(static_cast<std::size_t>(seconds * AudioClip::SAMPLE_RATE), value);
    return clip;
}

struct AdvanceCase {
    const char* what;
    float clipSeconds;
    bool loop;
    float pitch;
    float advanceSeconds;
    bool playingAfter;
    float timeAfter;
};

class AudioSourceAdvance : public ::testing::TestWithParam<AdvanceCase> {};

} // namespace

TEST_P(AudioSourceAdvance, PositionAndState) {
    const AdvanceCase& c = GetParam();
    AudioSource src;
    src.clip = clipOfSeconds(c.clipSeconds);
    src.loop = c.loop;
    src.pitch = c.pitch;
    src.play();
    src.advance(c.advanceSeconds);
    EXPECT_EQ(src.isPlaying(), c.playingAfter) << c.what;
    EXPECT_NEAR(src.time(), c.timeAfter, 1e-4) << c.what;
}

// Clip time is the advance times the pitch: 0.3 s at pitch 2 gives 0.6 s, and 0.5 s already ends a
// clip of 1 s. A loop keeps the remainder, so 1.7 s in a 0.5 s clip is 3 rounds plus 0.2 s.
// Pitches of 0 and below stand still but count as playing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioSourceAdvance,
    ::testing::Values(AdvanceCase{"midway", 1.0f, false, 1.0f, 0.4f, true, 0.4f},
                      AdvanceCase{"reaches the end and stops", 1.0f, false, 1.0f, 1.0f, false, 0.0f},
                      AdvanceCase{"past the end", 1.0f, false, 1.0f, 3.0f, false, 0.0f},
                      AdvanceCase{"loop wraps", 1.0f, true, 1.0f, 1.25f, true, 0.25f},
                      AdvanceCase{"loop wraps several times", 0.5f, true, 1.0f, 1.7f, true, 0.2f},
                      AdvanceCase{"pitch 2 runs twice as fast", 1.0f, false, 2.0f, 0.3f, true, 0.6f},
                      AdvanceCase{"pitch 2 ends early", 1.0f, false, 2.0f, 0.5f, false, 0.0f},
                      AdvanceCase{"pitch 0 holds still", 1.0f, false, 0.0f, 5.0f, true, 0.0f},
                      AdvanceCase{"negative pitch holds still", 1.0f, false, -1.0f, 5.0f, true, 0.0f}));

TEST(AudioSource, PlayRestartsFromZeroAndStopRewinds) {
    AudioSource src;
    src.clip = clipOfSeconds(2.0f);
    src.play();
    src.advance(0.5f);
    // isPlaying() and time() cannot tell a restart from a first play; the serial changes with
    // play() and lets the mixer see a new start.
    std::uint32_t serial = src.playSerial();
    src.play();
    EXPECT_TRUE(src.isPlaying());
    EXPECT_FLOAT_EQ(src.time(), 0.0f);
    EXPECT_NE(src.playSerial(), serial);
    src.advance(0.5f);
    src.stop();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_FLOAT_EQ(src.time(), 0.0f);
}

TEST(AudioSource, PauseKeepsPositionAndUnPauseContinues) {
    AudioSource src;
    src.clip = clipOfSeconds(2.0f);
    src.play();
    src.advance(0.5f);
    src.pause();
    // Time passing during the pause must not count: 0.5 + 0.25 gives 0.75 at the end, not 1.25.
    src.advance(0.5f);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_NEAR(src.time(), 0.5f, 1e-5);
    src.unPause();
    src.advance(0.25f);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_NEAR(src.time(), 0.75f, 1e-5);
}

TEST(AudioSource, WithoutClipNothingPlays) {
    AudioSource src;
    src.play();
    EXPECT_FALSE(src.isPlaying());
    src.clip = std::make_shared<AudioClip>(); // empty
    src.play();
    EXPECT_FALSE(src.isPlaying());
    // The clip taken away while playing: the source stops instead of reading nothing.
    src.clip = clipOfSeconds(1.0f);
    src.play();
    src.clip.reset();
    src.advance(0.1f);
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSystem, AdvancesSourcesOfBothScenesInRealTime) {
    Engine engine;
    installAudio(engine, true);
    GameObject* inRace = GameObject::create("music");
    auto* a = inRace->addComponent<AudioSource>();
    a->clip = clipOfSeconds(10.0f);
    a->play();
    GameObject* kept = GameObject::create("menuMusic");
    // Keeps this object apart from the scene that a load replaces, so the system must find sources
    // in both places.
    GameObject::dontDestroyOnLoad(kept);
    auto* b = kept->addComponent<AudioSource>();
    b->clip = clipOfSeconds(10.0f);
    b->play();

    // A paused game (time scale 0) still hears its sounds run on.
    Time::setTimeScale(0.0f);
    for (int i = 0; i < 30; ++i)
        engine.runFrame(1.0f / 60.0f);
    // What the mixer has played: the voices of a frame play during the next
    // one, so 29 frames' worth.
    EXPECT_NEAR(a->time(), 29.0f / 60.0f, 1e-4);
    EXPECT_NEAR(b->time(), 29.0f / 60.0f, 1e-4);
    // The scale is static and would otherwise stay 0 for later tests.
    Time::setTimeScale(1.0f);
}

namespace {
OfflineAudioBackend& installRecording(Engine& engine) {
    auto backend = std::make_unique<OfflineAudioBackend>(true);
    // Taken before the move: the unique_ptr changes hands but the backend stays at its address.
    // The system owns it and the engine owns the system, so the reference must not outlive the
    // engine.
    OfflineAudioBackend& recording = *backend;
    AudioSystem* system = engine.setService(std::make_unique<AudioSystem>(std::move(backend)));
    engine.addSystem(system, 1000);
    return recording;
}

// Frames of the left channel louder than `level`.
int framesAbove(const std::vector<float>& stereo, float level) {
    int n = 0;
    for (std::size_t i = 0; i < stereo.size(); i += 2)
        n += std::abs(stereo[i]) > level ? 1 : 0;
    return n;
}
} // namespace

TEST(AudioSystem, ALongFrameNeitherCutsNorMovesASound) {
    Engine engine;
    OfflineAudioBackend& recording = installRecording(engine);
    GameObject* go = GameObject::create("go");
    auto* beep = go->addComponent<AudioSource>();
    beep->clip = clipOfSeconds(0.48f, 0.5f);
    engine.runFrame(1.0f / 60.0f);
    beep->play();
    // A frame far longer than a frame (a scene being built).
    engine.runFrame(1.0f);
    // Had the source moved by the frame's 1 s, its 0.48 s would be over already.
    EXPECT_TRUE(beep->isPlaying());
    EXPECT_FLOAT_EQ(beep->time(), 0.0f) << "nothing of it has been heard yet";
    // 40 frames are 0.67 s, enough for the whole 0.48 s.
    for (int i = 0; i < 40; ++i)
        engine.runFrame(1.0f / 60.0f);
    EXPECT_FALSE(beep->isPlaying());
    // Heard whole: every sample of the clip reached the output.
    EXPECT_NEAR(framesAbove(recording.output(), 0.01f), 0.48f * AudioClip::SAMPLE_RATE,
                2 * Mixer::FADE_IN_FRAMES);
}

TEST(AudioSystem, ADeviceThatStopsPlayingDoesNotHoldTheSoundsStill) {
    // A device whose clock never moves (a suspended one): the sounds still
    // end, on the frame clock, instead of waiting for it for ever.
    struct StalledBackend : AudioBackend {
        // Stays empty: the backend offers a clock, but no voice appears in it.
        PlayedVoices clocks;
        void submit(const MixSnapshot&, const std::shared_ptr<AudioClip>*) override {}
        bool silent() const override { return false; }
        const char* name() const override { return "stalled"; }
        const PlayedVoices* played() override { return &clocks; }
    };
    Engine engine;
    AudioSystem* system =
        engine.setService(std::make_unique<AudioSystem>(std::make_unique<StalledBackend>()));
    engine.addSystem(system, 1000);
    auto* s = GameObject::create("s")->addComponent<AudioSource>();
    s->clip = clipOfSeconds(0.5f);
    s->play();
    // After 0.2 s the source still waits at 0. The 60 frames that follow bring the total to 1.2 s,
    // room for the end of the wait and then the 0.5 s clip on the frame clock.
    for (int i = 0; i < 12; ++i)
        engine.runFrame(1.0f / 60.0f);
    EXPECT_TRUE(s->isPlaying()) << "a moment's wait for the device";
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    for (int i = 0; i < 60; ++i)
        engine.runFrame(1.0f / 60.0f);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSystem, ASoundPlaysToItsEndWhateverTheFrameRate) {
    // Uneven frames, one of them long: the source's clock is the mixer's, so
    // it ends when its last sample has been played, not earlier.
    Engine engine;
    OfflineAudioBackend& recording = installRecording(engine);
    auto* s = GameObject::create("s")->addComponent<AudioSource>();
    s->clip = clipOfSeconds(1.0f, 0.5f);
    s->play();
    const float frames[] = {0.3f, 0.01f, 0.05f, 0.2f, 0.33f, 0.02f, 0.1f, 0.25f};
    double played = 0;
    for (float dt : frames) {
        engine.runFrame(dt);
        played += dt;
    }
    // 1.26 s have run; the first frame only handed the sound over.
    EXPECT_TRUE(s->isPlaying());
    // 1.26 - 0.3 leaves 0.96 s heard, so the 1 s clip has 0.04 s to go, and the 0.1 s frame below
    // ends it.
    EXPECT_NEAR(s->time(), played - 0.3, 1e-3);
    engine.runFrame(0.1f);
    EXPECT_FALSE(s->isPlaying());
    // The tolerance covers the fade-in, whose first samples lie under the 0.01 threshold.
    EXPECT_NEAR(framesAbove(recording.output(), 0.01f), AudioClip::SAMPLE_RATE, 2 * Mixer::FADE_IN_FRAMES);
}

TEST(AudioSystem, SnapshotCarriesPlayingSourcesFromTheirStart) {
    Engine engine;
    AudioSystem& audio = installAudio(engine, true);
    audio.setMasterVolume(0.5f);
    GameObject* go = GameObject::create("engineHum");
    auto* src = go->addComponent<AudioSource>();
    src->clip = clipOfSeconds(1.0f);
    src->volume = 0.8f;
    src->pitch = 1.5f;
    src->loop = true;
    // Has a clip but is not played, so it must stay out of the snapshot and the count below is 1.
    auto* quiet = go->addComponent<AudioSource>();
    quiet->clip = clipOfSeconds(1.0f);

    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(audio.lastSnapshot().count, 0); // nothing plays yet

    src->play();
    engine.runFrame(1.0f / 60.0f);
    ASSERT_EQ(audio.lastSnapshot().count, 1);
    const MixVoice& v = audio.lastSnapshot().voices[0];
    EXPECT_EQ(v.sourceId, src->id());
    EXPECT_DOUBLE_EQ(v.position, 0.0); // heard from its first sample
    // Source volume times master volume: 0.8 × 0.5 = 0.4.
    EXPECT_FLOAT_EQ(v.gain, 0.4f);
    EXPECT_FLOAT_EQ(v.pitch, 1.5f);
    EXPECT_TRUE(v.loop);
    EXPECT_EQ(v.sampleCount, src->clip->samples.size());

    // Deactivating the object stops its sounds.
    go->setActive(false);
    engine.runFrame(1.0f / 60.0f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(audio.lastSnapshot().count, 0);
}

TEST(AudioSystem, MasterVolumeIsClampedAndReachableStatically) {
    // Must stand before the Engine is made: the static calls have to work with no engine, giving
    // volume 1 and accepting a new value without a crash.
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 1.0f); // no engine: harmless defaults
    Audio::setMasterVolume(0.3f);
    Engine engine;
    installAudio(engine, true);
    Audio::setMasterVolume(0.3f);
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 0.3f);
    // Values outside 0 to 1 are pulled to the nearer end: 7 becomes 1 and -1 becomes 0.
    Audio::setMasterVolume(7.0f);
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 1.0f);
    Audio::setMasterVolume(-1.0f);
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 0.0f);
    EXPECT_TRUE(Audio::silent());
}

namespace {
struct SilentCase {
    const char* what;
    bool headless;
    const char* driver; // SDL_AUDIODRIVER, or null to leave it
};
class SilentBackend : public ::testing::TestWithParam<SilentCase> {};
} // namespace

TEST_P(SilentBackend, OneLogLineAndTheGameGoesOn) {
    const SilentCase& c = GetParam();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // A copy, because setenv may invalidate the pointer from getenv; afterwards `old` serves only
    // to tell a variable that was set from one that was not.
    std::string saved = old ? old : "";
    if (c.driver) setenv("SDL_AUDIODRIVER", c.driver, 1);
    {
        // Declared before the engine, so it also captures what is logged while the audio is
        // installed.
        LogCapture log;
        Engine engine;
        AudioSystem& audio = installAudio(engine, c.headless);
        EXPECT_TRUE(audio.backend().silent()) << c.what;
        GameObject* go = GameObject::create("beep");
        auto* src = go->addComponent<AudioSource>();
        src->clip = clipOfSeconds(0.1f);
        src->play();
        for (int i = 0; i < 12; ++i)
            engine.runFrame(1.0f / 60.0f);
        EXPECT_FALSE(src->isPlaying()) << c.what; // the clip ran out as it would with sound
        // Exactly one line: the silence is reported, but not again on each frame.
        EXPECT_EQ(log.count("Audio:"), 1) << c.what;
    }
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// Silence is reached in three ways: headless, through SDL's dummy driver, which opens but plays
// nothing, and through a driver name SDL does not know.
INSTANTIATE_TEST_SUITE_P(Cases, SilentBackend,
                         ::testing::Values(SilentCase{"headless", true, nullptr},
                                           SilentCase{"dummy driver", false, "dummy"},
                                           SilentCase{"no such driver", false, "no-such-driver"}));
