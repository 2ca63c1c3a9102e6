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
    std::uint32_t sampleCount = 0;
    double position = 0; // clip samples played so far, where a new voice starts
    float gain = 0;      // volume times master volume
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

// Mixes snapshots into the device buffer. A voice keeps its own play position
// from one buffer to the next (matched by source, serial and clip), so the
// sound is continuous whatever the frame rate; the snapshot position only
// seeds a new voice. Runs on the audio thread: no allocation, no locks.
class Mixer {
public:
    explicit Mixer(int deviceRate = AudioClip::SAMPLE_RATE) : deviceRate_(deviceRate) {}

    // Fills `frames` interleaved frames of `channels` floats in -1..1.
    void mix(const MixSnapshot& snapshot, float* out, int frames, int channels);
    // Voices heard in the last buffer (finished ones excluded).
    int activeVoices() const;

    // Longest stretch mixed in one pass; longer buffers are done in chunks.
    static constexpr int CHUNK_FRAMES = 1024;

private:
    struct VoiceState {
        std::uint64_t sourceId = 0;
        std::uint32_t serial = 0;
        const float* samples = nullptr;
        double position = 0;
        float gain = 0;
        bool finished = false;
    };
    // Adds one voice to the mono accumulator; returns false once it ended.
    bool mixVoice(const MixVoice& voice, VoiceState& state, float* acc, int frames) const;
    void mixChunk(const MixSnapshot& snapshot, float* out, int frames, int channels);

    int deviceRate_;
    std::array<VoiceState, MixSnapshot::MAX_VOICES> states_[2];
    int stateCount_[2] = {0, 0};
    int current_ = 0;
    std::array<float, CHUNK_FRAMES> acc_{};
};

// Single writer (main thread), single reader (audio thread) triple buffer:
// the writer fills its own slot and publishes it; the reader always sees the
// newest complete snapshot. Lock-free and allocation-free.
class SnapshotExchange {
public:
    // Writer: the slot to fill, and its index (stable until publish()).
    MixSnapshot& writeSlot() { return slots_[back_]; }
    int writeIndex() const { return static_cast<int>(back_); }
    void publish();
    // Reader: the newest published snapshot (an empty one before the first).
    const MixSnapshot& acquire();

private:
    static constexpr unsigned FRESH = 4;
    MixSnapshot slots_[3];
    unsigned back_ = 0;
    unsigned front_ = 2;
    std::atomic<unsigned> middle_{1};
};

} // namespace nc
