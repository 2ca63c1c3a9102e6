#pragma once

#include "engine/audio/AudioBackend.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace nc {

// Plays through an SDL audio device (stereo float at the clip rate; SDL
// converts when the hardware differs). SDL's disk driver counts as a device:
// it writes the mix to SDL_DISKAUDIOFILE, which is how the sound is recorded
// and measured. The audio thread mixes the newest
// snapshot handed over through a triple buffer.
class SdlAudioBackend : public AudioBackend {
public:
    // Opens the default device; on failure returns null and says why in `error`.
    static std::unique_ptr<SdlAudioBackend> open(std::string& error);
    ~SdlAudioBackend() override;

    void submit(const MixSnapshot& snapshot, const std::shared_ptr<AudioClip>* clips) override;
    bool silent() const override { return false; }
    const char* name() const override { return "SDL"; }
    const char* driverName() const;
    const PlayedVoices* played() override { return &clocks_.acquire(); }

private:
    SdlAudioBackend() = default;
    static void callback(void* user, std::uint8_t* stream, int len);

    std::uint32_t device_ = 0;
    int channels_ = 2;
    Mixer mixer_;
    SnapshotExchange exchange_;
    ClockExchange clocks_;
    RecentClips recent_;
    // The clips each snapshot slot points into, released only when the writer
    // reuses the slot (the reader never holds that one).
    std::array<std::array<std::shared_ptr<AudioClip>, MixSnapshot::MAX_VOICES>, 3> retained_;
};

} // namespace nc
