/*
 * Loads the Setting scene and drags the music slider with scripted mouse input, from a press on
 * the part of the knob that hangs over the end of the bar to the release. Frames run between the
 * input steps so that the UI sees each one, and the result is read both from the slider and from
 * the stored setting.
 */
#include "content/SceneTestFixture.h"
#include "data/ProfileManager.h"
#include "data/SettingScript.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

struct SettingsKnobTest : test::SceneTest {
    SettingsKnobTest() : SceneTest({.tag = "settings-knob", .english = true}) {}
};

} // namespace

TEST_F(SettingsKnobTest, AVolumeAtOneHundredIsGrabbedAtItsKnobAndDraggedDown) {
    ASSERT_TRUE(engine->scenes().loadScene("Setting"));
    frames(3);
    auto* screen = engine->scenes().activeScene()->findComponent<SettingScript>();
    ASSERT_NE(screen, nullptr);
    ui::Slider* music = screen->MusicSlider;
    ASSERT_FLOAT_EQ(music->value(), 100);
    ASSERT_NE(music->handle, nullptr);
    const Rect2D& knob = music->handle->canvasRect();
    const Rect2D& bar = music->canvasRect();
    // The knob's right half stands out past the end of the bar.
    Vec2 grab(knob.x + knob.width * 0.8f, knob.y + knob.height / 2);
    ASSERT_GT(grab.x, bar.x + bar.width);
    ASSERT_EQ(ui::UiSystem::get()->widgetAt(grab), music);

    auto& in = Input::scripted();
    auto toScreen = [](Vec2 p) { return ui::UiSystem::get()->layout().toInput(p); };
    in.setMousePosition(toScreen(grab));
    in.setMouseButton(0, true);
    frames(2);
    EXPECT_FLOAT_EQ(music->value(), 100) << "grabbing it does not move it";
    // The drag counts from the grab point: 0.3 of the bar's width to the left takes the value from
    // 100 to about 70.
    in.setMousePosition(toScreen(grab - Vec2(bar.width * 0.3f, 0)));
    frames(2);
    in.setMouseButton(0, false);
    frames(2);
    EXPECT_NEAR(music->value(), 70, 0.5f);
    EXPECT_NEAR(ProfileManager::setttings->MusicVolume(), 70, 0.5f);
}
