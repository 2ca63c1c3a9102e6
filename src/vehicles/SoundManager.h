#pragma once

#include "engine/core/Component.h"

namespace nc {

class AudioSource;

// The race's four sound effects. A sound that is still playing is not
// restarted; the volume is taken from the settings when a sound starts.
class SoundManager : public Component {
public:
    AudioSource* brake = nullptr;
    AudioSource* countDown = nullptr;
    AudioSource* engine = nullptr;
    AudioSource* getItem = nullptr;

    void playBrake();
    void playCountDown();
    void playEngine();
    void playItem();
    void stopEngine();

private:
    static void playOnce(AudioSource* source, float volume);
    static float soundVolume();
};

} // namespace nc
