/*
 * Holds on to recently submitted clips and mixes sound without a device. submit() only stores the
 * snapshot; the next elapse() mixes it for the real time passed.
 */
#include "engine/audio/AudioBackend.h"

#include <cmath>

namespace nc {

// Each call overwrites the oldest slot whole, so clips from call 1 are let go at call 17.
void RecentClips::keep(const std::shared_ptr<AudioClip>* clips, int count) {
    auto& slot = ring_[static_cast<std::size_t>(next_)];
    next_ = (next_ + 1) % SNAPSHOTS;
    for (int i = 0; i < MixSnapshot::MAX_VOICES; ++i) {
        if (clips && i < count)
            slot[static_cast<std::size_t>(i)] = clips[i];
        else
            slot[static_cast<std::size_t>(i)].reset();
    }
}

void OfflineAudioBackend::submit(const MixSnapshot& snapshot, const std::shared_ptr<AudioClip>* clips) {
    current_ = snapshot;
    clips_.keep(clips, snapshot.count);
}

void OfflineAudioBackend::elapse(float realSeconds) {
    // Written as a negation so that NaN is turned away too.
    if (!(realSeconds > 0)) return;
    // Whole frames only; the remainder is owed to the next frame, so the
    // clock never drifts from real time.
    owedFrames_ += static_cast<double>(realSeconds) * AudioClip::SAMPLE_RATE;
    // At 0.016 s a frame, 705.6 are owed: 705 are mixed, then 706 from 706.2.
    const auto frames = static_cast<int>(std::floor(owedFrames_));
    if (frames <= 0) return;
    owedFrames_ -= frames;
    scratch_.resize(static_cast<std::size_t>(frames) * 2);
    mixer_.mix(current_, scratch_.data(), frames, 2);
    if (keepOutput_) output_.insert(output_.end(), scratch_.begin(), scratch_.end());
}

} // namespace nc
