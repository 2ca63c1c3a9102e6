#include "app/App.h"

#include "app/CareerSim.h"
#include "app/CommandLine.h"
#include "app/OutputFiles.h"
#include "app/RaceReport.h"
#include "app/ReplayFiles.h"
#include "app/Systems.h"
#include "content/Content.h"
#include "content/scenes/RaceScene.h"
#include "content/ui/LoadingPicture.h"
#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/platform/HostLanguage.h"
#include "engine/platform/WindowState.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SaveLock.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/text/Font.h"
#include "frontend/SceneLoader.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "race/RaceTimeLimit.h"
#include "race/Replay.h"
#include "race/ReplayRecorder.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

namespace nc::app {

namespace {

constexpr float HEADLESS_FRAME = 1.0f / 60.0f;
// Without a race scene, a run told to wait for the result gives up after this long.
constexpr double NO_RACE_TIME_LIMIT = 1800.0;

// A race that has not ended in the time it could take at a crawl is reported as a timeout.
double timeLimit(Engine& engine) {
    Scene* scene = engine.scenes().activeScene();
    Game* game = scene ? scene->findComponent<Game>() : nullptr;
    return game ? raceTimeLimit(*game) : NO_RACE_TIME_LIMIT;
}

void applyRaceSetup(const Options& o) {
    if (o.level && *o.level >= 0) {
        CareerLevels::apply(*o.level);
    } else {
        CareerLevels::applyQuickRace(o.map ? static_cast<GameData::MAP_NAME>(*o.map) : GameData::selectedMap,
                                     o.mode ? static_cast<GameData::GAME_MODE>(*o.mode) : GameData::NORMAL);
    }
    if (o.map && o.level && *o.level >= 0) GameData::selectedMap = static_cast<GameData::MAP_NAME>(*o.map);
    if (o.mode && o.level && *o.level >= 0)
        GameData::selectedMode = static_cast<GameData::GAME_MODE>(*o.mode);
    if (o.laps) GameData::numberRaces = *o.laps;
    if (o.duration) GameData::duration = *o.duration;
    if (o.checkpoints) GameData::numberCheckpoints = *o.checkpoints;
    if (o.opponents) GameData::numberEnemies = *o.opponents;
}

constexpr const char* RACE_SCENE_PREFIX = "SLevel_";

std::string startScene(const Options& o, const SceneManager& scenes) {
    if (o.scene) return *o.scene;
    if (o.hasRaceSetup() || o.autopilot || o.untilResult || !scenes.hasScene("MainMenu"))
        return RACE_SCENE_PREFIX + std::to_string(GameData::getMapID(o.map ? *o.map : GameData::selectedMap));
    // The game opens on its title, which loads the main menu; headless runs go straight there.
    if (!o.headless && scenes.hasScene("Splash")) return "Splash";
    return "MainMenu";
}

// Races with a car the player owns, as choosing it in the showroom does.
// The showroom puts any car on show, owned or not, as browsing to it does.
void selectCar(int car, bool onShow) {
    ProfileManager::init();
    UserProfile* user = ProfileManager::userProfile;
    if (onShow || user->CarProfile()[car].IsBought()) {
        user->setSelectedCar(car);
        return;
    }
    std::fprintf(stderr, "nitro-circuit: car %d is not bought yet; racing with car %d\n", car,
                 user->SelectedCar());
}

bool raceOver() {
    return Game::GameState() == Game::WIN || Game::GameState() == Game::LOSE;
}

bool writeReport(const Options& o, const std::string& json) {
    std::string error;
    if (!writeOutput(*o.report, json + "\n", error)) {
        std::fprintf(stderr, "nitro-circuit: the report was not written: %s\n", error.c_str());
        return false;
    }
    return true;
}

// The saves a run's outputs must never hit: the one it plays on and, for the
// simulator (which plays on a save of its own), the player's.
std::vector<std::filesystem::path> savesToKeep(const Options& o) {
    std::vector<std::filesystem::path> saves;
    if (o.prefs) saves.emplace_back(*o.prefs);
    if (!o.prefs || o.careerSim) saves.push_back(PreferenceStore::defaultPath());
    saves.erase(std::remove(saves.begin(), saves.end(), std::filesystem::path()), saves.end());
    return saves;
}

// Why the game cannot start on its save file: on standard error, and in a
// message box when the player started it in a window (and so sees no terminal).
int refuseToStart(const Options& o, int status, const std::string& message) {
    std::fprintf(stderr, "nitro-circuit: %s\n", message.c_str());
    if (!o.headless && !o.checkContent)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Nitro Circuit", message.c_str(), nullptr);
    return status;
}

// Locks the save file (--prefs FILE, else the default one) and opens the
// store on it. Returns ExitStatus::OK, or the status to exit with after the
// message has been given.
int openSaveFile(const Options& o, std::unique_ptr<SaveLock>& lock) {
    const std::filesystem::path file =
        o.prefs ? std::filesystem::path(*o.prefs) : PreferenceStore::defaultPath();
    if (file.empty())
        return refuseToStart(o, ExitStatus::BAD_USAGE,
                             "there is no home folder to keep progress in (HOME is unset and the user has no "
                             "passwd entry); give a save file with --prefs FILE");
    lock = std::make_unique<SaveLock>(file);
    if (lock->status() == SaveLock::IN_USE)
        return refuseToStart(o, ExitStatus::SAVE_IN_USE,
                             "the save file " + file.string() +
                                 " is in use by another game; close that game first, or give another save "
                                 "file with --prefs FILE");
    if (lock->status() != SaveLock::LOCKED)
        return refuseToStart(o, ExitStatus::BAD_USAGE,
                             "cannot use the save file " + file.string() + ": " + lock->error());
    const PreferenceStore& store = PreferenceStore::open(file);
    if (store.refused())
        return refuseToStart(o, ExitStatus::BAD_USAGE,
                             "cannot use the save file " + file.string() + ": " + store.refusal());
    return ExitStatus::OK;
}

// The first save that fails in a windowed game is told to the player once,
// in a message box over the game; the log has every failure.
void tellPlayerOfFailedSave(bool windowed) {
    PreferenceStore& store = PreferenceStore::instance();
    if (store.lastFlushSucceeded()) return;
    const std::string notice = store.takeFailureNotice();
    if (notice.empty() || !windowed) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Nitro Circuit: progress not saved", notice.c_str(),
                                 nullptr) != 0)
        std::fprintf(stderr, "nitro-circuit: %s\n", notice.c_str());
}

} // namespace

