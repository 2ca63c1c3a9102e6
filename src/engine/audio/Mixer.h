#pragma once

#include "engine/audio/AudioClip.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace nc {

// One playing source as the main thread saw it at the end of a frame.
struct MixVoice {
    std::uint64_t sourceId = 0;
    std::uint32_t serial = 0; // which play() of the source
    const float* samples = nullptr;
    std::uint32_t sampleCount = 0; // frames of the clip (a stereo frame is two floats)
    std::uint8_t channels = 1;     // 1 = mono, 2 = interleaved stereo
    double position = 0;           // clip frames played so far, where a new voice starts
    float gain = 0;                // volume times master volume
    float pitch = 1;
    bool loop = false;
};

// The voices to mix from now on; fixed size so that handing it over never
// allocates.
struct MixSnapshot {
    static constexpr int MAX_VOICES = 64;
    std::array<MixVoice, MAX_VOICES> voices;
    int count = 0;
};

// How far the mixer has played one voice: the sound clock of its source.
struct VoiceClock {
    std::uint64_t sourceId = 0;
    std::uint32_t serial = 0;
    double position = 0; // clip frames
    bool finished = false;
};

// Every voice's clock after a mix, handed back to the main thread.
struct PlayedVoices {
    std::array<VoiceClock, MixSnapshot::MAX_VOICES> voices;
    int count = 0;
    std::uint64_t framesMixed = 0; // device frames since the mixer began

    const VoiceClock* find(std::uint64_t sourceId, std::uint32_t serial) const;
};

// Mixes snapshots into the device buffer. A voice keeps its own play position
// from one buffer to the next (matched by source, serial and clip), so the
// sound is continuous whatever the frame rate; the snapshot position only
// seeds a new voice. A sound fades in when it starts and out when it leaves
// the snapshot, so neither end clicks. The master bus leaves headroom and a
// look-ahead limiter keeps it under CEILING: the output never clips.
// Runs on the audio thread: no allocation, no locks.
class Mixer {
public:
    explicit Mixer(int deviceRate = AudioClip::SAMPLE_RATE);

    // Fills `frames` interleaved frames of `channels` floats in -1..1
    // (mono gets the sum of both sides, stereo left and right).
    void mix(const MixSnapshot& snapshot, float* out, int frames, int channels);
    // Voices heard in the last buffer (finished and fading-out ones excluded).
    int activeVoices() const;
    // The voices' clocks after the last mix().
    const PlayedVoices& played() const { return played_; }

    // Longest stretch mixed in one pass; longer buffers are done in chunks.
    static constexpr int CHUNK_FRAMES = 1024;
    // Gain of the master bus before the limiter: room for several loud sounds.
    static constexpr float HEADROOM = 0.7f;
    // The limiter's ceiling, -1 dBFS.
    static constexpr float CEILING = 0.891f;
    // Frames the limiter sees ahead, so it turns down before a peak, not on it.
    static constexpr int LOOKAHEAD_FRAMES = 64;
    static constexpr int FADE_IN_FRAMES = 128;
    static constexpr int FADE_OUT_FRAMES = 256;

private:
    struct VoiceState {
        std::uint64_t sourceId = 0;
        std::uint32_t serial = 0;
        const float* samples = nullptr;
        std::uint32_t sampleCount = 0;
        std::uint8_t channels = 1;
        double position = 0;
        float gain = 0;
        float pitch = 1;
        float fade = 0; // start and stop ramp, 0..1
        bool loop = false;
        bool releasing = false; // gone from the snapshot: fading out
        bool finished = false;
    };
    static constexpr int MAX_STATES = MixSnapshot::MAX_VOICES * 2;

    // Adds one voice to the accumulators; returns false once it ended.
    bool mixVoice(VoiceState& state, float targetGain, int frames);
    void mixChunk(const MixSnapshot& snapshot, float* out, int frames, int channels);
    void limit(float* out, int frames, int channels);

    int deviceRate_;
    std::array<VoiceState, MAX_STATES> states_[2];
    int stateCount_[2] = {0, 0};
    int current_ = 0;
    std::array<float, CHUNK_FRAMES> accLeft_{};
    std::array<float, CHUNK_FRAMES> accRight_{};
    PlayedVoices played_;

    // Limiter: the delayed bus and the gain each delayed frame needs.
    std::array<float, LOOKAHEAD_FRAMES> delayLeft_{};
    std::array<float, LOOKAHEAD_FRAMES> delayRight_{};
    std::array<float, LOOKAHEAD_FRAMES> needed_{};
    int delayAt_ = 0;
    int loudInWindow_ = 0; // frames in the window that need turning down
    float limiterGain_ = 1.0f;
    float releaseCoefficient_;
};

// Single writer, single reader triple buffer: the writer fills its own slot
// and publishes it; the reader always sees the newest complete value.
// Lock-free and allocation-free.
template <typename T> class TripleBuffer {
public:
    // Writer: the slot to fill, and its index (stable until publish()).
    T& writeSlot() { return slots_[back_]; }
    int writeIndex() const { return static_cast<int>(back_); }
    void publish() { back_ = middle_.exchange(back_ | FRESH, std::memory_order_acq_rel) & ~FRESH; }
    // Reader: the newest published value (a default one before the first).
    const T& acquire() {
        if (middle_.load(std::memory_order_acquire) & FRESH)
            front_ = middle_.exchange(front_, std::memory_order_acq_rel) & ~FRESH;
        return slots_[front_];
    }

private:
    static constexpr unsigned FRESH = 4;
    T slots_[3];
    unsigned back_ = 0;
    unsigned front_ = 2;
    std::atomic<unsigned> middle_{1};
};

// Main thread to audio thread: the voices to play.
using SnapshotExchange = TripleBuffer<MixSnapshot>;
// Audio thread to main thread: how far they have played.
using ClockExchange = TripleBuffer<PlayedVoices>;

} // namespace nc
