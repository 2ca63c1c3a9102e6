/*
 * Mixes a snapshot's voices into the output and records how far each has played. Every chunk
 * matches the voices to the states left by the chunk before, adds their interpolated samples to a
 * left and a right accumulator and sends the sums through a look-ahead limiter. The states sit in
 * two arrays that swap roles after each chunk, so position, gain and fade carry on across calls.
 * The limiter's delay line carries on too, which makes the output lag the voices by
 * LOOKAHEAD_FRAMES.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace nc {

// The serial must match as well, or a restarted source would be given the clock of its earlier
// play. Null means there is no clock for this play.
const VoiceClock* PlayedVoices::find(std::uint64_t sourceId, std::uint32_t serial) const {
    for (int i = 0; i < count; ++i)
        if (voices[i].sourceId == sourceId && voices[i].serial == serial) return &voices[i];
    return nullptr;
}

Mixer::Mixer(int deviceRate) : deviceRate_(deviceRate > 0 ? deviceRate : AudioClip::SAMPLE_RATE) {
    // The limiter lets go over about 80 ms: fast enough not to pump, slow
    // enough not to ripple on the bass.
    releaseCoefficient_ = 1.0f - std::exp(-1.0f / (0.08f * static_cast<float>(deviceRate_)));
    // A need of 1 asks for no reduction; the empty delay line must not turn down the first sounds.
    needed_.fill(1.0f);
}

int Mixer::activeVoices() const {
    int n = 0;
    for (int i = 0; i < stateCount_[current_]; ++i) {
        const VoiceState& s = states_[current_][i];
        n += s.finished || s.releasing ? 0 : 1;
    }
    return n;
}

void Mixer::mix(const MixSnapshot& snapshot, float* out, int frames, int channels) {
    if (!out || frames <= 0 || channels <= 0) return;
    // Counts even when no voice plays, because the audio system takes a standing count for a
    // stalled device.
    played_.framesMixed += static_cast<std::uint64_t>(frames);
    while (frames > 0) {
        int n = std::min(frames, CHUNK_FRAMES);
        mixChunk(snapshot, out, n, channels);
        out += static_cast<std::ptrdiff_t>(n) * channels;
        frames -= n;
    }
    // The clocks of the voices still in the snapshot.
    played_.count = 0;
    for (int i = 0; i < stateCount_[current_] && played_.count < MixSnapshot::MAX_VOICES; ++i) {
        const VoiceState& s = states_[current_][i];
        if (s.releasing) continue;
        played_.voices[played_.count++] = {s.sourceId, s.serial, s.position, s.finished};
    }
}

void Mixer::mixChunk(const MixSnapshot& snapshot, float* out, int frames, int channels) {
    std::fill(accLeft_.begin(), accLeft_.begin() + frames, 0.0f);
    std::fill(accRight_.begin(), accRight_.begin() + frames, 0.0f);
    const auto& previous = states_[current_];
    const int previousCount = stateCount_[current_];
    auto& next = states_[1 - current_];
    int nextCount = 0;
    // Marks the old states that a snapshot voice took over; the others are faded out further down.
    std::array<bool, MAX_STATES> carried{};

    const int count = std::clamp(snapshot.count, 0, MixSnapshot::MAX_VOICES);
    for (int v = 0; v < count; ++v) {
        const MixVoice& voice = snapshot.voices[v];
        // mixVoice() takes the last index as sampleCount - 1, which would wrap round for an empty
        // clip.
        if (!voice.samples || voice.sampleCount == 0) continue;
        VoiceState state;
        bool known = false;
        for (int p = 0; p < previousCount; ++p) {
            const VoiceState& s = previous[p];
            // A match continues from the mixer's own position and gain; the snapshot's position
            // counts only for a new voice. Comparing the samples pointer makes a clip swapped in
            // mid-play a new voice, while the old one fades out.
            if (s.sourceId == voice.sourceId && s.serial == voice.serial && s.samples == voice.samples &&
                !s.releasing) {
                state = s;
                carried[p] = true;
                known = true;
                break;
            }
        }
        if (!known) {
            state.sourceId = voice.sourceId;
            state.serial = voice.serial;
            state.samples = voice.samples;
            state.sampleCount = voice.sampleCount;
            state.channels = voice.channels == 2 ? 2 : 1;
            state.position = std::clamp(voice.position, 0.0, static_cast<double>(voice.sampleCount));
            // Starts at the full target gain, so the fade-in alone shapes the start.
            state.gain = std::clamp(voice.gain, 0.0f, 1.0f);
            state.fade = 0; // fades in
            state.finished = !voice.loop && state.position >= voice.sampleCount;
        }
        state.pitch = voice.pitch;
        state.loop = voice.loop;
        // Finished voices are remembered so that a late snapshot does not
        // start their tail again.
        if (!state.finished) state.finished = !mixVoice(state, voice.gain, frames);
        next[nextCount++] = state;
    }
    // Sounds that left the snapshot (stopped, paused, their object gone) fade
    // out from where they were instead of stopping dead.
    for (int p = 0; p < previousCount && nextCount < MAX_STATES; ++p) {
        // A finished state has nothing left to fade, so it is forgotten once its voice leaves the
        // snapshot.
        if (carried[p] || previous[p].finished) continue;
        VoiceState state = previous[p];
        state.releasing = true;
        if (mixVoice(state, state.gain, frames)) next[nextCount++] = state;
    }
    stateCount_[1 - current_] = nextCount;
    current_ = 1 - current_;
    limit(out, frames, channels);
}

// Adds one voice to the accumulators and returns false once it has reached its end or faded out.
bool Mixer::mixVoice(VoiceState& state, float targetGain, int frames) {
    const double count = state.sampleCount;
    // Clip frames per device frame: pitch 1 on a 48000 Hz device gives 0.91875. A negative pitch
    // counts as 0, which holds the position and keeps the voice alive.
    const double step =
        std::max(0.0f, state.pitch) * static_cast<double>(AudioClip::SAMPLE_RATE) / deviceRate_;
    const float target = std::clamp(targetGain, 0.0f, 1.0f);
    // Volume changes are spread over the buffer so they do not click.
    const float gainStep = (target - state.gain) / static_cast<float>(frames);
    const float fadeStep = state.releasing ? -1.0f / FADE_OUT_FRAMES : 1.0f / FADE_IN_FRAMES;
    float gain = state.gain;
    float fade = state.fade;
    double pos = state.position;
    const float* s = state.samples;
    const std::uint32_t last = state.sampleCount - 1;
    const bool stereo = state.channels == 2;
    bool alive = true;
    int i = 0;
    // One step of the voice; `ramp` while a fade runs.
    auto step1 = [&](bool ramp) {
        gain += gainStep;
        if (ramp) fade = std::clamp(fade + fadeStep, 0.0f, 1.0f);
        auto idx = static_cast<std::uint32_t>(pos);
        // A looping voice may begin exactly at its end. With 100 frames and pos 100, idx becomes
        // 99, nextIdx 0 and frac 1, which yields sample 0.
        if (idx > last) idx = last;
        const std::uint32_t nextIdx = idx < last ? idx + 1 : (state.loop ? 0 : idx);
        const float frac = static_cast<float>(pos - idx);
        const float g = gain * fade;
        if (stereo) {
            const float l0 = s[2 * idx], l1 = s[2 * nextIdx];
            const float r0 = s[2 * idx + 1], r1 = s[2 * nextIdx + 1];
            accLeft_[i] += (l0 + (l1 - l0) * frac) * g;
            accRight_[i] += (r0 + (r1 - r0) * frac) * g;
        } else {
            const float a = s[idx], b = s[nextIdx];
            const float m = (a + (b - a) * frac) * g;
            accLeft_[i] += m;
            accRight_[i] += m;
        }
        pos += step;
        // A voice that ends is parked at its full length. A loop wraps with fmod because one step
        // can be longer than a very short clip.
        if (pos >= count) {
            if (!state.loop) {
                pos = count;
                return false;
            }
            pos = std::fmod(pos, count);
        }
        return !(state.releasing && fade <= 0.0f);
    };
    // While fading, then (the usual case) at full fade without the ramp.
    for (; i < frames && alive && (state.releasing || fade < 1.0f); ++i)
        alive = step1(true);
    for (; i < frames && alive; ++i)
        alive = step1(false);
    state.position = pos;
    // Set outright, so neither rounding nor an early end leaves the gain short of its target.
    state.gain = target;
    state.fade = fade;
    return alive;
}

// Sends each frame out LOOKAHEAD_FRAMES late, which gives the gain time to fall before a peak
// arrives.
void Mixer::limit(float* out, int frames, int channels) {
    for (int i = 0; i < frames; ++i) {
        const float left = accLeft_[i] * HEADROOM;
        const float right = accRight_[i] * HEADROOM;
        const float peak = std::max(std::abs(left), std::abs(right));
        // A peak at twice CEILING needs a gain of 0.5.
        const float need = peak > CEILING ? CEILING / peak : 1.0f;

        // The frame leaving the delay now, and the gain it needs.
        const float outLeft = delayLeft_[delayAt_];
        const float outRight = delayRight_[delayAt_];
        const float outNeed = needed_[delayAt_];
        delayLeft_[delayAt_] = left;
        delayRight_[delayAt_] = right;
        needed_[delayAt_] = need;
        delayAt_ = (delayAt_ + 1) % LOOKAHEAD_FRAMES;
        // Adds the entering frame and takes off the leaving one, so the scan below runs only while
        // a loud frame is waiting.
        loudInWindow_ += (need < 1.0f ? 1 : 0) - (outNeed < 1.0f ? 1 : 0);

        // Turn down ahead of the loudest frame in the window, over the
        // window's length; come back up slowly.
        float lowest = outNeed;
        if (loudInWindow_ > 0)
            for (float n : needed_)
                lowest = std::min(lowest, n);
        // The fall is linear: for a lowest of 0.5, a gain of 1 gets there in LOOKAHEAD_FRAMES
        // steps.
        if (lowest < limiterGain_)
            limiterGain_ = std::max(lowest, limiterGain_ - (1.0f - lowest) / LOOKAHEAD_FRAMES);
        else
            limiterGain_ += (lowest - limiterGain_) * releaseCoefficient_;
        // Never above what this frame needs, so no peak gets through.
        const float g = std::min(limiterGain_, outNeed);
        // The gain already keeps the peak at CEILING; the clamp catches rounding.
        const float l = std::clamp(outLeft * g, -CEILING, CEILING);
        const float r = std::clamp(outRight * g, -CEILING, CEILING);
        float* frame = out + static_cast<std::ptrdiff_t>(i) * channels;
        if (channels == 1) {
            frame[0] = 0.5f * (l + r);
        } else {
            frame[0] = l;
            frame[1] = r;
            for (int c = 2; c < channels; ++c)
                frame[c] = 0.0f;
        }
    }
}

} // namespace nc
