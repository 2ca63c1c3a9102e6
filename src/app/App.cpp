#include "app/App.h"

#include "app/CareerSim.h"
#include "app/CommandLine.h"
#include "app/OutputFiles.h"
#include "app/RaceReport.h"
#include "app/RaceRun.h"
#include "app/ReplayFiles.h"
#include "app/Systems.h"
#include "content/Content.h"
#include "content/scenes/RaceScene.h"
#include "content/ui/LoadingPicture.h"
#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/platform/HostLanguage.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/WindowState.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/SaveLock.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/text/Font.h"
#include "frontend/SceneLoader.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"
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

std::string startScene(const Options& o, const SceneManager& scenes) {
    if (o.scene) return *o.scene;
    if (o.hasRaceSetup() || o.autopilot || o.untilResult || !scenes.hasScene("MainMenu"))
        return GameData::raceSceneOf(o.map ? *o.map : GameData::selectedMap);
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

// What a run keeps between its frames. It lives on the heap: in a browser the
// frames go on after run() has returned.
struct Session {
    explicit Session(Options opts) : options(std::move(opts)) {}
    Options options;
    std::unique_ptr<SaveLock> saveLock;
    Engine engine;
    std::unique_ptr<Systems> systems;
    bool headless = false;
    std::string scene;
    RaceRun loop;
    RaceRunState loopState;
    ReplayRecorder* lastRecorder = nullptr;
    std::shared_ptr<Replay> lastReplay;
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
    bool sceneIn = false;
    long frames = 0;
};

// The run's loop: its frames, and what it notes after each.
void setUpLoop(Session& s) {
    s.loop.untilResult = s.options.untilResult;
    s.loop.frameTime = [&s] {
        float dt = s.headless ? HEADLESS_FRAME : s.systems->waitForFrame();
        return s.options.step ? *s.options.step : dt;
    };
    s.loop.beforeFrame = [&s] { return !(s.options.frames && s.frames >= *s.options.frames); };
    s.loop.afterFrame = [&s] {
        Engine& engine = s.engine;
        ++s.frames;
        if (!s.sceneIn && !engine.scenes().isLoading() && engine.scenes().activeScene() &&
            engine.scenes().activeScene()->name() == s.scene) {
            // The wall clock times the run, not the building of its first scene.
            s.sceneIn = true;
            s.wallStart = std::chrono::steady_clock::now();
        }
        tellPlayerOfFailedSave(!s.headless);
        if (s.options.saveReplay) {
            // The last race run, kept when its scene is left.
            Scene* active = engine.scenes().activeScene();
            s.lastRecorder = active ? active->findComponent<ReplayRecorder>() : nullptr;
            if (s.lastRecorder && s.lastRecorder->recording()) s.lastReplay = s.lastRecorder->replay();
        }
        return true;
    };
}

// One frame of the run; false when the run is over.
bool runFrame(Session& s) {
    return runRaceFrame(s.engine, s.loop, s.loopState);
}

// After the last frame: the save, the report, the screenshot, the replay.
int finishRun(Session& s) {
    const Options& o = s.options;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.wallStart).count();

    // Saved first, so that the report can tell whether it was.
    const bool saved = PreferenceStore::instance().flush();
    const bool timedOut = s.loopState.end.end == RaceEnd::TIMED_OUT;
    int status = timedOut ? ExitStatus::TIMED_OUT : ExitStatus::OK;
    if (o.screenshot && !s.systems->saveScreenshot(*o.screenshot)) status = ExitStatus::FAILED;
    if (o.report) {
        RaceReport report = RaceReport::collect(s.engine, s.frames, wall, timedOut);
        report.saved = saved;
        if (!writeReport(o, report.toJson())) status = ExitStatus::FAILED;
    }
    if (o.saveReplay && !saveReplay(*o.saveReplay, s.lastRecorder, s.lastReplay)) status = ExitStatus::FAILED;
    if (!saved) {
        std::fprintf(stderr, "nitro-circuit: the progress of this run could not be saved to %s\n",
                     PreferenceStore::instance().path().c_str());
        tellPlayerOfFailedSave(!s.headless);
        return ExitStatus::NOT_SAVED;
    }
    return status;
}

} // namespace

int run(int argc, char** argv) {
    plugClosedStandardStreams();
    ParseResult parsed = parseCommandLine(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "nitro-circuit: %s\n", parsed.error.c_str());
        return ExitStatus::BAD_USAGE;
    }
    auto session = std::make_shared<Session>(parsed.options);
    const Options& o = session->options;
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
    // Held until the run ends: one game per save file.
    if (int status = openSaveFile(o, session->saveLock); status != ExitStatus::OK) return status;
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
    Engine& engine = session->engine;
    const bool headless = session->headless = o.headless || o.checkContent;
    engine.setHeadless(headless);
    session->systems = std::make_unique<Systems>(engine, o, headless,
                                                 WindowState::besideSave(PreferenceStore::instance().path()));
    if (!session->systems->startError().empty()) {
        std::fprintf(stderr, "nitro-circuit: %s\n", session->systems->startError().c_str());
        return ExitStatus::FAILED;
    }
    content::registerAll();

    if (o.checkContent) return content::runContentCheck(std::cout) == 0 ? 0 : 1;

    std::string& scene = session->scene = startScene(o, engine.scenes());
    if (scene.rfind(GameData::RACE_SCENE_PREFIX, 0) == 0) {
        // A race started from the command line is a quick race on that map
        // unless a career level is given.
        Options race = o;
        if (!race.map && o.scene) {
            int id = std::atoi(scene.c_str() + GameData::RACE_SCENE_PREFIX.size());
            if (id >= 0 && id < GameData::MAP_COUNT) race.map = id;
        }
        applyRaceSetup(race);
        if (!o.scene) scene = GameData::raceSceneOf(GameData::selectedMap);
    }
    if (replay) {
        setUpFromReplay(*replay);
        scene = GameData::raceSceneOf(replay->map);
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
    if (o.quality) {
        const auto& names = QualitySettings::names();
        // Over the settings' choice, from the first frame on.
        ProfileManager::forceQualityLevel(
            static_cast<int>(std::find(names.begin(), names.end(), *o.quality) - names.begin()));
        ProfileManager::init();
        ProfileManager::applyGraphicsQuality();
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

    session->wallStart = std::chrono::steady_clock::now();
    setUpLoop(*session);
    return MainLoop::run([session] { return runFrame(*session); }, [session] { return finishRun(*session); });
}

} // namespace nc::app
