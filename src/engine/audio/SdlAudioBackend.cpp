/*
 * Opens a stereo float SDL device and runs a mixer in its callback. submit() copies the voices
 * into a triple-buffer slot and publishes it; callback(), on SDL's audio thread, mixes the newest
 * published snapshot and publishes the voice clocks back the other way. Clips are retained per
 * slot because the snapshots carry raw sample pointers.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace nc {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string& error) {
    if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && std::strcmp(driver, "dummy") == 0) {
        error = "SDL_AUDIODRIVER=dummy";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const char* current = SDL_GetCurrentAudioDriver();
    // SDL can settle on its dummy driver by itself, so the driver is checked again after init.
    if (!current || std::strcmp(current, "dummy") == 0) {
        error = std::string("audio driver \"") + (current ? current : "none") + "\" plays nothing";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    SDL_AudioSpec want{};
    want.freq = AudioClip::SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::callback;
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // device_ is 0 here, so the destructor skips its cleanup and the subsystem has to be quit by
    // hand.
    if (backend->device_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    backend->channels_ = have.channels;
    // The device opens paused, so channels_ is set before the callback first divides by it.
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_ != 0) {
        // Waits for a running callback to return.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

const char* SdlAudioBackend::driverName() const {
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "unknown";
}

void SdlAudioBackend::submit(const MixSnapshot& snapshot, const std::shared_ptr<AudioClip>* clips) {
    // Taken before publish(), which moves the writer to another slot: voices and retained clips
    // must use the same index.
    int slot = exchange_.writeIndex();
    MixSnapshot& out = exchange_.writeSlot();
    auto& keep = retained_[slot];
    out.count = snapshot.count;
    for (int i = 0; i < MixSnapshot::MAX_VOICES; ++i) {
        if (i < snapshot.count) {
            out.voices[i] = snapshot.voices[i];
            keep[i] = clips ? clips[i] : nullptr;
        } else {
            keep[i].reset();
        }
    }
    recent_.keep(clips, snapshot.count);
    exchange_.publish();
}

void SdlAudioBackend::callback(void* user, std::uint8_t* stream, int len) {
    auto* self = static_cast<SdlAudioBackend*>(user);
    // len counts bytes: 8192 with two channels gives 8192 / (4 * 2) = 1024 frames.
    int frames = len / static_cast<int>(sizeof(float) * self->channels_);
    self->mixer_.mix(self->exchange_.acquire(), reinterpret_cast<float*>(stream), frames, self->channels_);
    self->clocks_.writeSlot() = self->mixer_.played();
    self->clocks_.publish();
}

} // namespace nc
