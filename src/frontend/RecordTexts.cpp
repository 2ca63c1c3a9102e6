/*
 * Looks up a stored record and formats it, treating a value of zero or less as no record.
 */
#include "frontend/RecordTexts.h"

#include "data/RecordProfile.h"
#include "race/GameData.h"

#include <cmath>

namespace nc {

namespace {
constexpr const char* NONE = "-";
}

std::string RecordTexts::best(int map, int mode, int laps, float duration) {
    RecordProfile records;
    switch (mode) {
    case GameData::TIME_TRIAL: {
        float metres = records.bestDistance(map, duration);
        // Rounds down, so 2315.9 is shown as 2315 m and never overstates the distance.
        return metres > 0 ? std::to_string(static_cast<long>(std::floor(metres))) + " m" : NONE;
    }
    case GameData::CHECK_POINT: {
        int count = records.bestCheckpoints(map, duration);
        return count > 0 ? std::to_string(count) : NONE;
    }
    // Any other mode is a race over laps, so its record is looked up by lap count and the duration
    // is ignored.
    default: {
        float seconds = records.bestRaceTime(map, laps);
        return seconds > 0 ? RecordProfile::formatTime(seconds) : NONE;
    }
    }
}

std::string RecordTexts::bestLap(int map, int mode) {
    float seconds = RecordProfile().bestLap(map, mode);
    return seconds > 0 ? RecordProfile::formatTime(seconds) : NONE;
}

} // namespace nc
