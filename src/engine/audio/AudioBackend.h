#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

#include <memory>

namespace nc {

// Where the mixed sound goes: a real device or nowhere.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Main thread, once per frame: the voices to play from now on. clips[i]
    // is the clip of snapshot.voices[i]; the backend keeps it alive for as
    // long as the audio thread may read it.
    virtual void submit(const MixSnapshot& snapshot, const std::shared_ptr<AudioClip>* clips) = 0;
    virtual bool silent() const = 0;
    virtual const char* name() const = 0;
};

// No device: the sources still advance, nothing is heard.
class SilentAudioBackend : public AudioBackend {
public:
    void submit(const MixSnapshot&, const std::shared_ptr<AudioClip>*) override {}
    bool silent() const override { return true; }
    const char* name() const override { return "silent"; }
};

} // namespace nc
