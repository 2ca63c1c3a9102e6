#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

#include <memory>
#include <vector>

namespace nc {

// Where the mixed sound goes: a real device, a recording or nowhere.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Main thread, once per frame: the voices to play from now on. clips[i]
    // is the clip of snapshot.voices[i]; the backend keeps it alive for as
    // long as the audio thread may read it.
    virtual void submit(const MixSnapshot& snapshot, const std::shared_ptr<AudioClip>* clips) = 0;
    virtual bool silent() const = 0;
    virtual const char* name() const = 0;
    // Main thread, at the start of each frame: the real time since the last
    // one. A backend without a device of its own plays that long here.
    virtual void elapse(float /*realSeconds*/) {}
    // Main thread: how far the mixer has played each voice, the sources'
    // clocks. Null when the backend keeps no clock; the sources then run on
    // the frame clock.
    virtual const PlayedVoices* played() { return nullptr; }
};

// Keeps the clips of the last few snapshots alive: a sound that left the
// snapshot still fades out of them for a few milliseconds.
class RecentClips {
public:
    void keep(const std::shared_ptr<AudioClip>* clips, int count);

private:
    static constexpr int SNAPSHOTS = 16;
    std::array<std::array<std::shared_ptr<AudioClip>, MixSnapshot::MAX_VOICES>, SNAPSHOTS> ring_;
    int next_ = 0;
};

// Plays without a device, in step with the frames: each frame mixes the
// voices of the last one for the frame's real time, as a device would have
// played them meanwhile. The sources' clocks run exactly as with sound, and
// the mix can be kept (tests and measurements listen to it).
class OfflineAudioBackend : public AudioBackend {
public:
    explicit OfflineAudioBackend(bool keepOutput = false) : keepOutput_(keepOutput) {}

    void submit(const MixSnapshot& snapshot, const std::shared_ptr<AudioClip>* clips) override;
    bool silent() const override { return true; }
    const char* name() const override { return keepOutput_ ? "recording" : "silent"; }
    void elapse(float realSeconds) override;
    const PlayedVoices* played() override { return &mixer_.played(); }

    // Interleaved stereo at AudioClip::SAMPLE_RATE, when kept.
    const std::vector<float>& output() const { return output_; }

private:
    bool keepOutput_;
    Mixer mixer_;
    MixSnapshot current_;
    RecentClips clips_;
    double owedFrames_ = 0;
    std::vector<float> scratch_;
    std::vector<float> output_;
};

// No device: the sources still advance, nothing is heard.
using SilentAudioBackend = OfflineAudioBackend;

} // namespace nc
