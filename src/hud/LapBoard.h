#pragma once

#include "race/LapTimer.h"

namespace nc {

// What the HUD shows of the player's laps, from the laps-to-start counter of
// the player's progress record: every step down is a crossing of the start
// line. The lap under way and its time, the best lap of this race, and a cue
// for a few seconds as the final lap begins.
class LapBoard {
public:
    static constexpr float FINAL_LAP_CUE = 3.0f; // seconds the cue stays

    // Once per frame while the race runs: the counter, the race's laps and the race clock.
    void observe(int lapsLeft, int totalLaps, float clock);

    // A lap is under way: the line has been crossed and the race is not finished.
    bool onLap() const { return laps_.lineCrossed() && !laps_.finished(); }
    // Seconds into the lap under way (0 when none is).
    float currentLap(float clock) const;
    // The quickest lap finished in this race; 0 until one is.
    float bestLap() const { return laps_.bestLap(); }
    bool onFinalLap() const { return finalStart_ >= 0 && !laps_.finished(); }
    // The final lap began less than FINAL_LAP_CUE ago.
    bool finalLapCue(float clock) const;
    // Seconds since the final lap began (negative before it).
    float sinceFinalLap(float clock) const { return finalStart_ >= 0 ? clock - finalStart_ : -1.0f; }

private:
    LapTimer laps_;
    float finalStart_ = -1;
};

} // namespace nc
