#include "app/App.h"

#include "app/CareerSim.h"
#include "app/CommandLine.h"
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
#include "engine/render/QualitySettings.h"
#include "frontend/SceneLoader.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "race/Replay.h"
#include "race/ReplayRecorder.h"
#include "race/RaceTimeLimit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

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
    if (*o.report == "-") {
        std::cout << json << std::endl;
        return true;
    }
    std::ofstream out(*o.report);
    out << json << "\n";
    if (!out) {
        std::fprintf(stderr, "nitro-circuit: cannot write the report to %s\n", o.report->c_str());
        return false;
    }
    return true;
}

} // namespace

int run(int argc, char** argv) {
    ParseResult parsed = parseCommandLine(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "nitro-circuit: %s\n", parsed.error.c_str());
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (o.careerSim) return runCareerSim(o);

    std::shared_ptr<Replay> replay;
    if (o.replay && !loadReplay(*o.replay, replay)) return 2;

    // The host's display language: --lang wins over the locale.
    if (o.lang) HostLanguage::setLanguage(*o.lang);
    Random::seed(o.seed ? *o.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Engine engine;
    bool headless = o.headless || o.checkContent;
    engine.setHeadless(headless);
    if (o.prefs)
        PreferenceStore::open(*o.prefs);
    else
        PreferenceStore::open(PreferenceStore::defaultPath());

    Systems systems(engine, o, headless, WindowState::besideSave(PreferenceStore::instance().path()));
    if (!systems.startError().empty()) {
        std::fprintf(stderr, "nitro-circuit: %s\n", systems.startError().c_str());
        return 1;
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
        user->CarProfile()[user->SelectedCar()].setColor(*o.paint);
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
        return 2;
    }
    content::raceSceneOptions().autopilot = o.autopilot;
    // The loader opens the scene on the first frame, under the loading picture.
    SceneLoader::scene = scene;
    content::installSceneLoader();

    ReplayRecorder* lastRecorder = nullptr;
    std::shared_ptr<Replay> lastReplay;
    auto wallStart = std::chrono::steady_clock::now();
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

    if (o.screenshot && !systems.saveScreenshot(*o.screenshot)) return 1;
    if (o.report) {
        RaceReport report = RaceReport::collect(engine, frames, wall, timedOut);
        if (!writeReport(o, report.toJson())) return 1;
    }
    if (o.saveReplay && !saveReplay(*o.saveReplay, lastRecorder, lastReplay)) return 1;
    PreferenceStore::instance().flush();
    if (timedOut) return 3;
    return 0;
}

} // namespace nc::app
