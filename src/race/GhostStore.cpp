/*
 * Keeps one replay file per map and hands it out only if it fits the rules of a ghost. Loading and
 * saving turn failures into a log line and a null or false result.
 */
#include "race/GhostStore.h"

#include "engine/core/Log.h"

#include <system_error>

namespace nc {

std::filesystem::path GhostStore::fileFor(const std::filesystem::path& folder, int map) {
    return folder / ("ghost-" + std::to_string(map) + ".ncr");
}

std::shared_ptr<const Replay> GhostStore::load(const std::filesystem::path& folder, int map) {
    std::filesystem::path file = fileFor(folder, map);
    std::error_code ec;
    // A missing file is the normal first-time case and is not logged.
    if (!std::filesystem::exists(file, ec)) return nullptr;
    std::string error;
    auto ghost = std::make_shared<Replay>();
    bool ok = Replay::load(file, *ghost, error);
    // Replay::load also accepts several cars or no frames, so the ghost's own rules are checked
    // here.
    if (ok && (ghost->cars.size() != 1 || ghost->map != map || ghost->frameCount() == 0)) {
        error = file.string() + ": not a ghost of map " + std::to_string(map);
        ok = false;
    }
    if (ok) return ghost;
    Log::warning("Ghost ignored: " + error);
    return nullptr;
}

bool GhostStore::isBetter(const Replay& candidate, const Replay* current) {
    // Written as a negated test so that a NaN time is refused as well.
    if (candidate.cars.size() != 1 || candidate.frameCount() == 0 || !(candidate.raceTime > 0)) return false;
    if (!current) return true;
    // Times over different lap counts cannot be compared: a 3-lap race of 140 s replaces a 2-lap
    // ghost of 90 s.
    if (current->laps != candidate.laps) return true;
    return candidate.raceTime < current->raceTime;
}

bool GhostStore::save(const std::filesystem::path& folder, int map, const Replay& ghost) {
    std::string error;
    if (ghost.save(fileFor(folder, map), error)) return true;
    Log::error("Ghost not saved: " + error);
    return false;
}

} // namespace nc
