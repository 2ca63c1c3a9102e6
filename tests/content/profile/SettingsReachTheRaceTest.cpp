/*
 * Clicks the music, sound and quality controls of the Setting scene, then loads a race in the same
 * engine and checks that its volumes and the quality level follow those clicks. The quality level
 * must not move until the race is loaded. Because it outlives the engine, the fixture saves it
 * before the set-up and puts it back after the tear-down.
 */
#include "content/SceneTestFixture.h"
#include "content/scenes/RaceScene.h"
#include "data/SettingScript.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Ui.h"
#include "race/Game.h"
#include "vehicles/SoundManager.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

// The settings screen, then a race in the same process: what the player set
// is what the race plays and draws with.
struct SettingsReachTheRaceTest : test::SceneTest {
    SettingsReachTheRaceTest() : SceneTest({.tag = "settings-race", .seed = 3, .autopilot = true}) {}
    int quality = 0, antiAliasing = 0;

    void SetUp() override {
        // Read before the base set-up, so that nothing this set-up changes ends up in the saved
        // values.
        quality = QualitySettings::qualityLevel();
        antiAliasing = QualitySettings::antiAliasing();
        SceneTest::SetUp();
    }
    void TearDown() override {
        SceneTest::TearDown();
        // The quality level is the process's: later tests start from where this one found it.
        QualitySettings::setQualityLevel(quality, true);
        QualitySettings::setAntiAliasing(antiAliasing);
    }
    void clickAlong(const ui::Widget* w, float along) {
        // The fraction runs from the left edge: 0.2 clicks a fifth of the way in, 0.5 the middle.
        // The rectangle is in canvas coordinates, so the point is converted before it goes to the
        // input.
        const Rect2D& r = w->canvasRect();
        Input::scripted().click(
            ui::UiSystem::get()->layout().toInput(Vec2(r.x + r.width * along, r.y + r.height / 2)));
        frames(3);
    }
};

} // namespace

TEST_F(SettingsReachTheRaceTest, VolumesAndQualitySetOnTheScreenAreTheRaces) {
    int before = QualitySettings::qualityLevel();
    ASSERT_TRUE(engine->scenes().loadScene("Setting"));
    frames(3);
    SettingScript* screen = engine->scenes().activeScene()->findComponent<SettingScript>();
    ASSERT_NE(screen, nullptr);
    clickAlong(screen->MusicSlider, 0.5f);
    clickAlong(screen->SoundSlider, 0.2f);
    clickAlong(screen->highQ, 0.5f);
    EXPECT_EQ(QualitySettings::qualityLevel(), before) << "stored only, until the race";

    ASSERT_TRUE(engine->scenes().loadScene("SLevel_1"));
    frames(30);
    Game* game = engine->scenes().activeScene()->findComponent<Game>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->backgroundMusic, nullptr);
    // The slider's 0.5 is scaled by 0.8 for the music, giving 0.4; the countdown's 0.2 is scaled
    // by 0.5, giving 0.1.
    EXPECT_NEAR(game->backgroundMusic->volume, 0.5f * 0.8f, 0.01f);
    ASSERT_TRUE(game->soundManager && game->soundManager->countDown);
    EXPECT_TRUE(game->soundManager->countDown->isPlaying());
    EXPECT_NEAR(game->soundManager->countDown->volume, 0.2f * 0.5f, 0.01f);
    EXPECT_EQ(QualitySettings::names()[static_cast<std::size_t>(QualitySettings::qualityLevel())],
              "Fantastic");
}
