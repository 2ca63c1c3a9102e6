#include "content/sounds/SoundBuilders.h"
#include "content/sounds/SoundTools.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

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

// Two sides of an arrangement, each a loop of the same length.
struct Stereo {
    Samples left, right;
    explicit Stereo(std::size_t length) : left(length, 0.0f), right(length, 0.0f) {}

    // A mono bus at `pan` (-1 left, 0 centre, 1 right), equal power.
    void place(const Samples& bus, float pan, float gain = 1.0f) {
        const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * std::numbers::pi_v<float>;
        add(left, bus, 0, gain * std::cos(angle));
        add(right, bus, 0, gain * std::sin(angle));
    }
    // The bus once more, later and on one side: an echo, or with a delay of
    // a few milliseconds, width.
    void echo(const Samples& bus, float seconds, float pan, float gain) {
        const auto delay = static_cast<std::size_t>(secondsToSamples(seconds));
        const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * std::numbers::pi_v<float>;
        add(left, bus, delay, gain * std::cos(angle));
        add(right, bus, delay, gain * std::sin(angle));
    }

private:
    static void add(Samples& side, const Samples& bus, std::size_t delay, float gain) {
        if (gain == 0.0f || side.empty()) return;
        soundtools::mixWrapped(side, std::span<const float>(bus.data(), std::min(bus.size(), side.size())),
                               delay, gain);
    }
};

// Sums to one interleaved loop, shapes it and sets its loudness: the same
// saturation on both sides, then the RMS of both to `targetRms`, with the
// peaks kept under 0.95.
Samples finish(Stereo mix, float targetRms) {
    soundtools::removeDc(mix.left);
    soundtools::removeDc(mix.right);
    const float peak = std::max(peakLevel(mix.left), peakLevel(mix.right));
    if (peak > 0) {
        applyGain(mix.left, 1.0f / peak);
        applyGain(mix.right, 1.0f / peak);
    }
    soundtools::saturate(mix.left, 1.3f);
    soundtools::saturate(mix.right, 1.3f);
    Samples out(mix.left.size() * 2);
    for (std::size_t i = 0; i < mix.left.size(); ++i) {
        out[2 * i] = mix.left[i];
        out[2 * i + 1] = mix.right[i];
    }
    const float rms = rmsLevel(out);
    if (rms > 0) applyGain(out, targetRms / rms);
    const float loudest = peakLevel(out);
    if (loudest > 0.95f) applyGain(out, 0.95f / loudest);
    return out;
}

} // namespace

