/*
 * Moves recorded races between disk and the game. A replay that loadReplay has read goes to
 * setUpFromReplay, which copies its settings into the shared GameData statics before the race
 * scene is built from them. After a run, saveReplay closes the recorder and writes the last race.
 * Load and save report failure both as a line on standard error and as false.
 */
#include "app/ReplayFiles.h"

#include "engine/prefs/PreferenceStore.h"
#include "race/GameData.h"
#include "race/Replay.h"
#include "race/ReplayRecorder.h"

#include <cstdio>

namespace nc::app {

bool loadReplay(const std::string& file, std::shared_ptr<Replay>& out) {
    auto replay = std::make_shared<Replay>();
    std::string error;
    if (!Replay::load(file, *replay, error)) {
        std::fprintf(stderr, "nitro-circuit: cannot play the replay: %s\n", error.c_str());
        return false;
    }
    // Reached only after a successful load, so on failure the caller's pointer keeps what it held.
    out = std::move(replay);
    return true;
}

void setUpFromReplay(const Replay& r) {
    GameData::selectedMap = static_cast<GameData::MAP_NAME>(r.map);
    GameData::selectedMode = static_cast<GameData::GAME_MODE>(r.mode);
    GameData::level = r.level;
    GameData::numberRaces = r.laps;
    GameData::duration = r.duration;
    GameData::numberCheckpoints = r.checkpoints;
    // One of the recorded cars is the player's: six cars give five enemies.
    GameData::numberEnemies = static_cast<int>(r.cars.size()) - 1;
}

bool saveReplay(const std::string& file, ReplayRecorder* recorder, const std::shared_ptr<Replay>& last) {
    // This has to come before `last` is read: `last` is a reference, so a replay stored there
    // while the recorder finishes is still seen below.
    if (recorder) recorder->finishNow();
    if (!last || last->frameCount() == 0) {
        std::fprintf(stderr, "nitro-circuit: no race was run, so no replay was written to %s\n",
                     file.c_str());
        return false;
    }
    // A replay is written beside its file and then put in its place, which
    // would replace a device or FIFO (--save-replay /dev/full) with a file.
    if (std::string kind = PreferenceStore::notARegularFile(file); !kind.empty()) {
        std::fprintf(stderr, "nitro-circuit: cannot write the replay to %s: %s\n", file.c_str(),
                     kind.c_str());
        return false;
    }
    std::string error;
    if (!last->save(file, error)) {
        std::fprintf(stderr, "nitro-circuit: cannot write the replay: %s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace nc::app
