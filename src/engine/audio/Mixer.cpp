/*
 * Turns a snapshot of mono voices into interleaved device samples. mix() cuts the buffer into
 * chunks, mixChunk() pairs each voice with its state from the chunk before, and mixVoice() adds it
 * to the accumulator, which is then limited and copied to every channel. Two state tables
 * alternate, one read while the other is written. SnapshotExchange passes snapshots between
 * threads by swapping slot numbers, so no voice data is copied there.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace nc {

int Mixer::activeVoices() const {
    int n = 0;
    for (int i = 0; i < stateCount_[current_]; ++i)
        n += states_[current_][i].finished ? 0 : 1;
    return n;
}

void Mixer::mix(const MixSnapshot& snapshot, float* out, int frames, int channels) {
    if (!out || frames <= 0 || channels <= 0) return;
    while (frames > 0) {
        int n = std::min(frames, CHUNK_FRAMES);
        mixChunk(snapshot, out, n, channels);
        out += static_cast<std::ptrdiff_t>(n) * channels;
        frames -= n;
    }
}

void Mixer::mixChunk(const MixSnapshot& snapshot, float* out, int frames, int channels) {
    std::fill(acc_.begin(), acc_.begin() + frames, 0.0f);
    // Only voices in the snapshot are carried into the next table, so a voice that drops out for
    // one chunk loses its state and is seeded again if it returns.
    const auto& previous = states_[current_];
    const int previousCount = stateCount_[current_];
    auto& next = states_[1 - current_];
    int nextCount = 0;

    const int count = std::clamp(snapshot.count, 0, MixSnapshot::MAX_VOICES);
    for (int v = 0; v < count; ++v) {
        const MixVoice& voice = snapshot.voices[v];
        if (!voice.samples || voice.sampleCount == 0) continue;
        VoiceState state;
        bool known = false;
        for (int p = 0; p < previousCount; ++p) {
            const VoiceState& s = previous[p];
            // A restart raises the serial, say from 7 to 8, so the old state no longer matches and
            // the sound begins anew. The samples pointer catches a clip exchanged during play.
            if (s.sourceId == voice.sourceId && s.serial == voice.serial && s.samples == voice.samples) {
                state = s;
                known = true;
                break;
            }
        }
        if (!known) {
            state.sourceId = voice.sourceId;
            state.serial = voice.serial;
            state.samples = voice.samples;
            state.position = std::clamp(voice.position, 0.0, static_cast<double>(voice.sampleCount));
            state.gain = voice.gain; // a new sound starts at its level, no fade-in
            state.finished = !voice.loop && state.position >= voice.sampleCount;
        }
        // Finished voices are remembered so that a late snapshot does not
        // start their tail again.
        if (!state.finished) state.finished = !mixVoice(voice, state, acc_.data(), frames);
        next[nextCount++] = state;
    }
    stateCount_[1 - current_] = nextCount;
    current_ = 1 - current_;

    for (int i = 0; i < frames; ++i) {
        float s = std::clamp(acc_[i], -1.0f, 1.0f);
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = s;
    }
}

bool Mixer::mixVoice(const MixVoice& voice, VoiceState& state, float* acc, int frames) const {
    const double count = voice.sampleCount;
    // Clip samples per output frame: pitch 1 on a 48000 Hz device gives 0.91875. A negative pitch
    // counts as 0 and holds the position.
    const double step =
        std::max(0.0f, voice.pitch) * static_cast<double>(AudioClip::SAMPLE_RATE) / deviceRate_;
    const float target = std::clamp(voice.gain, 0.0f, 1.0f);
    // Volume changes are spread over the buffer so they do not click.
    const float gainStep = (target - state.gain) / frames;
    float gain = state.gain;
    double pos = state.position;
    const float* s = voice.samples;
    for (int i = 0; i < frames; ++i) {
        gain += gainStep;
        auto idx = static_cast<std::uint32_t>(pos);
        if (idx >= voice.sampleCount) idx = voice.sampleCount - 1;
        float frac = static_cast<float>(pos - idx);
        float a = s[idx];
        // Position 2.25 between samples 0.4 and 0.8 yields 0.5. Past the last sample a loop blends
        // towards its first one, while a single play holds the last value.
        float b = idx + 1 < voice.sampleCount ? s[idx + 1] : (voice.loop ? s[0] : a);
        acc[i] += (a + (b - a) * frac) * gain;
        pos += step;
        if (pos >= count) {
            if (!voice.loop) {
                state.position = count;
                state.gain = target;
                return false;
            }
            // The remainder also covers a step longer than the clip: 250 in a clip of 100 samples
            // becomes 50.
            pos = std::fmod(pos, count);
        }
    }
    state.position = pos;
    state.gain = target;
    return true;
}

void SnapshotExchange::publish() {
    // The low bits carry the slot number and FRESH marks it as unread. At the first publish slot 0
    // goes in as 4 and slot 1 comes back for writing. The release half makes the filled slot
    // visible before its number.
    back_ = middle_.exchange(back_ | FRESH, std::memory_order_acq_rel) & ~FRESH;
}

const MixSnapshot& SnapshotExchange::acquire() {
    // Without the FRESH test, a second call with nothing new would swap the current snapshot for
    // an older one.
    if (middle_.load(std::memory_order_acquire) & FRESH)
        front_ = middle_.exchange(front_, std::memory_order_acq_rel) & ~FRESH;
    return slots_[front_];
}

} // namespace nc