// A minor at 140 BPM, 56 bars (96 s):
//   intro   bars  0-7   drums and bass, the pad comes in halfway;
//   A       bars  8-23  the lead, the second time with an arpeggio answering;
//   B       bars 24-31  a breakdown on F G Em Am: half-time drums, wide pad;
//   A'      bars 32-47  the lead an octave up over a counter line;
//   build   bars 48-55  drums, bass and a rising snare roll back to the top.
Samples buildRaceMusic() {
    constexpr int BARS = RACE_MUSIC_BARS;
    constexpr float ROOT_A[8] = {45, 41, 48, 43, 45, 41, 43, 40};
    constexpr float CHORD_A[8][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62},
                                     {57, 60, 64}, {57, 60, 65}, {55, 59, 62}, {56, 59, 64}};
    constexpr float ROOT_B[4] = {41, 43, 40, 45};
    constexpr float CHORD_B[4][3] = {{57, 60, 65}, {55, 59, 62}, {55, 59, 64}, {57, 60, 64}};
    static const std::vector<Step> MELODY[8] = {
        {{0, 1, 76}, {1, 0.5f, 74}, {1.5f, 0.5f, 72}, {2, 1.5f, 69}, {3.5f, 0.5f, 72}},
        {{0, 1, 72}, {1, 0.5f, 69}, {1.5f, 0.5f, 72}, {2, 1.5f, 77}, {3.5f, 0.5f, 76}},
        {{0, 1, 76}, {1, 0.5f, 79}, {1.5f, 0.5f, 76}, {2, 1, 72}, {3, 1, 74}},
        {{0, 1.5f, 74}, {1.5f, 0.5f, 71}, {2, 1, 67}, {3.5f, 0.5f, 76}},
        {{0, 1, 81}, {1, 0.5f, 79}, {1.5f, 0.5f, 76}, {2, 1, 76}, {3, 0.5f, 74}, {3.5f, 0.5f, 76}},
        {{0, 1, 77}, {1, 0.5f, 76}, {1.5f, 0.5f, 72}, {2, 1.5f, 69}, {3.5f, 0.5f, 72}},
        {{0, 1, 74}, {1, 0.5f, 71}, {1.5f, 0.5f, 74}, {2, 1.5f, 79}, {3.5f, 0.5f, 77}},
        {{0, 1, 76}, {1, 0.5f, 71}, {1.5f, 0.5f, 68}, {2, 2, 71}},
    };
    // Long notes over the breakdown.
    static const std::vector<Step> BREAK_MELODY[4] = {
        {{0, 3, 72}, {3, 1, 74}}, {{0, 3, 74}, {3, 1, 71}}, {{0, 2, 71}, {2, 2, 76}}, {{0, 4, 76}}};

    enum Section { INTRO, A, B, A2, BUILD };
    auto sectionOf = [](int bar) {
        if (bar < 8) return INTRO;
        if (bar < 24) return A;
        if (bar < 32) return B;
        if (bar < 48) return A2;
        return BUILD;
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
    NoteCache padLeft(padVoice);
    padVoice.detuneCents = 19.0f; // the other side beats at its own rate: width
    NoteCache padRight(padVoice);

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

    Voice arpVoice;
    arpVoice.shape = Shape::Triangle;
    arpVoice.envelope = {0.003f, 0.15f, 0.0f, 0.08f};
    arpVoice.gain = 0.2f;
    arpVoice.lowPassHz = 3500.0f;
    NoteCache arp(arpVoice);

    const Samples kickHit = kick(0.32f, 140.0f, 48.0f);
    const Samples snareHit = softSnare(0.18f, 7);
    const Samples hatHit = softHat(0.05f, 11);
    const Samples openHat = softHat(0.16f, 13);

    LoopSequencer drums(RACE_MUSIC_BPM, BARS), hats(RACE_MUSIC_BPM, BARS), bassBus(RACE_MUSIC_BPM, BARS),
        padL(RACE_MUSIC_BPM, BARS), padR(RACE_MUSIC_BPM, BARS), leadBus(RACE_MUSIC_BPM, BARS),
        arpBus(RACE_MUSIC_BPM, BARS);
    for (int bar = 0; bar < BARS; ++bar) {
        const auto b0 = static_cast<float>(bar * 4);
        const Section section = sectionOf(bar);
        const bool breakdown = section == B;
        const int inA = bar % 8;
        const float root = breakdown ? ROOT_B[bar % 4] : ROOT_A[inA];
        const float* chord = breakdown ? CHORD_B[bar % 4] : CHORD_A[inA];

        // Drums: four on the floor, half time in the breakdown.
        for (int beat = 0; beat < 4; ++beat) {
            const float b = b0 + static_cast<float>(beat);
            if (!breakdown || beat % 2 == 0) drums.hit(kickHit, b, breakdown ? 0.55f : 0.8f);
            if (beat % 2 == 1 && !(breakdown && beat == 1)) drums.hit(snareHit, b, 0.42f);
            if (section != INTRO || bar >= 2) hats.hit(hatHit, b + 0.5f, 0.22f);
            if (!breakdown) {
                hats.hit(hatHit, b + 0.25f, 0.07f);
                hats.hit(hatHit, b + 0.75f, 0.07f);
            }
        }
        if (section == A2 && bar % 2 == 1) hats.hit(openHat, b0 + 3.5f, 0.12f);
        if (bar % 8 == 7 && section != BUILD) // a short fill into the next phrase
            for (int i = 0; i < 4; ++i)
                drums.hit(snareHit, b0 + 3.0f + 0.25f * static_cast<float>(i),
                          0.18f + 0.06f * static_cast<float>(i));
        if (section == BUILD && bar >= 52) { // the roll that brings the loop back round
            const int per = bar >= 54 ? 8 : 4;
            for (int i = 0; i < 4 * per; ++i) {
                const float k = (static_cast<float>(bar - 52) * 4 + static_cast<float>(i) / per) / 16.0f;
                drums.hit(snareHit, b0 + static_cast<float>(i) / per, 0.08f + 0.3f * k);
            }
        }

        // Bass: the octave bounce, held notes in the breakdown.
        if (breakdown) {
            bassBus.note(bass, b0, 1.8f, root);
            bassBus.note(bass, b0 + 2.0f, 1.8f, root + 12.0f, 0.7f);
        } else {
            for (int e = 0; e < 8; ++e) {
                const float octave = e % 2 == 1 ? 12.0f : 0.0f;
                bassBus.note(bass, b0 + 0.5f * static_cast<float>(e), 0.4f, root + octave,
                             e % 2 ? 0.8f : 1.0f);
            }
        }

        // Pad from the middle of the intro on.
        if (section != INTRO || bar >= 4)
            for (int n = 0; n < 3; ++n) {
                padL.note(padLeft, b0, 3.8f, chord[n], breakdown ? 1.2f : 1.0f);
                padR.note(padRight, b0, 3.8f, chord[n] + (n == 0 ? 12.0f : 0.0f), breakdown ? 1.2f : 1.0f);
            }

        // Lead and its answers.
        if (section == A || section == A2) {
            const float up = section == A2 ? 12.0f : 0.0f;
            for (const Step& st : MELODY[inA])
                leadBus.note(lead, b0 + st.beat, st.length * 0.9f, st.midi + up, section == A2 ? 0.7f : 1.0f);
        } else if (breakdown) {
            for (const Step& st : BREAK_MELODY[bar % 4])
                leadBus.note(lead, b0 + st.beat, st.length * 0.95f, st.midi, 0.8f);
        }
        const bool arpeggio = (section == A && bar >= 16) || breakdown || section == A2;
        if (arpeggio) {
            const int per = breakdown ? 4 : 2; // 16ths in the breakdown, 8ths elsewhere
            for (int i = 0; i < 4 * per; ++i) {
                const float midi = chord[i % 3] + 12.0f + (i % 6 >= 3 ? 12.0f : 0.0f);
                arpBus.note(arp, b0 + static_cast<float>(i) / per, 0.8f / per, midi, i % per ? 0.6f : 1.0f);
            }
        }
    }

    // The pads dip on every kick, which keeps the groove pushing forward.
    // The dip comes in over 4 ms and is fully back by the next beat, so the
    // pad's level never jumps (a jump would click on every beat).
    std::vector<float> duck(padL.sampleAt(1.0f));
    const float beatLength = padL.beatSeconds();
    const float tail = std::exp(-beatLength / 0.09f);
    for (std::size_t i = 0; i < duck.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float release = (std::exp(-t / 0.09f) - tail) / (1.0f - tail);
        duck[i] = 1.0f - 0.45f * std::min(t / 0.004f, 1.0f) * release;
    }
    for (LoopSequencer* padBus : {&padL, &padR}) {
        Samples& padMix = padBus->samples();
        for (std::size_t i = 0; i < padMix.size(); ++i)
            padMix[i] *= duck[i % duck.size()];
    }

    Stereo mix(drums.samples().size());
    mix.place(drums.samples(), 0.0f);
    mix.place(hats.samples(), 0.3f);
    mix.echo(hats.samples(), 0.011f, -0.6f, 0.35f);
    mix.place(bassBus.samples(), 0.0f);
    mix.place(padL.samples(), -0.7f);
    mix.place(padR.samples(), 0.7f);
    mix.place(leadBus.samples(), 0.1f);
    // A dotted-eighth echo of the lead on the left.
    mix.echo(leadBus.samples(), leadBus.beatSeconds() * 0.75f, -0.8f, 0.25f);
    mix.place(arpBus.samples(), -0.35f);
    mix.echo(arpBus.samples(), arpBus.beatSeconds() * 0.5f, 0.6f, 0.3f);
    return finish(std::move(mix), RACE_MUSIC_RMS);
}

