#include "content/sounds/SoundBuilders.h"
#include "content/sounds/SoundTools.h"

#include <cmath>

namespace nc::content::sounds {

using namespace synth;
using soundtools::filterLoop;
using soundtools::LoopSequencer;
using soundtools::NoteCache;
using soundtools::Shape;
using soundtools::Voice;

namespace {

struct Step {
    float beat;   // within the bar
    float length; // beats
    float midi;
};

// Hats and snares straight from white noise are fizzy; take the top off.
Samples softHat(float seconds, std::uint32_t seed) {
    Samples hat = hiHat(seconds, seed);
    applyFilter(hat, Biquad::lowPass(8500.0f));
    applyFilter(hat, Biquad::lowPass(8500.0f));
    return hat;
}

Samples softSnare(float seconds, std::uint32_t seed) {
    Samples hit = snare(seconds, seed);
    applyFilter(hit, Biquad::lowPass(6000.0f));
    return hit;
}

// Sums the buses, shapes the whole loop and leaves headroom.
// Every part is band-limited already and nothing below the kick's 45 Hz
// matters but DC.
Samples finish(Samples mix) {
    soundtools::removeDc(mix);
    normalize(mix, 1.0f);
    soundtools::saturate(mix, 1.3f);
    normalize(mix, 0.85f);
    return mix;
}

void addInto(Samples& dst, const Samples& src, float gain = 1.0f) {
    for (std::size_t i = 0; i < dst.size() && i < src.size(); ++i)
        dst[i] += src[i] * gain;
}

} // namespace

// A minor, Am F C G | Am F G E: four-on-the-floor drums, an octave-bouncing
// saw bass, a pad that ducks under the kick and a simple pulse lead.
Samples buildRaceMusic() {
    constexpr int BARS = RACE_MUSIC_BARS;
    constexpr float ROOT[BARS] = {45, 41, 48, 43, 45, 41, 43, 40};
    constexpr float CHORD[BARS][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62},
                                      {57, 60, 64}, {57, 60, 65}, {55, 59, 62}, {56, 59, 64}};
    static const std::vector<Step> MELODY[BARS] = {
        {{0, 1, 76}, {1, 0.5f, 74}, {1.5f, 0.5f, 72}, {2, 1.5f, 69}, {3.5f, 0.5f, 72}},
        {{0, 1, 72}, {1, 0.5f, 69}, {1.5f, 0.5f, 72}, {2, 1.5f, 77}, {3.5f, 0.5f, 76}},
        {{0, 1, 76}, {1, 0.5f, 79}, {1.5f, 0.5f, 76}, {2, 1, 72}, {3, 1, 74}},
        {{0, 1.5f, 74}, {1.5f, 0.5f, 71}, {2, 1, 67}, {3.5f, 0.5f, 76}},
        {{0, 1, 81}, {1, 0.5f, 79}, {1.5f, 0.5f, 76}, {2, 1, 76}, {3, 0.5f, 74}, {3.5f, 0.5f, 76}},
        {{0, 1, 77}, {1, 0.5f, 76}, {1.5f, 0.5f, 72}, {2, 1.5f, 69}, {3.5f, 0.5f, 72}},
        {{0, 1, 74}, {1, 0.5f, 71}, {1.5f, 0.5f, 74}, {2, 1.5f, 79}, {3.5f, 0.5f, 77}},
        {{0, 1, 76}, {1, 0.5f, 71}, {1.5f, 0.5f, 68}, {2, 2, 71}},
    };

    Voice bassVoice;
    bassVoice.shape = Shape::Saw;
    bassVoice.envelope = {0.003f, 0.12f, 0.55f, 0.04f};
    bassVoice.gain = 0.5f;
    bassVoice.lowPassHz = 850.0f;
    NoteCache bass(bassVoice);

    Voice padVoice;
    padVoice.shape = Shape::Saw;
    padVoice.envelope = {0.06f, 0.4f, 0.7f, 0.35f};
    padVoice.gain = 0.16f;
    padVoice.unison = 2;
    padVoice.detuneCents = 14.0f;
    padVoice.lowPassHz = 1400.0f;
    NoteCache pad(padVoice);

    Voice leadVoice;
    leadVoice.shape = Shape::Pulse;
    leadVoice.pulseWidth = 0.35f;
    leadVoice.envelope = {0.01f, 0.12f, 0.65f, 0.09f};
    leadVoice.gain = 0.3f;
    leadVoice.unison = 2;
    leadVoice.detuneCents = 8.0f;
    leadVoice.vibratoHz = 5.5f;
    leadVoice.vibratoCents = 14.0f;
    leadVoice.vibratoDelay = 0.18f;
    leadVoice.lowPassHz = 2600.0f;
    NoteCache lead(leadVoice);

    const Samples kickHit = kick(0.32f, 140.0f, 48.0f);
    const Samples snareHit = softSnare(0.18f, 7);
    const Samples hatHit = softHat(0.05f, 11);

