/*
 * Checks the game's sound clips by measuring their samples: length, level, brightness, pitch, loop
 * joins and balance against each other. The table of clips feeds a parameterised suite, so one row
 * runs through all the general tests, while the plain tests hold facts about single sounds or
 * pairs of them. Stereo clips are stored interleaved, so a test that needs a waveform or a
 * position in time splits them into sides first. Where music is weighed against another sound, it
 * is first scaled by the share of the music volume it plays at.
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

// get returns the shared clip and build renders its samples afresh, so the two can be compared.
// The name has to equal the clip's own name; it also becomes the test name and the WAV file name,
// so it must be unique and hold only letters, digits or underscores.
struct ClipCase {
    const char* name;
    std::shared_ptr<AudioClip> (*get)();
    synth::Samples (*build)();
    float minSeconds, maxSeconds;
    bool loops;
};

const ClipCase CLIPS[] = {
    {"engineHum", engineHum, sounds::buildEngineHum, 18.0f, 22.0f, true},
    {"brakeSqueal0", brakeSqueal, [] { return sounds::buildBrakeSqueal(0); }, 0.4f, 0.7f, false},
    {"brakeSqueal2", [] { return brakeSqueals()[2]; }, [] { return sounds::buildBrakeSqueal(2); }, 0.4f, 0.7f,
     false},
    {"countdownBeeps", countdownBeeps, sounds::buildCountdownBeeps, 8.0f, 8.5f, false},
    {"pickupChime", pickupChime, sounds::buildPickupChime, 0.33f, 0.37f, false},
    {"contactKnock", contactKnock, [] { return sounds::buildContactHit(false); }, 0.25f, 0.35f, false},
    {"crashHit", crashHit, [] { return sounds::buildContactHit(true); }, 0.8f, 1.0f, false},
    {"nitroWhoosh", nitroWhoosh, sounds::buildNitroWhoosh, 1.2f, 1.4f, false},
    {"raceMusic", raceMusic, sounds::buildRaceMusic, 90.0f, 100.0f, true},
    {"menuMusic", menuMusic, sounds::buildMenuMusic, 90.0f, 100.0f, true},
};

// One side of a clip (a mono clip has only side 0).
synth::Samples side(const AudioClip& clip, int channel) {
    if (clip.channels != 2) return clip.samples;
    // Frames run left, right, left, right, so channel 1 of frame 3 is sample 2 * 3 + 1 = 7.
    synth::Samples out(clip.frames());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = clip.samples[2 * i + static_cast<std::size_t>(channel)];
    return out;
}

std::vector<synth::Samples> sides(const AudioClip& clip) {
    if (clip.channels != 2) return {clip.samples};
    return {side(clip, 0), side(clip, 1)};
}

// Times are in seconds, cut down to whole samples: at 44.1 kHz, 0.15 to 0.3 covers samples 6615 up
// to 13230. Only the end is held to the size, so `from` must not lie past it. The result is a
// view, so the samples have to outlive it.
std::span<const float> slice(std::span<const float> samples, float from, float to) {
    auto a = static_cast<std::size_t>(from * RATE), b = static_cast<std::size_t>(to * RATE);
    b = std::min(b, samples.size());
    return samples.subspan(a, b - a);
}

// Cuts the raw sample array, so the times hold for mono clips; the music goes through side()
// first.
std::span<const float> slice(const AudioClip& clip, float from, float to) {
    return slice(std::span<const float>(clip.samples), from, to);
}

// For amplitude ratios, not energy: 2 gives about 6 dB and 0.5 about -6 dB.
float decibels(float ratio) {
    return 20.0f * std::log10(ratio);
}

class EveryClip : public ::testing::TestWithParam<ClipCase> {};

} // namespace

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
    EXPECT_TRUE(
        std::all_of(clip->samples.begin(), clip->samples.end(), [](float s) { return std::isfinite(s); }));
    // Below full scale also means that writeWav does not clamp, which the read-back test relies
    // on.
    EXPECT_LE(synth::peakLevel(clip->samples), 0.95f);
    EXPECT_GT(synth::rmsLevel(clip->samples), 0.02f) << "too quiet to be heard over the rest of the mix";
}

TEST_P(EveryClip, IsWarmNotHarsh) {
    // Little energy in the top octaves, where naive oscillators and raw noise
    // turn into fizz.
    const auto clip = GetParam().get();
    // Each side is filtered alone, since a filter run over interleaved samples would blend left
    // with right. A share of 0.01 in energy is 0.1 in amplitude, or 20 dB down.
    for (const auto& s : sides(*clip))
        EXPECT_LT(energyAbove(s, 8000.0f), 0.01f);
}

TEST_P(EveryClip, StartsAndEndsWithoutAClick) {
    const auto clip = GetParam().get();
    for (const auto& s : sides(*clip)) {
        if (GetParam().loops) {
            // Heard as a loop, the step from the last sample to the first has to
            // look like the steps on either side of it.
            const std::size_t n = 64;
            // The steps near both ends set the scale: if the largest is 0.02, the join may jump by
            // 0.0301. The second check uses the whole clip, so the join also may not exceed its
            // 99.9 percent quantile.
            float local = std::max(largestStep(std::span<const float>(s).first(n)),
                                   largestStep(std::span<const float>(s).last(n)));
            EXPECT_LE(wrapStep(s), local * 1.5f + 1e-4f);
            EXPECT_LE(wrapStep(s), stepQuantile(s, 0.999f));
        } else {
            // A one-shot is heard against silence, so each end has to be near zero by itself.
            EXPECT_LT(std::abs(s.front()), 0.01f);
            EXPECT_LT(std::abs(s.back()), 0.01f);
        }
    }
}

TEST_P(EveryClip, IsMadeOnceAndShared) {
    const auto first = GetParam().get();
    // Compares pointers, so a second clip with identical samples would fail.
    EXPECT_EQ(GetParam().get(), first);
    std::shared_ptr<AudioClip> fromThread;
    // join() ends the thread before fromThread is read, so the variable needs no lock.
    std::thread([&] { fromThread = GetParam().get(); }).join();
    EXPECT_EQ(fromThread, first);
}

TEST_P(EveryClip, BuildsTheSameSamplesEveryTime) {
    const auto clip = GetParam().get();
    // Compared exactly, with no tolerance, so a builder must not depend on the clock, unseeded
    // randomness or state left by an earlier call.
    const synth::Samples again = GetParam().build();
    ASSERT_EQ(again.size(), clip->samples.size());
    EXPECT_TRUE(std::equal(again.begin(), again.end(), clip->samples.begin()));
}

TEST_P(EveryClip, RendersToAWavFileThatReadsBack) {
    const auto clip = GetParam().get();
    const auto dir = std::filesystem::temp_directory_path() / "nc_sounds";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (std::string(GetParam().name) + ".wav")).string();
    // writeWav takes one channel, so the left side stands for a stereo clip.
    const synth::Samples left = side(*clip, 0);
    ASSERT_TRUE(writeWav(path, left)) << path;
    const std::vector<float> back = readWav(path);
    ASSERT_EQ(back.size(), left.size());
    float worst = 0;
    for (std::size_t i = 0; i < back.size(); ++i)
        worst = std::max(worst, std::abs(back[i] - left[i]));
    // Rounding to 16 bits moves a sample by at most half a step of 1/32767; the other half leaves
    // room for float error.
    EXPECT_LE(worst, 1.0f / 32767.0f);
    RecordProperty("wav", path);
}

TEST(GameSounds, WavReaderRefusesOtherFiles) {
    const auto path = (std::filesystem::temp_directory_path() / "nc_sounds_not_a_wav.wav").string();
    {
        // The inner block closes the stream, which flushes the text before readWav opens the file.
        // The text begins with RIFF but is 40 bytes long, short of the 44-byte header.
        std::ofstream out(path);
        out << "RIFF, but not really a sound file at all";
    }
    EXPECT_TRUE(readWav(path).empty());
    EXPECT_TRUE(readWav(path + ".missing").empty());
}

TEST(GameSounds, CountdownBeepsMatchTheDigitsAndStandOverTheMusic) {
    const auto clip = countdownBeeps();
    const auto beeps = soundingSegments(clip->samples);
    ASSERT_EQ(beeps.size(), 4u) << "a beep on 3, 2 and 1 and one for go";
    // The race plays the countdown at half the sound volume and its music at
    // 0.8 of the music volume.
    const synth::Samples music = side(*raceMusic(), 0);
    // From 0, the first beep passes on any pitch above zero; zeroCrossingPitch returns 0 when it
    // finds too few crossings, which fails the check.
    float lastPitch = 0;
    for (std::size_t b = 0; b < beeps.size(); ++b) {
        const float begin = beeps[b].begin / RATE, end = beeps[b].end / RATE;
        // One check ties the beeps to the shared constants, the next to the digits at 0, 2.5, 5
        // and 7.5 s, so moving the constants and the clip together still fails.
        EXPECT_NEAR(begin, sounds::COUNTDOWN_BEEP_TIMES[b], 0.02f) << "beep " << b;
        EXPECT_NEAR(begin, 2.5f * static_cast<float>(b), 0.02f) << "beep " << b << " is not on its digit";
        // Leaves out 30 ms at the start and 50 ms at the end, to read the pitch from the body of
        // the beep.
        const float pitch = zeroCrossingPitch(slice(*clip, begin + 0.03f, end - 0.05f));
        EXPECT_GT(pitch, lastPitch * 1.05f) << "beep " << b << " does not rise";
        EXPECT_LT(pitch, 1500.0f);
        lastPitch = pitch;
        // Heard over the music: louder than it in the beep's own band.
        auto inBand = [&](std::span<const float> part) {
            // applyFilter works in place, so the slice is copied first.
            synth::Samples band(part.begin(), part.end());
            synth::applyFilter(band, synth::Biquad::bandPass(pitch, 2.0f));
            return synth::rmsLevel(band);
        };
        const float beep = inBand(slice(*clip, begin, begin + 0.15f)) * 0.5f;
        const float under = inBand(slice(music, begin, begin + 0.15f)) * 0.8f;
        // 6 dB asks for about twice the music's amplitude within the band, after both are scaled
        // to their playing volumes.
        EXPECT_GT(decibels(beep / under), 6.0f) << "beep " << b << " is lost in the music";
    }
    // "Go" is the longest and rings on into the race.
    const auto length = [](const Segment& s) { return s.end - s.begin; };
    EXPECT_GT(length(beeps[3]), 2 * length(beeps[2]));
    EXPECT_GT(beeps[3].end / RATE, sounds::COUNTDOWN_SECONDS + 0.3f);
}

TEST(GameSounds, PickupChimeIsTwoRisingNotes) {
    const auto clip = pickupChime();
    // Each window keeps inside one note and skips the stretch between 0.07 and 0.15 s. The
    // accepted ranges, about 958 to 1018 Hz and 1279 to 1359 Hz, do not overlap, so passing both
    // also proves the rise.
    const float first = zeroCrossingPitch(slice(*clip, 0.005f, 0.07f));
    const float second = zeroCrossingPitch(slice(*clip, 0.15f, 0.3f));
    EXPECT_NEAR(first, 987.8f, 30.0f);
    EXPECT_NEAR(second, 1318.5f, 40.0f);
}

TEST(GameSounds, EngineHumIsSteadyInPitchAndUnevenInLevel) {
    // A fixed pitch throughout, and a level that wanders a little, slowly,
    // over a loop too long to hear repeat.
    const auto clip = engineHum();
    EXPECT_GE(clip->length(), 15.0f);
    const float whole = synth::rmsLevel(clip->samples);
    std::vector<float> pitches, levels;
    // A remainder shorter than a quarter second is left out, so all parts are measured over the
    // same span.
    for (float t = 0; t + 0.25f <= clip->length(); t += 0.25f) {
        const auto part = slice(*clip, t, t + 0.25f);
        levels.push_back(synth::rmsLevel(part));
        EXPECT_NEAR(levels.back(), whole, whole * 0.2f) << "at " << t << " s";
        // Half of a part, about 5500 samples, is ample for the longest lag of 367 and keeps the
        // search short. The 120 Hz floor shuts out 90 Hz, whose period is two cycles of the 180 Hz
        // note and would match as well.
        pitches.push_back(periodPitch(part.first(part.size() / 2), 120.0f, 400.0f));
    }
    const auto [lo, hi] = std::minmax_element(pitches.begin(), pitches.end());
    // Pitches come in steps of one lag, about 0.4 percent near 180 Hz, so 2 percent allows for a
    // few steps.
    EXPECT_LT(*hi / *lo, 1.02f);
    EXPECT_NEAR(*lo, 180.0f, 5.0f) << "the firing note";
    const auto [quiet, loud] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_GT(decibels(*loud / *quiet), 0.7f) << "a flat drone";
}

TEST(GameSounds, EngineSitsUnderTheRaceMusic) {
    // Both at full volume in the race: the engine about 6 dB down on what it
    // was (-10.6 dBFS) and not above the music.
    const float engine = synth::rmsLevel(engineHum()->samples);
    const float music = synth::rmsLevel(raceMusic()->samples) * 0.8f;
    // An RMS between 0.1 and about 0.178 fits these two limits.
    EXPECT_LT(decibels(engine), -15.0f);
    EXPECT_GT(decibels(engine), -20.0f);
    // Up to 1 dB over the music still counts as level with it.
    EXPECT_LE(decibels(engine / music), 1.0f);
}

TEST(GameSounds, BrakeSquealsDifferAndStayUnderTheMusic) {
    const auto& takes = brakeSqueals();
    ASSERT_GE(takes.size(), 3u);
    const float music = synth::peakLevel(raceMusic()->samples) * 0.8f;
    for (std::size_t a = 0; a < takes.size(); ++a) {
        EXPECT_LT(synth::peakLevel(takes[a]->samples), music) << "take " << a;
        // Compares the samples, not the pointers, and takes each pair once: three takes give three
        // comparisons.
        for (std::size_t b = a + 1; b < takes.size(); ++b)
            EXPECT_NE(takes[a]->samples, takes[b]->samples) << "takes " << a << " and " << b;
    }
}

TEST(GameSounds, CrashIsLongerAndLouderThanAKnock) {
    const auto knock = contactKnock(), crash = crashHit();
    EXPECT_GT(crash->length(), 2 * knock->length());
    // Only the first 0.1 s of each is compared, so the crash's longer tail does not pull its
    // average down.
    EXPECT_GT(synth::rmsLevel(slice(*crash, 0, 0.1f)), synth::rmsLevel(slice(*knock, 0, 0.1f)));
}

TEST(GameSounds, MusicIsLongStereoAndTheMenusCalmer) {
    const struct {
        std::shared_ptr<AudioClip> clip;
        float bpm;
        int bars;
        float playedAt; // the share of the music volume it plays at
    } loops[] = {{raceMusic(), sounds::RACE_MUSIC_BPM, sounds::RACE_MUSIC_BARS, 0.8f},
                 {menuMusic(), sounds::MENU_MUSIC_BPM, sounds::MENU_MUSIC_BARS, 1.0f}};
    float heard[2];
    for (int i = 0; i < 2; ++i) {
        const auto& l = loops[i];
        // Four beats to the bar: 40 bars at 100 BPM would be 160 beats of 0.6 s, or 96 s. The
        // frame count must match exactly, as a loop off by a few samples would drift from the beat
        // on each pass.
        const double seconds = l.bars * 4 * 60.0 / l.bpm;
        EXPECT_EQ(l.clip->channels, 2) << l.clip->name;
        EXPECT_EQ(l.clip->frames(), static_cast<std::size_t>(std::lround(seconds * RATE))) << l.clip->name;
        EXPECT_GE(l.clip->length(), 90.0f) << l.clip->name;
        // Left and right differ by more than a rounding error.
        const synth::Samples left = side(*l.clip, 0), right = side(*l.clip, 1);
        synth::Samples difference(left.size());
        for (std::size_t k = 0; k < left.size(); ++k)
            difference[k] = left[k] - right[k];
        // Identical sides would leave a difference of zero, so this fails for mono sound stored as
        // two channels.
        EXPECT_GT(synth::rmsLevel(difference), 0.2f * synth::rmsLevel(left)) << l.clip->name;
        // Highs are there, as on a bright day, but not fizz.
        EXPECT_GT(energyAbove(left, 2000.0f), 0.002f) << l.clip->name << " is dull";
        heard[i] = synth::rmsLevel(l.clip->samples) * l.playedAt;
    }
    // The tolerance puts the menu music between about 0.45 and 0.56 of the race music's level.
    EXPECT_NEAR(decibels(heard[1] / heard[0]), -6.0f, 1.0f) << "the menu music against the race music";
    EXPECT_GT(sounds::RACE_MUSIC_BPM, sounds::MENU_MUSIC_BPM) << "race music drives harder than the menus";
}

TEST(GameSounds, RaceMusicHasABeatOnEveryBeat) {
    // Through the main sections the kick lands on each beat: the low band is
    // much louder just after a beat than just before the next.
    synth::Samples low = side(*raceMusic(), 0);
    for (int stage = 0; stage < 2; ++stage)
        synth::applyFilter(low, synth::Biquad::lowPass(70.0f));
    const double beat = 60.0 / sounds::RACE_MUSIC_BPM;
    int strong = 0, beats = 0;
    // Covers beats 33 to 95 counted from 0, which is 63 beats.
    for (int b = 8 * 4 + 1; b < 24 * 4; ++b, ++beats) {
        auto at = [&](double s) { return static_cast<std::size_t>(s * RATE); };
        std::span<const float> all(low);
        // Compares 10 to 90 ms after the beat with 100 to 20 ms before the next one. Both windows
        // are 80 ms long and stay clear of the beat itself, so a small timing offset does not
        // spill a kick into the wrong window.
        const float onBeat = synth::rmsLevel(all.subspan(at(b * beat + 0.01), at(0.08)));
        const float beforeNext = synth::rmsLevel(all.subspan(at((b + 1) * beat - 0.1), at(0.08)));
        if (onBeat > 2.0f * beforeNext) ++strong;
    }
    // Two weaker beats are tolerated, so 61 of the 63 have to pass.
    EXPECT_GE(strong, beats - 2);
}
