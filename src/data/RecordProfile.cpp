/*
 * Files best results under tags built from kind, map and a second number, and replaces one only
 * when a new result beats it. Each offer call rejects unusable input, reads the current best
 * straight from the store, compares and then writes. No record is held in memory, so short-lived
 * RecordProfile objects see the same data.
 */
#include "data/RecordProfile.h"

#include <cmath>
#include <cstdio>

namespace nc {

namespace {

// Times and distances are compared as stored, so a value read back equals
// the one that set the record.
float stored(float value) {
    auto text = Profile::parseFloat(Profile::formatFloat(value));
    return text ? *text : value;
}

// Zero is refused because it stands for "no record"; infinities and NaN are refused because they
// would not parse back.
bool usable(float value) {
    return std::isfinite(value) && value > 0;
}

} // namespace

std::string RecordProfile::tag(const std::string& kind, int map, int second) {
    return kind + "_" + std::to_string(map) + "_" + std::to_string(second);
}

int RecordProfile::durationKey(float duration) {
    // Race lengths are rounded to whole seconds, so 59.6 and 60.2 share the key 60; a non-finite
    // length is filed under 0.
    return std::isfinite(duration) ? static_cast<int>(std::lround(duration)) : 0;
}

float RecordProfile::bestRaceTime(int map, int laps) const {
    return getFloat(tag(RACE_TIME_TAG, map, laps));
}

float RecordProfile::bestLap(int map, int mode) const {
    return getFloat(tag(LAP_TAG, map, mode));
}

float RecordProfile::bestDistance(int map, float duration) const {
    return getFloat(tag(DISTANCE_TAG, map, durationKey(duration)));
}

int RecordProfile::bestCheckpoints(int map, float duration) const {
    return getInt(tag(CHECKPOINTS_TAG, map, durationKey(duration)));
}

bool RecordProfile::offerRaceTime(int map, int laps, float seconds) {
    if (!usable(seconds)) return false;
    float best = bestRaceTime(map, laps);
    seconds = stored(seconds);
    // Lower is better here, so best > 0 is tested first; otherwise the 0 of a missing record would
    // beat every time.
    if (best > 0 && seconds >= best) return false;
    setFloat(tag(RACE_TIME_TAG, map, laps), seconds);
    return true;
}

bool RecordProfile::offerLap(int map, int mode, float seconds) {
    if (!usable(seconds)) return false;
    float best = bestLap(map, mode);
    seconds = stored(seconds);
    if (best > 0 && seconds >= best) return false;
    setFloat(tag(LAP_TAG, map, mode), seconds);
    return true;
}

bool RecordProfile::offerDistance(int map, float duration, float metres) {
    if (!usable(metres)) return false;
    metres = stored(metres);
    // Higher is better here, so a missing record's 0 loses to any usable distance without a
    // special case.
    if (metres <= bestDistance(map, duration)) return false;
    setFloat(tag(DISTANCE_TAG, map, durationKey(duration)), metres);
    return true;
}

bool RecordProfile::offerCheckpoints(int map, float duration, int count) {
    if (count <= 0 || count <= bestCheckpoints(map, duration)) return false;
    setInt(tag(CHECKPOINTS_TAG, map, durationKey(duration)), count);
    return true;
}

bool RecordProfile::ghostsOn() const {
    // The flag is stored inverted so that a missing entry, read as false, leaves ghosts shown.
    return !getBool(GHOSTS_OFF_TAG);
}

void RecordProfile::setGhostsOn(bool on) {
    setBool(GHOSTS_OFF_TAG, !on);
}

std::string RecordProfile::formatTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // The cast cuts off rather than rounds. 125.5 s gives 12550 hundredths: 2 minutes, 125 % 60 =
    // 5 seconds and 50 hundredths, shown as "2:05.50".
    long hundredths = static_cast<long>(seconds * 100.0f);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

} // namespace nc
