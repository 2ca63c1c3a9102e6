/*
 * Finds, reads, compares and writes the ghost files that lie beside a save. load() clears leftover
 * temporaries, tries the file named after the save and turns to the old name only when that file
 * does not exist. save() writes whatever ghost it is given, so the caller asks isBetter() first if
 * a slower race must not replace a faster one. No state is kept between calls; all of it is on
 * disk.
 */
#include "race/GhostStore.h"

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "race/GameData.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace nc {

namespace fs = std::filesystem;

namespace {

// The save's name when no --prefs is given; its ghosts used to be named after the map only.
constexpr const char* DEFAULT_SAVE_NAME = "prefs.json";

// A bare name such as "prefs.json" has an empty parent, which becomes "." so that the ghost lands
// in the working folder.
fs::path folderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

fs::path oldName(const fs::path& saveFile, int map) {
    return folderOf(saveFile) / ("ghost-" + std::to_string(map) + ".ncr");
}

// Refusing NaN and infinity here lets isBetter() compare two times with a plain "less than".
bool hasRaceTime(const Replay& r) {
    return std::isfinite(r.raceTime) && r.raceTime > 0;
}

// Reads one ghost file; nothing (and no log line) when it is not there.
std::shared_ptr<const Replay> readGhost(const fs::path& file, int map, bool& present) {
    present = false;
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link counts as present and its
    // failure to load is logged. Only a path that does not exist stays silent.
    if (fs::symlink_status(file, ec).type() == fs::file_type::not_found) return nullptr;
    present = true;
    std::string error;
    auto ghost = std::make_shared<Replay>();
    bool ok = Replay::load(file, *ghost, error, GhostStore::MAX_FILE_BYTES);
    // A readable replay is not enough: it could hold a whole race or belong to another map. A
    // ghost has exactly one car and at least one frame.
    if (ok && (ghost->cars.size() != 1 || ghost->map != map || ghost->frameCount() == 0)) {
        error = file.string() + ": not a ghost of map " + std::to_string(map);
        ok = false;
    }
    if (ok && !hasRaceTime(*ghost)) {
        error = file.string() + ": the ghost has no race time";
        ok = false;
    }
    if (ok) return ghost;
    Log::warning("Ghost ignored: " + error);
    return nullptr;
}

void removeLeftovers(const fs::path& saveFile, int map) {
    const fs::path file = GhostStore::fileFor(saveFile, map);
    SafeFile::removeStaleTemporaries(file);
    // Older versions wrote every ghost through this one fixed name.
    SafeFile::removeOldTemporary(oldName(saveFile, map).string() + ".tmp");
}

} // namespace

fs::path GhostStore::fileFor(const fs::path& saveFile, int map) {
    return folderOf(saveFile) / (saveFile.filename().string() + ".ghost-" + std::to_string(map) + ".ncr");
}

fs::path GhostStore::oldFileFor(const fs::path& saveFile, int map) {
    // The old names did not say which save they belonged to, so only the default save may claim
    // them.
    if (saveFile.filename() != DEFAULT_SAVE_NAME) return {};
    return oldName(saveFile, map);
}

bool GhostStore::isGhostName(std::string_view fileName, std::string_view saveName) {
    // "<prefix><digits>.ncr"
    auto numbered = [fileName](std::string_view prefix) {
        constexpr std::string_view END = ".ncr";
        // The "<=" demands at least one character between prefix and ending: "ghost-.ncr" is
        // exactly 6 + 4 characters and is refused, while "ghost-12.ncr" leaves "12" for the digit
        // check.
        if (fileName.size() <= prefix.size() + END.size() || fileName.substr(0, prefix.size()) != prefix ||
            fileName.substr(fileName.size() - END.size()) != END)
            return false;
        const std::string_view number =
            fileName.substr(prefix.size(), fileName.size() - prefix.size() - END.size());
        return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return numbered(std::string(saveName) + ".ghost-") || numbered("ghost-");
}

std::shared_ptr<const Replay> GhostStore::load(const fs::path& saveFile, int map) {
    removeLeftovers(saveFile, map);
    bool present = false;
    auto ghost = readGhost(fileFor(saveFile, map), map, present);
    // A present but unusable file gives null here and does not fall back to the old ghost.
    if (present) return ghost;
    // Until this save keeps a ghost of its own here, the one from before ghosts had its name drives.
    const fs::path old = oldFileFor(saveFile, map);
    return old.empty() ? nullptr : readGhost(old, map, present);
}

bool GhostStore::isBetter(const Replay& candidate, const Replay* current) {
    if (candidate.cars.size() != 1 || candidate.frameCount() == 0 || !hasRaceTime(candidate)) return false;
    if (!current || !hasRaceTime(*current)) return true;
    // Times over different lap counts cannot be compared, so the new race wins even with a longer
    // time. At equal length the time must be strictly lower; a tie keeps the current ghost.
    if (current->laps != candidate.laps) return true;
    return candidate.raceTime < current->raceTime;
}

bool GhostStore::save(const fs::path& saveFile, int map, const Replay& ghost) {
    const fs::path file = fileFor(saveFile, map);
    // Checked before anything on disk is touched, because load() would refuse such a file anyway.
    if (!hasRaceTime(ghost)) {
        Log::error("Ghost not saved to " + file.string() + ": it has no race time");
        return false;
    }
    removeLeftovers(saveFile, map);
    std::string error;
    if (ghost.save(file, error)) return true;
    Log::error("Ghost not saved: " + error);
    return false;
}

} // namespace nc
