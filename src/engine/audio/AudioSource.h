#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>

namespace nc {

// Plays one clip. The play position advances in real time (sounds keep going
// while the game is paused or slowed), so isPlaying() means the same with and
// without a sound device.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f; // 0..1
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void play();
    void stop();
    void pause();
    bool isPlaying() const { return playing_; }
    // Seconds into the clip.
    float time() const { return position_; }

    void start() override;
    void onDisable() override { stop(); }

    // Called by the audio system once per frame with the real frame time.
    void advance(float realSeconds);

private:
    bool playing_ = false;
    float position_ = 0;
};

} // namespace nc
