#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace nc {

class AudioSource;
struct AudioClip;

// The race's sound effects. A sound that is still playing is not restarted;
// the volume is taken from the settings when a sound starts.
class SoundManager : public Component {
public:
    AudioSource* brake = nullptr;
    AudioSource* countDown = nullptr;
    AudioSource* engine = nullptr;
    AudioSource* getItem = nullptr;
    // Knocks and crashes of the player's car, and its nitro.
    AudioSource* contact = nullptr;
    AudioSource* nitro = nullptr;

    // Takes of the squeal, used in turn so that braking does not repeat one
    // sample; empty keeps the brake source's own clip.
    std::vector<std::shared_ptr<AudioClip>> brakeTakes;
    // The contact sound for a touch and for a hard hit.
    std::shared_ptr<AudioClip> knockClip;
    std::shared_ptr<AudioClip> crashClip;

    // Closing speeds (m/s) of a contact: below the first nothing is heard,
    // from the second on it is a crash, at the third at full volume.
    static constexpr float CONTACT_MIN_SPEED = 1.5f;
    static constexpr float CRASH_SPEED = 12.0f;
    static constexpr float CONTACT_FULL_SPEED = 25.0f;
    // The quietest contact is heard at this share of the sound volume.
    static constexpr float CONTACT_MIN_LEVEL = 0.2f;

    void playBrake();
    void playCountDown();
    void playEngine();
    void playItem();
    void stopEngine();
    // A contact closing at `impactSpeed` m/s: knock or crash, louder the
    // harder it is. A weaker contact does not cut a stronger one short.
    void playContact(float impactSpeed);
    void playNitro();

    // The volume share of a contact at `impactSpeed` (0 when it is not heard).
    static float contactLevel(float impactSpeed);

private:
    static void playOnce(AudioSource* source, float volume);
    static float soundVolume();
    int nextTake_ = 0;
};

} // namespace nc