    // The pad has a bus of its own so it can duck under the kick.
    LoopSequencer mixBus(RACE_MUSIC_BPM, BARS), padBus(RACE_MUSIC_BPM, BARS);
    for (int bar = 0; bar < BARS; ++bar) {
        const auto b0 = static_cast<float>(bar * 4);
        for (int beat = 0; beat < 4; ++beat) {
            const float b = b0 + static_cast<float>(beat);
            mixBus.hit(kickHit, b, 0.8f);
            if (beat % 2 == 1) mixBus.hit(snareHit, b, 0.42f);
            mixBus.hit(hatHit, b + 0.5f, 0.22f);
            mixBus.hit(hatHit, b + 0.25f, 0.07f);
            mixBus.hit(hatHit, b + 0.75f, 0.07f);
        }
        if (bar == BARS - 1) // a short fill into the top of the loop
            for (int i = 0; i < 4; ++i)
                mixBus.hit(snareHit, b0 + 3.0f + 0.25f * static_cast<float>(i),
                           0.18f + 0.06f * static_cast<float>(i));

        for (int e = 0; e < 8; ++e) {
            const float octave = e % 2 == 1 ? 12.0f : 0.0f;
            mixBus.note(bass, b0 + 0.5f * static_cast<float>(e), 0.4f, ROOT[bar] + octave,
                        e % 2 ? 0.8f : 1.0f);
        }
        for (float midi : CHORD[bar])
            padBus.note(pad, b0, 3.8f, midi);
        for (const Step& s : MELODY[bar])
            mixBus.note(lead, b0 + s.beat, s.length * 0.9f, s.midi);
    }

    // The pad dips on every kick, which keeps the groove pushing forward.
    Samples& padMix = padBus.samples();
    // The dip comes in over 4 ms and is fully back by the next beat, so the
    // pad's level never jumps (a jump would click on every beat).
    std::vector<float> duck(padBus.sampleAt(1.0f));
    const float beatLength = padBus.beatSeconds();
    const float tail = std::exp(-beatLength / 0.09f);
    for (std::size_t i = 0; i < duck.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float release = (std::exp(-t / 0.09f) - tail) / (1.0f - tail);
        duck[i] = 1.0f - 0.45f * std::min(t / 0.004f, 1.0f) * release;
    }
    for (std::size_t i = 0; i < padMix.size(); ++i)
        padMix[i] *= duck[i % duck.size()];

    Samples mix = mixBus.take();
    addInto(mix, padMix);
    return finish(std::move(mix));
}

// C major, Cmaj7 Am7 Fmaj7 G: a slow pad, a plucked arpeggio, a round bass
// and soft drums.
Samples buildMenuMusic() {
    constexpr int BARS = MENU_MUSIC_BARS;
    constexpr float ROOT[BARS] = {36, 45, 41, 43};
    constexpr float CHORD[BARS][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 67}};
    constexpr int ARP[8] = {0, 1, 2, 3, 2, 1, 2, 1};

    Voice padVoice;
    padVoice.shape = Shape::Triangle;
    padVoice.envelope = {0.5f, 0.6f, 0.8f, 1.0f};
    padVoice.gain = 0.16f;
    padVoice.unison = 2;
    padVoice.detuneCents = 10.0f;
    NoteCache pad(padVoice); // filtered as a whole bus below: its notes are long

    Voice pluckVoice;
    pluckVoice.shape = Shape::Triangle;
    pluckVoice.envelope = {0.004f, 0.3f, 0.0f, 0.25f};
    pluckVoice.gain = 0.16f;
    pluckVoice.lowPassHz = 3000.0f;
    NoteCache pluck(pluckVoice);

    Voice bassVoice;
    bassVoice.shape = Shape::Triangle;
    bassVoice.envelope = {0.01f, 0.3f, 0.6f, 0.15f};
    bassVoice.gain = 0.45f;
    bassVoice.lowPassHz = 500.0f;
    NoteCache bass(bassVoice);

    const Samples kickHit = kick(0.4f, 110.0f, 45.0f);
    const Samples rim = softSnare(0.12f, 23);
    const Samples hatHit = softHat(0.04f, 31);

    LoopSequencer mixBus(MENU_MUSIC_BPM, BARS), padBus(MENU_MUSIC_BPM, BARS);
    for (int bar = 0; bar < BARS; ++bar) {
        const auto b0 = static_cast<float>(bar * 4);
        for (float midi : CHORD[bar])
            padBus.note(pad, b0, 3.9f, midi);
        for (int e = 0; e < 8; ++e)
            mixBus.note(pluck, b0 + 0.5f * static_cast<float>(e), 0.3f, CHORD[bar][ARP[e]] + 12.0f,
                        e % 2 ? 0.7f : 1.0f);
        mixBus.note(bass, b0, 1.8f, ROOT[bar]);
        mixBus.note(bass, b0 + 2.0f, 1.3f, ROOT[bar]);
        mixBus.note(bass, b0 + 3.5f, 0.4f, ROOT[bar] + 7.0f, 0.7f);

        mixBus.hit(kickHit, b0, 0.55f);
        mixBus.hit(kickHit, b0 + 2.5f, 0.35f);
        mixBus.hit(rim, b0 + 1.0f, 0.14f);
        mixBus.hit(rim, b0 + 3.0f, 0.14f);
        for (int e = 0; e < 8; ++e)
            mixBus.hit(hatHit, b0 + 0.5f * static_cast<float>(e), e % 2 ? 0.09f : 0.04f);
    }
    filterLoop(padBus.samples(), OnePole::lowPass(1500.0f));
    Samples mix = mixBus.take();
    addInto(mix, padBus.samples());
    return finish(std::move(mix));
}

} // namespace nc::content::sounds
