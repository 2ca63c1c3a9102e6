/*
 * Races the same seeded one-lap quick race again and again to follow a ghost through its life:
 * saved at the finish, read back when the next scene loads, driven by the race clock, and replaced
 * only by a better time. The ghost's file is derived from the path of the save and the map, so
 * tests plant or inspect ghosts through GhostStore and then load the scene to see the effect.
 * Order matters: a restart comes before planting a file, and the file must be there before the
 * load. The GhostCar belongs to the active scene and is fetched again after each load.
 */
#include "content/SceneTestFixture.h"
#include "content/replay/GhostCar.h"
#include "data/RecordProfile.h"
#include "engine/core/Core.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Ui.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "race/GhostStore.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace nc;

namespace {

struct GhostSceneTest : test::SceneTest {
    GhostSceneTest() : SceneTest({.tag = "ghost", .seed = 8, .english = true, .autopilot = true}) {}

    std::filesystem::path save() const { return PreferenceStore::instance().path(); }
    std::filesystem::path folder() const { return save().parent_path(); }
    content::GhostCar* ghostCar() const {
        return engine->scenes().activeScene()->findComponent<content::GhostCar>();
    }
    // The same seed and set-up give the same race every time.
    void load() {
        Random::seed(8);
        CareerLevels::applyQuickRace(GameData::HANOI, GameData::NORMAL);
        GameData::numberRaces = 1;
        GameData::numberEnemies = 0;
        // The scene is named by hand, so it has to stay the level that belongs to HANOI above.
        ASSERT_TRUE(engine->scenes().loadScene("SLevel_1"));
        frames(1);
    }
    // A fresh process whose save folder holds `ghost` and hides ghosts.
    void restartWith(const Replay& ghost) {
        TearDown();
        SetUp();
        std::string error;
        // Written after the restart, since that begins with a fresh save. The caller still has to
        // load the race, which is when the ghost is picked up.
        ASSERT_TRUE(ghost.save(GhostStore::fileFor(save(), GameData::HANOI), error)) << error;
        RecordProfile().setGhostsOn(false);
    }
    void runToResult() {
        // Counted from now, so a second race in the same process gets its full 400 s.
        double until = Time::time() + 400;
        while (Time::time() < until && Game::GameState() != Game::WIN && Game::GameState() != Game::LOSE)
            engine->runFrame(FRAME);
        ASSERT_TRUE(Game::GameState() == Game::WIN || Game::GameState() == Game::LOSE);
    }
};

} // namespace

TEST_F(GhostSceneTest, TheFirstFinishedQuickRaceBecomesTheGhostThatDrivesTheNextOne) {
    load();
    EXPECT_EQ(ghostCar()->car(), nullptr) << "no ghost on a fresh save";
    runToResult();
    ASSERT_TRUE(ghostCar()->saved());
    ASSERT_TRUE(std::filesystem::exists(GhostStore::fileFor(save(), GameData::HANOI)));
    // Whatever way the ghost is written, no temporary file may stay behind in the save folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    load();
    content::GhostCar* ghost = ghostCar();
    ASSERT_NE(ghost->car(), nullptr);
    ASSERT_TRUE(ghost->ghost());
    // It touches nothing and is drawn see-through.
    GameObject* car = ghost->car();
    EXPECT_TRUE(car->getComponentsInChildren<Collider>(true).empty());
    EXPECT_EQ(car->getComponent<RigidBody>(), nullptr);
    for (MeshRenderer* r : car->getComponentsInChildren<MeshRenderer>(true)) {
        EXPECT_TRUE(r->material->transparent);
        EXPECT_LT(r->material->color().a, 1.0f);
    }
    // It drives the recorded race by the race clock, with a dot on the minimap.
    Game* game = engine->scenes().activeScene()->findComponent<Game>();
    while (Game::GameState() == Game::START)
        engine->runFrame(FRAME);
    // Has to exist before the frames run, as it is what the minimap dot is looked for in
    // afterwards.
    gui::Recording drawn;
    frames(300);
    Vec3 expected = ghost->ghost()->pose(0, game->DeltaTime()).position;
    EXPECT_LT(glm::length(car->transform().position() - expected), 0.05f);
    // Guards the check above: a recording that stood still would match a car that stood still.
    EXPECT_GT(glm::length(expected - ghost->ghost()->pose(0, 0).position), 50.0f)
        << "the ghost has driven off";
    EXPECT_FALSE(drawn.withTexture(ghost->minimapDot()).empty());
}

