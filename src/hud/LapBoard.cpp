/*
 * Follows the player's laps by passing the laps-left counter to LapTimer and noting when the final
 * lap starts.
 */
#include "hud/LapBoard.h"

namespace nc {

void LapBoard::observe(int lapsLeft, int totalLaps, float clock) {
    // Read before the update, so that a crossing made by this call can be detected.
    const int crossings = laps_.crossings();
    laps_.observe(lapsLeft, clock);
    // The step down to 0 laps left starts the final lap.
    if (laps_.crossings() != crossings && lapsLeft == 0 && totalLaps > 0 && finalStart_ < 0)
        finalStart_ = clock;
}

float LapBoard::currentLap(float clock) const {
    if (!onLap()) return 0.0f;
    float t = clock - laps_.lastCrossing();
    return t > 0 ? t : 0.0f;
}

bool LapBoard::finalLapCue(float clock) const {
    float since = sinceFinalLap(clock);
    return onFinalLap() && since >= 0 && since < FINAL_LAP_CUE;
}

} // namespace nc
