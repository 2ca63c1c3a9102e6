#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"
#include "engine/core/EngineSystem.h"

#include <array>
#include <cstdint>
#include <memory>

namespace nc {

class Engine;
class Scene;

// Once per frame: moves every audio source of the active and the persistent
// scene to where the mixer has played it, and hands the playing ones to the
// backend.
// Lives in the engine's service registry; see installAudio.
class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);

    void frameUpdate(float dt) override;

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float volume);
    AudioBackend& backend() { return *backend_; }
    // The voices handed over in the last frame (for tests and diagnostics).
    const MixSnapshot& lastSnapshot() const { return snapshot_; }

private:
    void collect(Scene& scene, float realDt, const PlayedVoices* played);

    std::unique_ptr<AudioBackend> backend_;
    float masterVolume_ = 1.0f;
    MixSnapshot snapshot_;
    std::array<std::shared_ptr<AudioClip>, MixSnapshot::MAX_VOICES> clips_;
    bool warnedVoices_ = false;
    // How long the mixer's clock has stood still.
    static constexpr float MAX_STALL_SECONDS = 0.25f;
    std::uint64_t lastFramesMixed_ = 0;
    float stalledSeconds_ = 0;
};

// Creates the audio system and registers it with the engine (after the other
// systems in the frame). Headless, with SDL_AUDIODRIVER=dummy or without a
// usable device the backend is silent and one line says so.
AudioSystem& installAudio(Engine& engine, bool headless);

// Static access for game code; harmless before installAudio.
class Audio {
public:
    static float masterVolume();
    static void setMasterVolume(float volume);
    static bool silent();
    static AudioSystem* system();
};

} // namespace nc
