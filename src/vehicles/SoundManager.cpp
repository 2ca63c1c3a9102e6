/*
 * Starts and stops the race's effects on their audio sources. Most sounds pass through playOnce(),
 * which leaves a playing source alone, while playContact() may restart its source for a louder
 * hit. Volumes are read from the settings through soundVolume().
 */
#include "vehicles/SoundManager.h"

#include "data/ProfileManager.h"
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace nc {

float SoundManager::soundVolume() {
    ProfileManager::init();
    return ProfileManager::setttings->SoundVolume() / 100.0f;
}

void SoundManager::playOnce(AudioSource* source, float volume) {
    if (!source || source->isPlaying()) return;
    source->volume = volume;
    source->play();
}

void SoundManager::playBrake() {
    // Checked here as well as in playOnce(), or a call during a squeal would swap the clip and use
    // up a turn.
    if (!brake || brake->isPlaying()) return;
    if (!brakeTakes.empty()) {
        // A fixed order that never plays one take twice running.
        constexpr int ORDER[] = {0, 2, 1, 3, 2, 0, 3, 1};
        const int n = static_cast<int>(brakeTakes.size());
        brake->clip = brakeTakes[static_cast<std::size_t>(ORDER[nextTake_ % 8] % n)];
        nextTake_ = (nextTake_ + 1) % 8;
    }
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

float SoundManager::contactLevel(float impactSpeed) {
    // The negated test also turns NaN into silence. Above the minimum, 5 m/s gives 5 / 25 = 0.2,
    // the floor, and 12 m/s gives 0.48.
    if (!(impactSpeed >= CONTACT_MIN_SPEED)) return 0.0f;
    return std::clamp(impactSpeed / CONTACT_FULL_SPEED, CONTACT_MIN_LEVEL, 1.0f);
}

void SoundManager::playContact(float impactSpeed) {
    const float level = contactLevel(impactSpeed);
    if (!contact || level <= 0.0f) return;
    const float volume = soundVolume() * level;
    // The source's volume still holds the level of the hit being heard, so an equal or weaker one
    // is dropped.
    if (contact->isPlaying() && volume <= contact->volume) return;
    const bool crash = impactSpeed >= CRASH_SPEED;
    if (crash && crashClip) contact->clip = crashClip;
    if (!crash && knockClip) contact->clip = knockClip;
    contact->volume = volume;
    contact->play();
}

void SoundManager::playNitro() {
    playOnce(nitro, soundVolume());
}

} // namespace nc
