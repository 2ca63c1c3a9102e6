#pragma once

#include "data/Profile.h"

#include <string>

namespace nc {

// The player's best results per map and mode, kept in the preference store
// beside the other profiles. A race time only compares with races of the
// same laps, and a distance or checkpoint count with races of the same
// length, so those records are filed under the race length too:
//
//   "RecordRaceTime_<map>_<laps>"          seconds, lap races
//   "RecordLap_<map>_<mode>"               seconds, any mode
//   "RecordDistance_<map>_<seconds>"       metres, time trials
//   "RecordCheckpoints_<map>_<seconds>"    checkpoints, checkpoint races
//   "GhostsOff"                            1 hides the ghost car
//
// A missing entry is no record (and ghosts shown), so a fresh profile needs
// no defaults written. The offer* calls keep the best: a worse or equal
// result writes nothing. Nothing here flushes.
class RecordProfile : public Profile {
public:
    inline static const std::string RACE_TIME_TAG = "RecordRaceTime";
    inline static const std::string LAP_TAG = "RecordLap";
    inline static const std::string DISTANCE_TAG = "RecordDistance";
    inline static const std::string CHECKPOINTS_TAG = "RecordCheckpoints";
    inline static const std::string GHOSTS_OFF_TAG = "GhostsOff";

    // Records start empty and are read on demand.
    void saveDefaultValue() override {}
    void load() override {}

    // 0 when there is no record.
    float bestRaceTime(int map, int laps) const;
    float bestLap(int map, int mode) const;
    float bestDistance(int map, float duration) const;
    int bestCheckpoints(int map, float duration) const;

    // True when the result is a new record and has been written.
    bool offerRaceTime(int map, int laps, float seconds);
    bool offerLap(int map, int mode, float seconds);
    bool offerDistance(int map, float duration, float metres);
    bool offerCheckpoints(int map, float duration, int count);

    bool ghostsOn() const;
    void setGhostsOn(bool on);

    // "m:ss.hh" for a record time (83.456 s gives "1:23.45").
    static std::string formatTime(float seconds);

    static std::string tag(const std::string& kind, int map, int second);

private:
    static int durationKey(float duration);
};

} // namespace nc
