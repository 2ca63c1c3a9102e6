/*
 * Measures whole mixes as the player would hear them, rather than single clips. Each mix is
 * rendered for ninety seconds and its figures are held to limits on peak, loudness and stereo
 * width. The music is also searched for repeats inside its loop, and the last test proves that
 * search on synthetic noise with a known answer.
 */
#include "content/sounds/GameSounds.h"
#include "content/sounds/Soundscapes.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundFigures.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace nc;
using namespace nc::content;

namespace {

// render is given a length in seconds and returns the mixed samples; quietestRmsDb is the lower
// limit for their RMS level.
struct MixCase {
    const char* name;
    std::vector<float> (*render)(float seconds);
    float quietestRmsDb; // still clearly heard
};

class EveryMix : public ::testing::TestWithParam<MixCase> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Sound, EveryMix,
                         ::testing::Values(MixCase{"race", soundscapes::race, -24.0f},
                                           MixCase{"menus", soundscapes::menus, -30.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(EveryMix, NinetySecondsAtFullVolumesNeverClip) {
    const auto out = GetParam().render(90.0f);
    const soundfigures::Figures f = soundfigures::measure(out);
    // Recorded before the checks, so the report holds the figures even when a limit fails.
    RecordProperty("figures", soundfigures::describe(GetParam().name, f));
    EXPECT_EQ(f.clipped, 0);
    EXPECT_LE(f.peak, Mixer::CEILING);
    EXPECT_GT(soundfigures::decibels(f.rms), GetParam().quietestRmsDb);
    EXPECT_GT(f.sideRms, 0.01f) << "mono";
}

TEST(Sound, MusicRepeatsNoSoonerThanNinetySeconds) {
    for (const auto& clip : {raceMusic(), menuMusic()}) {
        ASSERT_EQ(clip->channels, 2);
        EXPECT_GE(clip->length(), 90.0f) << clip->name;
        // Heard as a loop, the shortest repeat is the whole clip.
        const double repeat = soundfigures::repeatSeconds(clip->samples, 2.0, 0.95, true);
        // 0 means that no repeat was found, which passes as well.
        EXPECT_TRUE(repeat == 0 || repeat >= 90.0) << clip->name << " repeats after " << repeat << " s";
    }
}

TEST(Sound, RepeatFinderFindsAShortLoop) {
    // Noise that swells and fades at random, never the same: as it is, it
    // does not repeat; a 3.5 s stretch of it played three times over does.
    std::uint32_t x = 1;
    // A small generator with a fixed seed, so each run gets the same noise. Unsigned overflow
    // wraps by definition, and the upper 24 bits divided by 2^24 give a value from 0 up to, but
    // not including, 1.
    auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<float> noise(static_cast<std::size_t>(10.5 * AudioClip::SAMPLE_RATE) * 2);
    float level = 0.5f;
    for (std::size_t i = 0; i < noise.size(); ++i) {
        // The level changes every 4410 values, which is 2205 stereo frames or 50 ms at 44.1 kHz,
        // and lies between 0.1 and 0.9.
        if (i % 4410 == 0) level = 0.1f + 0.8f * next();
        noise[i] = (next() - 0.5f) * level;
    }
    EXPECT_EQ(soundfigures::repeatSeconds(noise), 0.0);
    // A third of 10.5 s is 3.5 s. At 44.1 kHz that is 308700 values, an even number, so left and
    // right stay in place where the copies join.
    const std::vector<float> phrase(noise.begin(),
                                    noise.begin() + static_cast<std::ptrdiff_t>(noise.size() / 3));
    std::vector<float> thrice;
    for (int k = 0; k < 3; ++k)
        thrice.insert(thrice.end(), phrase.begin(), phrase.end());
    EXPECT_NEAR(soundfigures::repeatSeconds(thrice), 3.5, 0.011);
}