TEST_F(GhostSceneTest, TheSettingHidesTheGhostButABetterRaceIsStillKept) {
    load();
    runToResult();
    ASSERT_TRUE(ghostCar()->saved());
    // Taken before the restarts and read again at the end, so the test relies on the fixture using
    // the same save path each time.
    const auto file = GhostStore::fileFor(save(), GameData::HANOI);
    Replay kept;
    std::string error;
    ASSERT_TRUE(Replay::load(file, kept, error)) << error;

    // A new process with the ghost and the setting off: the same race again is not better.
    restartWith(kept);
    load();
    EXPECT_EQ(ghostCar()->car(), nullptr);
    runToResult();
    // The rerun takes exactly the time of the stored ghost, and a tie does not replace it.
    EXPECT_FALSE(ghostCar()->saved());

    // Against a slower ghost the same race is kept, shown or not.
    Replay slow = kept;
    // Only the stored time changes, not the recorded drive. If the race took 70 s, this ghost
    // claims 100 s and the 70 s rerun beats it.
    slow.raceTime += 30;
    restartWith(slow);
    load();
    runToResult();
    EXPECT_TRUE(ghostCar()->saved());
    Replay now;
    ASSERT_TRUE(Replay::load(file, now, error)) << error;
    // The file holds the rerun's time again, not the slower one planted before it.
    EXPECT_FLOAT_EQ(now.raceTime, kept.raceTime);
}

TEST_F(GhostSceneTest, ADamagedGhostFileIsIgnoredWithOneLogLineAndReplaced) {
    std::filesystem::create_directories(folder());
    {
        // The inner block closes the stream, so the bytes are on disk before the scene reads them.
        std::ofstream out(GhostStore::fileFor(save(), GameData::HANOI), std::ios::binary);
        out << "NCRP\x01\x00 not a whole ghost";
    }
    LogCapture log;
    load();
    EXPECT_EQ(log.count("Ghost ignored"), 1);
    EXPECT_EQ(ghostCar()->car(), nullptr);
    runToResult();
    // Still one line: finishing the race must not complain about the same file a second time.
    EXPECT_EQ(log.count("Ghost ignored"), 1);
    EXPECT_TRUE(ghostCar()->saved());
    load();
    // Loading once more shows that the replacement is readable, not merely that a save was
    // reported.
    EXPECT_NE(ghostCar()->car(), nullptr);
}

TEST_F(GhostSceneTest, TheSettingsScreenSwitchesGhostsOffAndKeepsIt) {
    ASSERT_TRUE(engine->scenes().loadScene("Setting"));
    frames(3);
    GameObject* o = object("Ghosts");
    ASSERT_NE(o, nullptr);
    ui::Toggle* toggle = o->getComponent<ui::Toggle>();
    EXPECT_TRUE(toggle->isOn());
    const Rect2D& r = toggle->canvasRect();
    Vec2 centre(r.x + r.width / 2, r.y + r.height / 2);
    // Makes sure that nothing covers the toggle at its centre, so a failure further down cannot
    // come from a click that landed on another widget.
    ASSERT_EQ(ui::UiSystem::get()->widgetAt(centre), toggle);
    // The centre is in canvas units and the scripted click takes input coordinates, hence the
    // conversion through the layout.
    Input::scripted().click(ui::UiSystem::get()->layout().toInput(centre));
    frames(2);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(RecordProfile().ghostsOn());
    ASSERT_TRUE(clickMiddle(button("Back")));
    profiles->reopen();
    EXPECT_FALSE(RecordProfile().ghostsOn());
}

// Each save drives its own ghosts, whatever else shares its folder.
TEST_F(GhostSceneTest, TheGhostIsTheOneOfTheSaveInUse) {
    std::filesystem::create_directories(folder());
    Replay ghost;
    ghost.map = GameData::HANOI;
    ghost.laps = 1;
    ghost.raceTime = 60;
    ghost.begin(std::vector<Replay::Car>(1), 2);
    Replay::Pose p[2];
    p[1].position = Vec3(1, 0, 0);
    // With one car in the recording, each frame is a single pose. Two frames one sample apart make
    // a short ghost that moves from the origin to x = 1.
    ghost.addFrame(0, &p[0]);
    ghost.addFrame(Replay::SAMPLE_MS, &p[1]);
    // Same folder and same map, but a different save name: only the name may keep this ghost out
    // of the race.
    ASSERT_TRUE(GhostStore::save(folder() / "another-save.json", GameData::HANOI, ghost));
    load();
    EXPECT_EQ(ghostCar()->car(), nullptr) << "another save's ghost";
    ASSERT_TRUE(GhostStore::save(save(), GameData::HANOI, ghost));
    load();
    EXPECT_NE(ghostCar()->car(), nullptr);
}