// C major at 90 BPM, 36 bars (96 s):
//   A     bars  0-7   pad and a plucked arpeggio, soft kick;
//   B     bars  8-15  a gentle melody over it, bass and brushes;
//   C     bars 16-23  Am Em F G, the arpeggio turned around, sparser drums;
//   B'    bars 24-31  the melody an octave lower with a bell answering;
//   tail  bars 32-35  pad and pluck alone, back to the top.
Samples buildMenuMusic() {
    constexpr int BARS = MENU_MUSIC_BARS;
    constexpr float ROOT_A[4] = {36, 45, 41, 43};
    constexpr float CHORD_A[4][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 67}};
    constexpr float ROOT_C[4] = {45, 40, 41, 43};
    constexpr float CHORD_C[4][4] = {{57, 60, 64, 69}, {55, 59, 64, 67}, {57, 60, 65, 69}, {55, 59, 62, 67}};
    constexpr int ARP[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    constexpr int ARP_C[8] = {3, 2, 1, 0, 1, 2, 3, 2};
    static const std::vector<Step> MELODY[4] = {
        {{0, 1.5f, 76}, {1.5f, 0.5f, 74}, {2, 2, 72}},
        {{0, 1, 72}, {1, 1, 76}, {2, 1.5f, 79}, {3.5f, 0.5f, 77}},
        {{0, 2, 77}, {2, 1, 76}, {3, 1, 72}},
        {{0, 1.5f, 74}, {1.5f, 0.5f, 72}, {2, 2, 71}},
    };

    enum Section { A, B, C, B2, TAIL };
    auto sectionOf = [](int bar) {
        if (bar < 8) return A;
        if (bar < 16) return B;
        if (bar < 24) return C;
        if (bar < 32) return B2;
        return TAIL;
    };

    Voice padVoice;
    padVoice.shape = Shape::Triangle;
    padVoice.envelope = {0.5f, 0.6f, 0.8f, 1.0f};
    padVoice.gain = 0.16f;
    padVoice.unison = 2;
    padVoice.detuneCents = 10.0f;
    NoteCache padLeft(padVoice); // filtered as a whole bus below: its notes are long
    padVoice.detuneCents = 14.0f;
    NoteCache padRight(padVoice);

    Voice pluckVoice;
    pluckVoice.shape = Shape::Triangle;
    pluckVoice.envelope = {0.004f, 0.3f, 0.0f, 0.25f};
    pluckVoice.gain = 0.16f;
    pluckVoice.lowPassHz = 4500.0f;
    NoteCache pluck(pluckVoice);

    Voice bassVoice;
    bassVoice.shape = Shape::Triangle;
    bassVoice.envelope = {0.01f, 0.3f, 0.6f, 0.15f};
    bassVoice.gain = 0.45f;
    bassVoice.lowPassHz = 500.0f;
    NoteCache bass(bassVoice);

    Voice fluteVoice;
    fluteVoice.shape = Shape::Sine;
    fluteVoice.envelope = {0.06f, 0.2f, 0.8f, 0.3f};
    fluteVoice.gain = 0.2f;
    fluteVoice.vibratoHz = 4.5f;
    fluteVoice.vibratoCents = 10.0f;
    fluteVoice.vibratoDelay = 0.25f;
    NoteCache flute(fluteVoice);

    // A small bell: a bright sparkle high up, so the calm music is not dull.
    Voice bellVoice;
    bellVoice.shape = Shape::Pulse;
    bellVoice.pulseWidth = 0.25f;
    bellVoice.envelope = {0.002f, 0.5f, 0.0f, 0.4f};
    bellVoice.gain = 0.3f;
    bellVoice.lowPassHz = 7000.0f;
    NoteCache bell(bellVoice);

    const Samples kickHit = kick(0.4f, 110.0f, 45.0f);
    const Samples rim = softSnare(0.12f, 23);
    const Samples hatHit = softHat(0.04f, 31);

    LoopSequencer drums(MENU_MUSIC_BPM, BARS), hats(MENU_MUSIC_BPM, BARS), padL(MENU_MUSIC_BPM, BARS),
        padR(MENU_MUSIC_BPM, BARS), pluckBus(MENU_MUSIC_BPM, BARS), bassBus(MENU_MUSIC_BPM, BARS),
        melodyBus(MENU_MUSIC_BPM, BARS), bellBus(MENU_MUSIC_BPM, BARS);
    for (int bar = 0; bar < BARS; ++bar) {
        const auto b0 = static_cast<float>(bar * 4);
        const Section section = sectionOf(bar);
        const bool turned = section == C;
        const float root = turned ? ROOT_C[bar % 4] : ROOT_A[bar % 4];
        const float* chord = turned ? CHORD_C[bar % 4] : CHORD_A[bar % 4];
        const int* order = turned ? ARP_C : ARP;

        for (int n = 0; n < 4; ++n) {
            padL.note(padLeft, b0, 3.9f, chord[n]);
            padR.note(padRight, b0, 3.9f, chord[n] + (n == 3 ? -12.0f : 0.0f));
        }
        for (int e = 0; e < 8; ++e)
            pluckBus.note(pluck, b0 + 0.5f * static_cast<float>(e), 0.3f, chord[order[e]] + 12.0f,
                          e % 2 ? 0.7f : 1.0f);
        if (section != A && section != TAIL) {
            bassBus.note(bass, b0, 1.8f, root);
            bassBus.note(bass, b0 + 2.0f, 1.3f, root);
            bassBus.note(bass, b0 + 3.5f, 0.4f, root + 7.0f, 0.7f);
        } else if (section == A && bar >= 4) {
            bassBus.note(bass, b0, 3.6f, root, 0.7f);
        }

        if (section != TAIL) {
            drums.hit(kickHit, b0, 0.55f);
            if (!turned) drums.hit(kickHit, b0 + 2.5f, 0.35f);
        }
        if (section == B || section == B2 || (turned && bar % 2 == 1)) {
            drums.hit(rim, b0 + 1.0f, 0.14f);
            drums.hit(rim, b0 + 3.0f, 0.14f);
        }
        if (section != TAIL)
            for (int e = 0; e < 8; ++e)
                hats.hit(hatHit, b0 + 0.5f * static_cast<float>(e), e % 2 ? 0.14f : 0.07f);

        if (section == B || section == B2) {
            const float down = section == B2 ? -12.0f : 0.0f;
            for (const Step& st : MELODY[bar % 4])
                melodyBus.note(flute, b0 + st.beat, st.length * 0.95f, st.midi + down);
        }
        if (section == B2 || section == C)
            for (const Step& st : MELODY[(bar + 2) % 4])
                bellBus.note(bell, b0 + st.beat + 0.5f, 0.3f, st.midi + 12.0f, 0.8f);
    }
    filterLoop(padL.samples(), OnePole::lowPass(1500.0f));
    filterLoop(padR.samples(), OnePole::lowPass(1500.0f));

    Stereo mix(drums.samples().size());
    mix.place(drums.samples(), 0.0f);
    mix.place(hats.samples(), 0.4f);
    mix.place(padL.samples(), -0.75f);
    mix.place(padR.samples(), 0.75f);
    mix.place(pluckBus.samples(), -0.3f);
    mix.echo(pluckBus.samples(), pluckBus.beatSeconds() * 0.75f, 0.7f, 0.3f);
    mix.place(bassBus.samples(), 0.0f);
    mix.place(melodyBus.samples(), 0.2f);
    mix.echo(melodyBus.samples(), melodyBus.beatSeconds(), -0.6f, 0.25f);
    mix.place(bellBus.samples(), 0.6f);
    mix.echo(bellBus.samples(), bellBus.beatSeconds() * 1.5f, -0.7f, 0.3f);
    return finish(std::move(mix), MENU_MUSIC_RMS);
}

} // namespace nc::content::sounds