int run(int argc, char** argv) {
    plugClosedStandardStreams();
    ParseResult parsed = parseCommandLine(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "nitro-circuit: %s\n", parsed.error.c_str());
        return ExitStatus::BAD_USAGE;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(usageText(), stdout);
        return ExitStatus::OK;
    }
    // A file-size limit must fail a write (handled), not end the game mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const std::filesystem::path& save : savesToKeep(o)) {
        if (std::string refusal = outputsOverSave(o, save); !refusal.empty()) {
            std::fprintf(stderr, "nitro-circuit: %s\n", refusal.c_str());
            return ExitStatus::BAD_USAGE;
        }
    }
    // The simulator plays on a new save of its own, never the player's.
    if (o.careerSim) return runCareerSim(o);
    std::shared_ptr<Replay> replay;
    if (o.replay && !loadReplay(*o.replay, replay)) return ExitStatus::BAD_USAGE;
    // Held until the process ends: one game per save file.
    std::unique_ptr<SaveLock> saveLock;
    if (int status = openSaveFile(o, saveLock); status != ExitStatus::OK) return status;
    // A window without a font is a blank game: say why and stop. Headless
    // runs draw no text and go on.
    if (!o.headless && !o.checkContent) {
        if (std::string missing = Font::defaultFontMissing(); !missing.empty())
            return refuseToStart(o, ExitStatus::FAILED, missing);
    }

    // The host's display language: --lang wins over the locale.
    if (o.lang) HostLanguage::setLanguage(*o.lang);
    Random::seed(o.seed ? *o.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Engine engine;
    bool headless = o.headless || o.checkContent;
    engine.setHeadless(headless);
    Systems systems(engine, o, headless, WindowState::besideSave(PreferenceStore::instance().path()));
    if (!systems.startError().empty()) {
        std::fprintf(stderr, "nitro-circuit: %s\n", systems.startError().c_str());
        return ExitStatus::FAILED;
    }
    content::registerAll();

    if (o.checkContent) return content::runContentCheck(std::cout) == 0 ? 0 : 1;

    std::string scene = startScene(o, engine.scenes());
    if (scene.rfind(RACE_SCENE_PREFIX, 0) == 0) {
        // A race started from the command line is a quick race on that map
        // unless a career level is given.
        Options race = o;
        if (!race.map && o.scene) {
            int id = std::atoi(scene.c_str() + std::strlen(RACE_SCENE_PREFIX));
            if (id >= 0 && id < GameData::MAP_COUNT) race.map = id;
        }
        applyRaceSetup(race);
        if (!o.scene) scene = RACE_SCENE_PREFIX + std::to_string(GameData::getMapID(GameData::selectedMap));
    }
    if (replay) {
        setUpFromReplay(*replay);
        scene = RACE_SCENE_PREFIX + std::to_string(GameData::getMapID(replay->map));
        content::raceSceneOptions().replay = replay;
    }
    if (o.car) selectCar(*o.car, scene == "Showroom");
    if (o.paint) {
        ProfileManager::init();
        UserProfile* user = ProfileManager::userProfile;
        // The selection comes from the save, which may hold any number.
        const int car = user->SelectedCar();
        if (car >= 0 && car < static_cast<int>(user->CarProfile().size()))
            user->CarProfile()[static_cast<std::size_t>(car)].setColor(*o.paint);
    }
    int quality = -1;
    if (o.quality) {
        const auto& names = QualitySettings::names();
        quality = static_cast<int>(std::find(names.begin(), names.end(), *o.quality) - names.begin());
    }
    if (!engine.scenes().hasScene(scene)) {
        std::fprintf(stderr, "nitro-circuit: unknown scene \"%s\"; scenes are:", scene.c_str());
        for (const auto& name : engine.scenes().sceneNames())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return ExitStatus::BAD_USAGE;
    }
    content::raceSceneOptions().autopilot = o.autopilot;
    // The loader opens the scene on the first frame, under the loading picture.
    SceneLoader::scene = scene;
    content::installSceneLoader();

    ReplayRecorder* lastRecorder = nullptr;
    std::shared_ptr<Replay> lastReplay;
    auto wallStart = std::chrono::steady_clock::now();
    bool sceneIn = false;
    long frames = 0;
    bool timedOut = false;
    while (!engine.quitRequested()) {
        if (o.frames && frames >= *o.frames) break;
        float dt = headless ? HEADLESS_FRAME : systems.waitForFrame();
        if (o.step) dt = *o.step;
        // Over the race's own choice, which it makes when it starts.
        if (quality >= 0 && QualitySettings::qualityLevel() != quality) {
            QualitySettings::setQualityLevel(quality);
            QualitySettings::setAntiAliasing(QualitySettings::level(quality).defaultAntiAliasing);
        }
        engine.runFrame(dt);
        ++frames;
        if (!sceneIn && !engine.scenes().isLoading() && engine.scenes().activeScene() &&
            engine.scenes().activeScene()->name() == scene) {
            // The wall clock times the run, not the building of its first scene.
            sceneIn = true;
            wallStart = std::chrono::steady_clock::now();
        }
        tellPlayerOfFailedSave(!headless);
        if (o.saveReplay) {
            // The last race run, kept when its scene is left.
            Scene* active = engine.scenes().activeScene();
            lastRecorder = active ? active->findComponent<ReplayRecorder>() : nullptr;
            if (lastRecorder && lastRecorder->recording()) lastReplay = lastRecorder->replay();
        }
        if (o.untilResult && raceOver()) break;
        if (o.untilResult && Time::time() > timeLimit(engine)) {
            timedOut = true;
            break;
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    // Saved first, so that the report can tell whether it was.
    const bool saved = PreferenceStore::instance().flush();
    int status = timedOut ? ExitStatus::TIMED_OUT : ExitStatus::OK;
    if (o.screenshot && !systems.saveScreenshot(*o.screenshot)) status = ExitStatus::FAILED;
    if (o.report) {
        RaceReport report = RaceReport::collect(engine, frames, wall, timedOut);
        report.saved = saved;
        if (!writeReport(o, report.toJson())) status = ExitStatus::FAILED;
    }
    if (o.saveReplay && !saveReplay(*o.saveReplay, lastRecorder, lastReplay)) status = ExitStatus::FAILED;
    if (!saved) {
        std::fprintf(stderr, "nitro-circuit: the progress of this run could not be saved to %s\n",
                     PreferenceStore::instance().path().c_str());
        tellPlayerOfFailedSave(!headless);
        return ExitStatus::NOT_SAVED;
    }
    return status;
}

} // namespace nc::app
