#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <memory>

namespace nc {

// Plays one clip. The play position is what the mixer has played of it (with
// or without a sound device), so it runs in real time (sounds keep going
// while the game is paused or slowed) and a long frame neither cuts a sound
// short nor moves it on.
class AudioSource : public Component {
public:
    AudioSource();

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f; // 0..1
    float pitch = 1.0f;  // playback speed; 0 or less holds the sound still
    bool loop = false;
    bool playOnAwake = false;

    // Starts the clip from its beginning (also when it is already playing).
    void play();
    void stop();
    void pause();
    // Continues a paused sound where it was; starts it if it never played.
    void unPause();
    bool isPlaying() const { return playing_; }
    // Seconds into the clip.
    float time() const { return position_; }

    void start() override;
    void onDisable() override { stop(); }

    // The audio system, once per frame: how far the mixer has played this
    // play() of the clip, in clip frames, and whether it reached the end.
    void followMixer(double playedFrames, bool finished);
    // Without a mixer clock: moves on by the real frame time.
    void advance(float realSeconds);

    // For the mixer: which source a voice belongs to, and which play() of it,
    // so that a restart is heard as a restart.
    std::uint64_t id() const { return id_; }
    std::uint32_t playSerial() const { return playSerial_; }

private:
    bool playing_ = false;
    float position_ = 0;
    std::uint64_t id_;
    std::uint32_t playSerial_ = 0;
};

} // namespace nc
