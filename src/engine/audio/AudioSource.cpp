#include "engine/audio/AudioSource.h"

#include <cmath>

namespace nc {

void AudioSource::play() {
    position_ = 0;
    playing_ = clip && !clip->samples.empty();
}

void AudioSource::stop() {
    playing_ = false;
    position_ = 0;
}

void AudioSource::pause() { playing_ = false; }

void AudioSource::start() {
    if (playOnAwake) play();
}

void AudioSource::advance(float realSeconds) {
    if (!playing_ || !clip) return;
    float len = clip->length();
    position_ += realSeconds * pitch;
    if (position_ >= len) {
        if (loop && len > 0) position_ = std::fmod(position_, len);
        else stop();
    }
}

} // namespace nc
