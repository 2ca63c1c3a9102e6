/*
 * Checks the game's generated sounds by measuring their samples. One table drives the tests that
 * hold for all the clips: length, level, harshness, clean ends, sharing, repeatable building and a
 * WAV round trip. The tests after them look at what is particular to one sound, such as the rising
 * countdown beeps, the steady engine or the beat of the race music. The clips are shared objects,
 * so a test that filters samples works on a copy.
 */
#include "content/sounds/GameSounds.h"
#include "content/sounds/SoundAnalysis.h"
#include "content/sounds/SoundBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace nc;
using namespace nc::content;
using namespace nc::soundtest;

namespace {

constexpr float RATE = AudioClip::SAMPLE_RATE;

// One row of the table. `get` hands out the shared clip and `build` renders its samples afresh, so
// the two can be compared. The length limits are inclusive, and `loops` chooses how the ends of
// the clip are judged.
struct ClipCase {
    const char* name;
    std::shared_ptr<AudioClip> (*get)();
    synth::Samples (*build)();
    float minSeconds, maxSeconds;
    bool loops;
};

// The name is checked against the clip's own name and also becomes the test's name and the WAV
// file's name.
const ClipCase CLIPS[] = {
    {"engineHum", engineHum, sounds::buildEngineHum, 2.0f, 5.0f, true},
    {"brakeSqueal", brakeSqueal, sounds::buildBrakeSqueal, 0.58f, 0.62f, false},
    {"countdownBeeps", countdownBeeps, sounds::buildCountdownBeeps, 7.0f, 7.5f, false},
    {"pickupChime", pickupChime, sounds::buildPickupChime, 0.33f, 0.37f, false},
    {"raceMusic", raceMusic, sounds::buildRaceMusic, 8.0f, 16.0f, true},
    {"menuMusic", menuMusic, sounds::buildMenuMusic, 8.0f, 16.0f, true},
};

// A view of the clip between two times in seconds, valid only while the clip lives. The end is cut
// to the clip's length but the start is not, so `from` must lie inside the clip and before `to`.
// At 44100 samples a second, 0.15 to 0.3 gives samples 6615 up to 13230.
std::span<const float> slice(const AudioClip& clip, float from, float to) {
    auto a = static_cast<std::size_t>(from * RATE), b = static_cast<std::size_t>(to * RATE);
    b = std::min(b, clip.samples.size());
    return std::span<const float>(clip.samples).subspan(a, b - a);
}

class EveryClip : public ::testing::TestWithParam<ClipCase> {};

} // namespace

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// so the table's names have to stay that way.
INSTANTIATE_TEST_SUITE_P(GameSounds, EveryClip, ::testing::ValuesIn(CLIPS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(EveryClip, HasItsIntendedLengthAndName) {
    const auto clip = GetParam().get();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, GetParam().name);
    EXPECT_GE(clip->length(), GetParam().minSeconds);
    EXPECT_LE(clip->length(), GetParam().maxSeconds);
}

TEST_P(EveryClip, IsAudibleAndNeverClips) {
    const auto clip = GetParam().get();
    ASSERT_FALSE(clip->samples.empty());
    // Checked first because a NaN compares false with everything, and a level found by comparing
    // could pass over it.
    EXPECT_TRUE(
        std::all_of(clip->samples.begin(), clip->samples.end(), [](float s) { return std::isfinite(s); }));
    const float peak = synth::peakLevel(clip->samples);
    EXPECT_LE(peak, 0.9f);
    EXPECT_GE(peak, 0.5f) << "too quiet to be heard over the rest of the mix";
    // The peak alone would accept a single spike in silence; the RMS asks for sound through the
    // clip.
    EXPECT_GT(synth::rmsLevel(clip->samples), 0.02f);
}

TEST_P(EveryClip, IsWarmNotHarsh) {
    // Little energy in the top octaves, where naive oscillators and raw noise
    // turn into fizz.
    const auto clip = GetParam().get();
    // Energy goes with the square of the level, so a share of 0.01 means that the part above 8 kHz
    // has a tenth of the clip's RMS.
    EXPECT_LT(energyAbove(clip->samples, 8000.0f), 0.01f);
}

TEST_P(EveryClip, StartsAndEndsWithoutAClick) {
    const auto clip = GetParam().get();
    const auto& s = clip->samples;
    if (GetParam().loops) {
        // Heard as a loop, the step from the last sample to the first has to
        // look like the steps on either side of it.
        const std::size_t n = 64;
        // The two ends set the scale for the seam, since a step that is normal in a loud passage
        // would be a click in a quiet one.
        float local = std::max(largestStep(std::span<const float>(s).first(n)),
                               largestStep(std::span<const float>(s).last(n)));
        // The small constant keeps the limit above zero when both ends are almost flat. With a
        // local step of 0.02 the seam may be up to 0.0301.
        EXPECT_LE(wrapStep(s), local * 1.5f + 1e-4f);
        // The seam must also be no larger than the step which 99.9 percent of the clip's steps
        // stay within.
        EXPECT_LE(wrapStep(s), stepQuantile(s, 0.999f));
    } else {
        // A sound played once begins and ends against silence, so its outer samples themselves
        // must be near zero.
        EXPECT_LT(std::abs(s.front()), 0.01f);
        EXPECT_LT(std::abs(s.back()), 0.01f);
    }
}

TEST_P(EveryClip, IsMadeOnceAndShared) {
    const auto first = GetParam().get();
    EXPECT_EQ(GetParam().get(), first);
    std::shared_ptr<AudioClip> fromThread;
    // Joined at once, so the thread has finished writing the pointer before it is compared.
    std::thread([&] { fromThread = GetParam().get(); }).join();
    EXPECT_EQ(fromThread, first);
}

TEST_P(EveryClip, BuildsTheSameSamplesEveryTime) {
    const auto clip = GetParam().get();
    const synth::Samples again = GetParam().build();
    // The sizes must match first, because std::equal takes its length from the first range and
    // would read past a shorter second one.
    ASSERT_EQ(again.size(), clip->samples.size());
    EXPECT_TRUE(std::equal(again.begin(), again.end(), clip->samples.begin()));
}

TEST_P(EveryClip, RendersToAWavFileThatReadsBack) {
    const auto clip = GetParam().get();
    const auto dir = std::filesystem::temp_directory_path() / "nc_sounds";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (std::string(GetParam().name) + ".wav")).string();
    // The file stays in the temporary directory, and its path is recorded with the test result so
    // that the clip can be listened to.
    ASSERT_TRUE(writeWav(path, clip->samples)) << path;
    const std::vector<float> back = readWav(path);
    ASSERT_EQ(back.size(), clip->samples.size());
    float worst = 0;
    for (std::size_t i = 0; i < back.size(); ++i)
        worst = std::max(worst, std::abs(back[i] - clip->samples[i]));
    // Rounding to 16 bits costs at most half a step of 1/32767; the other half is room for float
    // arithmetic.
    EXPECT_LE(worst, 1.0f / 32767.0f);
    RecordProperty("wav", path);
}

