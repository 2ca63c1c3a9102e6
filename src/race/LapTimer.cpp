#include "race/LapTimer.h"

namespace nc {

void LapTimer::observe(int lapsLeft, float clock) {
    if (!seen_) {
        seen_ = true;
        lastLapsLeft_ = lapsLeft;
        return;
    }
    if (lapsLeft >= lastLapsLeft_) return;
    // One crossing per frame at most, as the progress step counts them.
    lastLapsLeft_ = lapsLeft;
    if (lineCrossed_) {
        float lap = clock - lineTime_;
        if (lap > 0 && (bestLap_ == 0 || lap < bestLap_)) bestLap_ = lap;
    }
    lineCrossed_ = true;
    lineTime_ = clock;
    ++crossings_;
    if (lapsLeft < 0 && !finished_) {
        finished_ = true;
        finishTime_ = clock;
    }
}

} // namespace nc
