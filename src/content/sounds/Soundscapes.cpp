/*
 * Renders a fixed timetable of sounds into a stereo buffer, with no audio device involved. The
 * race and menu functions each fill a list of cues, and one shared routine then walks the
 * requested length buffer by buffer, giving the mixer a fresh snapshot of what sounds at that
 * moment. A single mixer serves the whole run, so its state carries over from buffer to buffer.
 */
#include "content/sounds/Soundscapes.h"

#include "content/sounds/GameSounds.h"
#include "content/sounds/SoundBuilders.h"
#include "engine/audio/Mixer.h"

#include <cmath>
#include <memory>

namespace nc::content::soundscapes {

namespace {

// A timeline of sounds, each played from `at` seconds; mixed in device-sized
// buffers the way the audio thread does it.
struct Cue {
    std::shared_ptr<AudioClip> clip;
    double at;
    float gain;
    bool loop;
};

std::vector<float> play(const std::vector<Cue>& cues, float seconds) {
    constexpr int BUFFER = 1024;
    const auto total = static_cast<std::size_t>(static_cast<double>(seconds) * AudioClip::SAMPLE_RATE);
    std::vector<float> out(total * 2, 0.0f);
    Mixer mixer;
    for (std::size_t done = 0; done < total; done += BUFFER) {
        const int frames = static_cast<int>(std::min<std::size_t>(BUFFER, total - done));
        const double now = static_cast<double>(done) / AudioClip::SAMPLE_RATE;
        MixSnapshot snapshot;
        // Cues are taken in list order until the snapshot is full, so when voices run short the
        // earlier entries win. The race pushes its music and engine near the front.
        for (std::size_t c = 0; c < cues.size() && snapshot.count < MixSnapshot::MAX_VOICES; ++c) {
            const Cue& cue = cues[c];
            // A cue enters with the first buffer that starts at or after its time. One-shots stay
            // listed until 0.1 s past their end, loops until the run is over.
            if (now < cue.at || (!cue.loop && now > cue.at + cue.clip->length() + 0.1)) continue;
            MixVoice& v = snapshot.voices[snapshot.count++];
            // The id stays the same in every buffer, which marks the voice as the same one
            // continuing.
            v.sourceId = c + 1;
            v.serial = 1;
            v.samples = cue.clip->samples.data();
            v.sampleCount = static_cast<std::uint32_t>(cue.clip->frames());
            v.channels = static_cast<std::uint8_t>(cue.clip->channels);
            // Makes up for starting on a buffer edge: a cue due 300 samples before this buffer is
            // read from sample 300.
            v.position = (now - cue.at) * AudioClip::SAMPLE_RATE;
            v.gain = cue.gain;
            v.loop = cue.loop;
        }
        mixer.mix(snapshot, out.data() + 2 * done, frames, 2);
    }
    return out;
}

} // namespace

std::vector<float> race(float seconds) {
    // The volumes the race gives them with sound and music at 100.
    std::vector<Cue> cues;
    cues.push_back({countdownBeeps(), 0.0, 0.5f, false});
    cues.push_back({raceMusic(), 0.0, 0.8f, true});
    const double go = sounds::COUNTDOWN_SECONDS;
    cues.push_back({engineHum(), go, 1.0f, true});
    const auto& squeals = brakeSqueals();
    int take = 0;
    for (double t = go + 2.0; t < seconds; t += 2.6)
        cues.push_back({squeals[static_cast<std::size_t>(take++) % squeals.size()], t, 1.0f, false});
    for (double t = go + 1.1; t < seconds; t += 3.7)
        cues.push_back({pickupChime(), t, 1.0f, false});
    for (double t = go + 4.3; t < seconds; t += 6.1)
        cues.push_back({contactKnock(), t, 1.0f, false});
    // Crashes land on a squeal and a pickup: the loudest moments a race has.
    for (double t = go + 2.0 + 2.6 * 3; t < seconds; t += 2.6 * 4) {
        // The first falls at 7.5 + 2 + 7.8 = 17.3 s, together with the fourth squeal, and then
        // with every fourth one.
        cues.push_back({crashHit(), t + 0.05, 1.0f, false});
        cues.push_back({pickupChime(), t + 0.1, 1.0f, false});
    }
    for (double t = go + 5.0; t < seconds; t += 9.5)
        cues.push_back({nitroWhoosh(), t, 1.0f, false});
    return play(cues, seconds);
}

std::vector<float> menus(float seconds) {
    std::vector<Cue> cues;
    cues.push_back({menuMusic(), 0.0, 1.0f, true});
    for (double t = 1.5; t < seconds; t += 4.0)
        cues.push_back({pickupChime(), t, 1.0f, false});
    return play(cues, seconds);
}

} // namespace nc::content::soundscapes