TEST(GameSounds, WavReaderRefusesOtherFiles) {
    const auto path = (std::filesystem::temp_directory_path() / "nc_sounds_not_a_wav.wav").string();
    {
        // The block closes the stream, so the text is on disk before it is read. It opens with
        // RIFF but has only 40 bytes, less than the 44-byte header, and is refused for its length.
        std::ofstream out(path);
        out << "RIFF, but not really a sound file at all";
    }
    EXPECT_TRUE(readWav(path).empty());
    EXPECT_TRUE(readWav(path + ".missing").empty());
}

TEST(GameSounds, CountdownBeepsRiseAndFitTheCountdown) {
    const auto clip = countdownBeeps();
    EXPECT_LE(clip->length(), sounds::COUNTDOWN_SECONDS);
    const auto beeps = soundingSegments(clip->samples);
    // Exactly three, because the loop uses the beep's number as an index into the expected times.
    ASSERT_EQ(beeps.size(), 3u);

    float lastPitch = 0;
    for (std::size_t b = 0; b < beeps.size(); ++b) {
        const float begin = beeps[b].begin / RATE, end = beeps[b].end / RATE;
        // The segments start on windows of about 5 ms, so the tolerance of 20 ms spans several of
        // them.
        EXPECT_NEAR(begin, sounds::COUNTDOWN_BEEP_TIMES[b], 0.02f) << "beep " << b;
        EXPECT_LE(end, sounds::COUNTDOWN_SECONDS);
        // The steady middle of the beep.
        const float pitch = zeroCrossingPitch(slice(*clip, begin + 0.03f, end - 0.05f));
        // Each beep has to be over 10 percent higher than the one before: after 500 Hz, more than
        // 550 Hz. The first is compared with 0 and is held only by the fixed limits below.
        EXPECT_GT(pitch, lastPitch * 1.1f) << "beep " << b << " does not rise";
        EXPECT_GT(pitch, 300.0f);
        EXPECT_LT(pitch, 1500.0f);
        lastPitch = pitch;
    }
    // The "go" beep is the longest and still sounds in the last half second.
    const auto length = [](const Segment& s) { return s.end - s.begin; };
    EXPECT_GT(length(beeps[2]), length(beeps[1]));
    EXPECT_GT(beeps[2].end / RATE, sounds::COUNTDOWN_SECONDS - 0.3f);
    // Silence before the beeps: were the sound restarted late in the
    // countdown, nothing extra would be heard.
    EXPECT_LT(synth::peakLevel(slice(*clip, 0.0f, sounds::COUNTDOWN_BEEP_TIMES[0] - 0.01f)), 1e-6f);
}

