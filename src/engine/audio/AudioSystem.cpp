#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace nc {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    // A null backend is replaced here, so backend_ can be used without a check everywhere else.
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
}

void AudioSystem::setMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::frameUpdate(float /*dt*/) {
    // Real time: sounds run on through pauses and slow motion.
    const float realDt = Time::unscaledDeltaTime();
    snapshot_.count = 0;
    if (!Engine::exists()) return;
    backend_->elapse(realDt);
    const PlayedVoices* played = backend_->played();
    // A device that has stopped playing (suspended, or not yet allowed to
    // start) must not hold every sound at its start: after a moment without
    // progress the sources keep time by the frames until it plays again.
    if (played) {
        stalledSeconds_ = played->framesMixed == lastFramesMixed_ ? stalledSeconds_ + realDt : 0.0f;
        lastFramesMixed_ = played->framesMixed;
        if (stalledSeconds_ > MAX_STALL_SECONDS) played = nullptr;
    }
    SceneManager& scenes = Engine::instance().scenes();
    collect(scenes.persistentScene(), realDt, played);
    if (Scene* active = scenes.activeScene()) collect(*active, realDt, played);
    backend_->submit(snapshot_, clips_.data());
    // Drop this frame's references; the backend keeps its own.
    for (int i = 0; i < snapshot_.count; ++i)
        clips_[i].reset();
}

void AudioSystem::collect(Scene& scene, float realDt, const PlayedVoices* played) {
    for (AudioSource* source : scene.findComponents<AudioSource>()) {
        // The clock first: a sound the mixer has finished is not handed over
        // again. One the mixer has not picked up yet keeps its start.
        if (played) {
            if (const VoiceClock* clock = played->find(source->id(), source->playSerial()))
                source->followMixer(clock->position, clock->finished);
        }
        bool mixed = false;
        if (source->isPlaying() && source->clip && source->isActiveAndEnabled()) {
            if (snapshot_.count < MixSnapshot::MAX_VOICES) {
                mixed = true;
                const AudioClip& clip = *source->clip;
                MixVoice& v = snapshot_.voices[snapshot_.count];
                v.sourceId = source->id();
                v.serial = source->playSerial();
                v.samples = clip.samples.data();
                v.sampleCount = static_cast<std::uint32_t>(clip.frames());
                v.channels = static_cast<std::uint8_t>(clip.channels == 2 ? 2 : 1);
                v.position = static_cast<double>(source->time()) * AudioClip::SAMPLE_RATE;
                v.gain = std::clamp(source->volume, 0.0f, 1.0f) * masterVolume_;
                v.pitch = source->pitch;
                v.loop = source->loop;
                clips_[snapshot_.count] = source->clip;
                ++snapshot_.count;
            } else if (!warnedVoices_) {
                warnedVoices_ = true;
                Log::warning("Audio: more than 64 sounds at once; the extra ones are not heard");
            }
        }
        // A sound the mixer does not play keeps time by the frames.
        if (!played || !mixed) source->advance(realDt);
    }
}

AudioSystem& installAudio(Engine& engine, bool headless) {
    std::unique_ptr<SdlAudioBackend> backend;
    if (headless) {
        Log::info("Audio: headless, sound is off");
    } else {
        std::string error;
        backend = SdlAudioBackend::open(error);
        if (!backend)
            Log::info("Audio: no sound device (" + error + "), playing silently");
        else
            Log::info(std::string("Audio: playing through SDL driver \"") + backend->driverName() + "\"");
    }
    std::unique_ptr<AudioBackend> chosen;
    if (backend)
        chosen = std::move(backend);
    else
        chosen = std::make_unique<OfflineAudioBackend>();
    if (AudioSystem* old = engine.service<AudioSystem>()) engine.removeSystem(old);
    AudioSystem* system = engine.setService(std::make_unique<AudioSystem>(std::move(chosen)));
    // After everything else in the frame, so sounds started this frame are heard.
    engine.addSystem(system, 1000);
    return *system;
}

AudioSystem* Audio::system() {
    return Engine::exists() ? Engine::instance().service<AudioSystem>() : nullptr;
}

float Audio::masterVolume() {
    AudioSystem* s = system();
    return s ? s->masterVolume() : 1.0f;
}

void Audio::setMasterVolume(float volume) {
    if (AudioSystem* s = system()) s->setMasterVolume(volume);
}

bool Audio::silent() {
    AudioSystem* s = system();
    return !s || s->backend().silent();
}

} // namespace nc
