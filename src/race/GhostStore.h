#pragma once

#include "race/Replay.h"

#include <filesystem>
#include <memory>

namespace nc {

// The ghost of each map: the player's best quick race there, one car of a
// replay, kept as "ghost-<map>.ncr" in the folder of the save.
class GhostStore {
public:
    static std::filesystem::path fileFor(const std::filesystem::path& folder, int map);
    // Nothing when the map has no ghost yet. A file that cannot be read, is
    // damaged or is not a ghost of this map is ignored with one log line.
    static std::shared_ptr<const Replay> load(const std::filesystem::path& folder, int map);
    // A finished race beats no ghost, a ghost of another race length, or a
    // slower ghost of the same length.
    static bool isBetter(const Replay& candidate, const Replay* current);
    // Written atomically; a failure is logged and the old ghost stays.
    static bool save(const std::filesystem::path& folder, int map, const Replay& ghost);
};

} // namespace nc
