#include "hud/LapBoard.h"

namespace nc {

void LapBoard::observe(int lapsLeft, int totalLaps, float clock) {
    if (!seen_) {
        seen_ = true;
        lastLapsLeft_ = lapsLeft;
        return;
    }
    if (lapsLeft >= lastLapsLeft_) return;
    lastLapsLeft_ = lapsLeft;
    if (crossed_ && !finished_) {
        float lap = clock - lineTime_;
        if (lap > 0 && (best_ == 0 || lap < best_)) best_ = lap;
    }
    crossed_ = true;
    lineTime_ = clock;
    if (lapsLeft < 0)
        finished_ = true;
    else if (lapsLeft == 0 && totalLaps > 0 && finalStart_ < 0)
        finalStart_ = clock;
}

float LapBoard::currentLap(float clock) const {
    if (!onLap()) return 0.0f;
    float t = clock - lineTime_;
    return t > 0 ? t : 0.0f;
}

bool LapBoard::finalLapCue(float clock) const {
    float since = sinceFinalLap(clock);
    return onFinalLap() && since >= 0 && since < FINAL_LAP_CUE;
}

} // namespace nc
