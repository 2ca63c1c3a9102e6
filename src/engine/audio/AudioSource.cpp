/*
 * Tracks whether a source plays and how far it is. The position comes from followMixer() when the
 * mixer has a clock for this play, otherwise from advance(); play() and unPause() raise the serial
 * that ties a clock to one play.
 */
#include "engine/audio/AudioSource.h"

#include <atomic>
#include <cmath>

namespace nc {

namespace {
// Relaxed order is enough for the counter, since only the distinctness of the ids matters.
std::atomic<std::uint64_t> g_nextSourceId{1};
}

AudioSource::AudioSource() : id_(g_nextSourceId.fetch_add(1, std::memory_order_relaxed)) {}

void AudioSource::play() {
    position_ = 0;
    playing_ = clip && clip->frames() != 0;
    ++playSerial_;
}

void AudioSource::stop() {
    playing_ = false;
    position_ = 0;
}

void AudioSource::pause() {
    playing_ = false;
}

void AudioSource::unPause() {
    if (playing_ || !clip || clip->frames() == 0) return;
    if (position_ >= clip->length()) position_ = 0;
    playing_ = true;
    // A new serial: the mixer picks the sound up at the paused position.
    ++playSerial_;
}

void AudioSource::start() {
    if (playOnAwake) play();
}

void AudioSource::followMixer(double playedFrames, bool finished) {
    if (!playing_) return;
    // A looping sound ignores the finished flag; any other goes back to position 0.
    if (!clip || clip->frames() == 0 || (finished && !loop)) {
        stop();
        return;
    }
    position_ = static_cast<float>(playedFrames / AudioClip::SAMPLE_RATE);
}

void AudioSource::advance(float realSeconds) {
    if (!playing_) return;
    if (!clip || clip->frames() == 0) {
        stop();
        return;
    }
    if (pitch <= 0 || realSeconds <= 0) return;
    float len = clip->length();
    position_ += realSeconds * pitch;
    if (position_ >= len) {
        // In a 2 s loop, 1.9 s plus 0.3 s wraps to 0.2 s.
        if (loop)
            position_ = std::fmod(position_, len);
        else
            stop();
    }
}

} // namespace nc