TEST(GameSounds, PickupChimeIsTwoRisingNotes) {
    const auto clip = pickupChime();
    // Both slices keep clear of the change between the notes. Even the shorter one, 65 ms long,
    // holds about 64 cycles near 988 Hz, enough for a pitch from counted crossings.
    const float first = zeroCrossingPitch(slice(*clip, 0.005f, 0.07f));
    const float second = zeroCrossingPitch(slice(*clip, 0.15f, 0.3f));
    EXPECT_NEAR(first, 987.8f, 30.0f);
    EXPECT_NEAR(second, 1318.5f, 40.0f);
}

TEST(GameSounds, EngineHumIsSteady) {
    // A fixed-pitch loop: no swell or fade anywhere, the same pitch throughout.
    const auto clip = engineHum();
    const float whole = synth::rmsLevel(clip->samples);
    std::vector<float> pitches;
    // Only whole quarter seconds are measured. A shorter rest at the end is left out, so every
    // level is taken over the same length.
    for (float t = 0; t + 0.25f <= clip->length(); t += 0.25f) {
        const auto part = slice(*clip, t, t + 0.25f);
        EXPECT_NEAR(synth::rmsLevel(part), whole, whole * 0.2f) << "at " << t << " s";
        pitches.push_back(zeroCrossingPitch(part));
    }
    const auto [lo, hi] = std::minmax_element(pitches.begin(), pitches.end());
    EXPECT_LT(*hi / *lo, 1.05f);
}

TEST(GameSounds, MusicLoopsAreWholeBars) {
    const struct {
        std::shared_ptr<AudioClip> clip;
        float bpm;
        int bars;
    } loops[] = {{raceMusic(), sounds::RACE_MUSIC_BPM, sounds::RACE_MUSIC_BARS},
                 {menuMusic(), sounds::MENU_MUSIC_BPM, sounds::MENU_MUSIC_BARS}};
    for (const auto& l : loops) {
        // Four beats to the bar: two bars at 120 BPM would be 2 * 4 * 60 / 120 = 4 s, or 176400
        // samples. The count must match exactly, or the beat would slip each time the loop comes
        // round.
        const double seconds = l.bars * 4 * 60.0 / l.bpm;
        EXPECT_EQ(l.clip->samples.size(), static_cast<std::size_t>(std::lround(seconds * RATE)))
            << l.clip->name;
    }
    EXPECT_GT(sounds::RACE_MUSIC_BPM, sounds::MENU_MUSIC_BPM) << "race music drives harder than the menus";
}

TEST(GameSounds, RaceMusicHasABeatOnEveryBeat) {
    // The kick lands on each beat: the low band is much louder just after a
    // beat than just before the next.
    const auto clip = raceMusic();
    // A copy, since the filter works in place and the clip is shared with every other user.
    synth::Samples low = clip->samples;
    for (int stage = 0; stage < 2; ++stage)
        synth::applyFilter(low, synth::Biquad::lowPass(70.0f));
    const double beat = 60.0 / sounds::RACE_MUSIC_BPM;
    const int beats = sounds::RACE_MUSIC_BARS * 4;
    int strong = 0;
    // Beat 0 is not measured, which leaves beats - 1 comparisons. The limit of beats - 2 after the
    // loop therefore lets one beat fail: of 32 beats 31 are measured and 30 must be strong.
    for (int b = 1; b < beats; ++b) {
        auto at = [&](double s) { return static_cast<std::size_t>(s * RATE); };
        std::span<const float> all(low);
        const float onBeat = synth::rmsLevel(all.subspan(at(b * beat + 0.01), at(0.08)));
        // Both windows last 80 ms. This one ends 20 ms before the next beat, so it catches nothing
        // of that beat's kick and stays inside the clip even for the last beat.
        const float beforeNext = synth::rmsLevel(all.subspan(at((b + 1) * beat - 0.1), at(0.08)));
        if (onBeat > 2.0f * beforeNext) ++strong;
    }
    EXPECT_GE(strong, beats - 2);
}
