#pragma once

#include "engine/audio/Synth.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <span>
#include <utility>

// Helpers the game's sounds need on top of the engine synthesiser: loops that
// wrap around (so a sound is seamless by construction, not by crossfade),
// voices with band-limited saw and pulse waves, and a note cache so a repeated
// note of a music loop is rendered once.
namespace nc::content::soundtools {

using synth::Samples;

// Adds src (times gain) into a loop buffer from sample `at` on; whatever runs
// past the end carries on from the start, as it would when the loop repeats.
void mixWrapped(Samples& loop, std::span<const float> src, std::size_t at, float gain = 1.0f);

// Runs a filter over a loop as if the loop had already been playing: the
// filter's state is first warmed on the loop's last `warmSeconds`, so the
// filtered end still flows into the filtered start.
template <typename Filter> void filterLoop(Samples& loop, Filter filter, float warmSeconds = 0.3f) {
    if (loop.empty()) return;
    std::size_t warm = std::min(loop.size(), static_cast<std::size_t>(synth::secondsToSamples(warmSeconds)));
    for (std::size_t i = loop.size() - warm; i < loop.size(); ++i)
        filter.process(loop[i]);
    for (float& s : loop)
        s = filter.process(s);
}

// Removes the mean so a loop holds no DC.
void removeDc(Samples& samples);

// Gentle saturation like synth::softClip (full scale stays full scale,
// nothing goes beyond -1..1) with a rational tanh, cheap enough to run over
// whole music loops at load.
void saturate(Samples& samples, float drive);

// Saw and pulse are band-limited (polyBLEP), so bright notes do not alias
// into grit; the triangle's harmonics fall off fast enough on their own.
enum class Shape { Sine, Triangle, Saw, Pulse };

// A voice for bass lines, leads, pads and plucks.
struct Voice {
    Shape shape = Shape::Saw;
    synth::Envelope envelope;
    float gain = 0.3f;
    float pulseWidth = 0.5f;
    int unison = 1;        // stacked, detuned copies (up to 8)
    float detuneCents = 0; // spread of the copies
    float vibratoHz = 0;
    float vibratoCents = 0;
    float vibratoDelay = 0; // seconds before the vibrato fades in
    float lowPassHz = 0;    // 0 = no filter
    float lowPassQ = 0.7071f;
};

// One note of `voice` at `midi`, the key held `gate` seconds; the buffer
// lasts gate + release.
Samples renderVoice(const Voice& voice, float midi, float gate);

// Renders each distinct (pitch, length) of a voice once.
class NoteCache {
public:
    explicit NoteCache(Voice voice) : voice_(std::move(voice)) {}
    const Samples& note(float midi, float gate);

private:
    Voice voice_;
    std::map<std::pair<int, int>, Samples> notes_;
};

// A loop of whole bars at a fixed tempo, placed by beats. Everything mixed
// in wraps around, so the finished loop repeats without a seam.
class LoopSequencer {
public:
    LoopSequencer(float bpm, int bars, int beatsPerBar = 4);

    float beatSeconds() const { return beatSeconds_; }
    int beats() const { return beats_; }
    std::size_t sampleAt(float beat) const;

    void note(NoteCache& voice, float beat, float lengthBeats, float midi, float velocity = 1.0f);
    void hit(std::span<const float> sound, float beat, float gain = 1.0f);

    Samples& samples() { return loop_; }
    Samples take() { return std::move(loop_); }

private:
    float beatSeconds_;
    int beats_;
    Samples loop_;
};

} // namespace nc::content::soundtools
