#pragma once

#include "race/Replay.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace nc {

// The ghost of each map: the player's best quick race there, one car of a
// replay, kept beside the save it belongs to and named after it,
// "<save file name>.ghost-<map>.ncr" (prefs.json.ghost-3.ncr), so that two
// saves in one folder keep their own ghosts. Ghosts of the default save
// from before they were named so, "ghost-<map>.ncr", are still read until
// that save has a ghost of its own for the map.
class GhostStore {
public:
    // A ghost file holds one car: far less than a replay of a whole race.
    static constexpr size_t MAX_FILE_BYTES = 8u << 20;

    static std::filesystem::path fileFor(const std::filesystem::path& saveFile, int map);
    // "ghost-<map>.ncr" beside a save of the default name; empty for other saves.
    static std::filesystem::path oldFileFor(const std::filesystem::path& saveFile, int map);
    // Whether a file called `fileName` beside the save called `saveName` is a
    // ghost: "<save>.ghost-<n>.ncr", or the old "ghost-<n>.ncr" of any save, so
    // that nothing else is written over one. Names only: the caller follows
    // links and compares files.
    static bool isGhostName(std::string_view fileName, std::string_view saveName);

    // Nothing when the map has no ghost yet. A file that cannot be read, is
    // damaged, is not a ghost of this map or has no race time is ignored
    // with one log line. Temporary files that dead writers left go first.
    static std::shared_ptr<const Replay> load(const std::filesystem::path& saveFile, int map);
    // A finished race beats no ghost, a ghost of another race length, or a
    // slower ghost of the same length; a ghost needs a race time above 0.
    static bool isBetter(const Replay& candidate, const Replay* current);
    // Written atomically; a failure, or a ghost with no race time, is logged
    // and the old ghost stays.
    static bool save(const std::filesystem::path& saveFile, int map, const Replay& ghost);
};

} // namespace nc
