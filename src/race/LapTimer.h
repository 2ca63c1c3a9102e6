#pragma once

namespace nc {

// Lap times from the player's laps-to-start counter: every step down is a
// crossing of the start line, so the time between two steps is a lap and
// the step below zero is the finish.
class LapTimer {
public:
    // Called once per frame with the counter and the race clock.
    void observe(int lapsLeft, float clock);
    void reset() { *this = LapTimer{}; }

    float bestLap() const { return bestLap_; } // 0 until a lap is done
    bool finished() const { return finished_; }
    float finishTime() const { return finishTime_; }
    // The start line has been crossed at least once; when it last was, and how often.
    bool lineCrossed() const { return lineCrossed_; }
    float lastCrossing() const { return lineTime_; }
    int crossings() const { return crossings_; }

private:
    bool seen_ = false;
    int lastLapsLeft_ = 0;
    bool lineCrossed_ = false;
    float lineTime_ = 0;
    float bestLap_ = 0;
    bool finished_ = false;
    float finishTime_ = 0;
    int crossings_ = 0;
};

} // namespace nc
