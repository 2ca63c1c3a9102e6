// The sound budgets: the mixer at most 2 % of a 60 fps frame with every
// voice playing; no clipped sample over 90 s of a race or of the menus at
// full volumes; music that runs at least 90 s before it repeats, with left
// and right apart.

#include "BenchSupport.h"

#include "content/sounds/GameSounds.h"
#include "content/sounds/Soundscapes.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundFigures.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace nc::bench {
namespace {

// Mixer::mix for one frame's worth of sound (735 frames of stereo at 60 fps)
// with all 64 voices playing the game's clips, the music among them.
void mixerFrame(benchmark::State& state) {
    const std::vector<std::shared_ptr<AudioClip>> clips = {
        content::raceMusic(),      content::menuMusic(),   content::engineHum(),
        content::countdownBeeps(), content::pickupChime(), content::contactKnock(),
        content::crashHit(),       content::nitroWhoosh(), content::brakeSqueals()[0],
        content::brakeSqueals()[1]};
    MixSnapshot snapshot;
    for (int v = 0; v < MixSnapshot::MAX_VOICES; ++v) {
        const auto& clip = clips[static_cast<std::size_t>(v) % clips.size()];
        MixVoice& voice = snapshot.voices[v];
        voice.sourceId = static_cast<std::uint64_t>(v + 1);
        voice.serial = 1;
        voice.samples = clip->samples.data();
        voice.sampleCount = static_cast<std::uint32_t>(clip->frames());
        voice.channels = static_cast<std::uint8_t>(clip->channels);
        voice.gain = 0.5f;
        voice.pitch = v % 3 == 0 ? 1.0f : 1.01f; // some off the sample grid
        voice.loop = true;
    }
    snapshot.count = MixSnapshot::MAX_VOICES;
    constexpr int FRAME_SAMPLES = AudioClip::SAMPLE_RATE / 60;
    std::vector<float> out(FRAME_SAMPLES * 2);
    Mixer mixer;
    for (auto _ : state) {
        mixer.mix(snapshot, out.data(), FRAME_SAMPLES, 2);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = MixSnapshot::MAX_VOICES;
    // Share of a 60 fps frame; the budget is 2.
    state.counters["frame_pct"] = benchmark::Counter(
        1.0 / (100.0 * 60.0), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(mixerFrame)->Name("MixerFrame")->Unit(benchmark::kMicrosecond);

// 90 s of a race and of the menus through the mixer at full volumes.
void mix90s(benchmark::State& state) {
    const bool race = state.range(0) == 0;
    soundfigures::Figures f;
    for (auto _ : state) {
        const auto out = race ? content::soundscapes::race(90.0f) : content::soundscapes::menus(90.0f);
        f = soundfigures::measure(out);
    }
    state.SetLabel(race ? "race" : "menus");
    state.counters["clipped"] = static_cast<double>(f.clipped); // budget 0
    state.counters["peak_dBFS"] = soundfigures::decibels(f.peak);
    state.counters["rms_dBFS"] = soundfigures::decibels(f.rms);
    state.counters["side_dB"] = soundfigures::decibels(f.sideRms / f.rms);
}
BENCHMARK(mix90s)->Name("Mix90s")->ArgName("menus")->Arg(0)->Arg(1)->Iterations(1)->Unit(
    benchmark::kMillisecond);

// How long each music runs before it repeats (the clip, taken as a loop).
void musicLoops(benchmark::State& state) {
    const auto clip = state.range(0) == 0 ? content::raceMusic() : content::menuMusic();
    double repeat = 0;
    for (auto _ : state)
        repeat = soundfigures::repeatSeconds(clip->samples, 2.0, 0.95, true);
    const soundfigures::Figures f = soundfigures::measure(clip->samples);
    state.SetLabel(clip->name);
    state.counters["loop_s"] = repeat > 0 ? repeat : clip->length();       // budget at least 90
    state.counters["side_dB"] = soundfigures::decibels(f.sideRms / f.rms); // left and right differ
    state.counters["rms_dBFS"] = soundfigures::decibels(f.rms);
}
BENCHMARK(musicLoops)
    ->Name("MusicLoop")
    ->ArgName("menu")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace nc::bench
