#pragma once

#include <string>

namespace nc {

// The record figures as the screens show them: a time as "m:ss.hh", a time
// trial's distance in metres ("2315 m"), a checkpoint count as a number,
// and "-" where there is no record yet.
class RecordTexts {
public:
    static std::string best(int map, int mode, int laps, float duration);
    static std::string bestLap(int map, int mode);
};

} // namespace nc
