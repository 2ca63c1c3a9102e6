/*
 * Volumes come from the settings as a percentage and are scaled to 0..1, so a setting of 80 plays
 * at 0.8 and the countdown at 0.4.
 */
#include "vehicles/SoundManager.h"

#include "data/ProfileManager.h"
#include "engine/audio/AudioSource.h"

namespace nc {

float SoundManager::soundVolume() {
    // Must run first, because the settings pointer is dereferenced on the next line.
    ProfileManager::init();
    return ProfileManager::setttings->SoundVolume() / 100.0f;
}

void SoundManager::playOnce(AudioSource* source, float volume) {
    if (!source || source->isPlaying()) return;
    source->volume = volume;
    source->play();
}

void SoundManager::playBrake() {
    playOnce(brake, soundVolume());
}
void SoundManager::playCountDown() {
    playOnce(countDown, soundVolume() * 0.5f);
}
void SoundManager::playEngine() {
    playOnce(engine, soundVolume());
}
void SoundManager::playItem() {
    playOnce(getItem, soundVolume());
}

void SoundManager::stopEngine() {
    if (engine) engine->stop();
}

} // namespace nc
