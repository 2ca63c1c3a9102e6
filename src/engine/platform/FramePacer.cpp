/*
 * Computes frame delays from caller-supplied times; it never sleeps or reads a clock itself.
 */
#include "engine/platform/FramePacer.h"

namespace nc {

FramePacer::FramePacer(int framesPerSecond) {
    setRate(framesPerSecond);
}

void FramePacer::setRate(int framesPerSecond) {
    rate_ = framesPerSecond > 0 ? framesPerSecond : 0;
    period_ = rate_ > 0 ? 1.0 / rate_ : 0;
    // Drops the old grid, whose next_ was based on the previous period.
    started_ = false;
}

double FramePacer::waitBefore(double now) const {
    if (period_ <= 0 || !started_ || now >= next_) return 0;
    return next_ - now;
}

void FramePacer::frameStarted(double now) {
    if (period_ <= 0) return;
    // With a period of 0.02 and next_ at 1.020, a start at 1.023 moves next_ to 1.040, so the next
    // wait is only 0.017.
    if (!started_ || now - next_ > period_)
        next_ = now + period_;
    else
        next_ += period_;
    started_ = true;
}

} // namespace nc
