/*
 * Drives the settings screen through its widgets and checks what reaches the profile, the music
 * source and the save file. The build helper puts together the screen by hand, with callbacks from
 * each slider and toggle into the script, and runs one frame so that the stored settings appear on
 * the widgets. From then on a widget change goes through its callback into the live settings at
 * once, but it reaches the file only when the player leaves by Close or the back key. Tests that
 * care about the file call reopen and read the settings again.
 */
#include "data/SettingScript.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Ui.h"
#include "frontend/LoadingScreen.h"
#include "game/ScreenFixture.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

// The settings screen with bare widgets bound as a layout binds them.
struct SettingScriptTest : test::ScreenTest {
    SettingScriptTest() : ScreenTest("settings") {}
    SettingScript* screen = nullptr;

    // Each widget sits on an object of its own under the given parent, and the caller gets the
    // component back to bind it.
    template <class T> T* widget(GameObject* parent, const char* name) {
        return GameObject::create(name, parent)->addComponent<T>();
    }
    // The maximum of 100 matches the scale of the stored settings. The callback drops the value it
    // is given, because the screen's setters take no argument.
    ui::Slider* slider(GameObject* root, const char* name, std::function<void()> bound) {
        ui::Slider* s = widget<ui::Slider>(root, name);
        s->maxValue = 100;
        s->onValueChanged = [bound](float) { bound(); };
        return s;
    }
    void build() {
        GameObject* root = GameObject::create("Canvas");
        // The root stays inactive until all fields are bound, so the script is not switched on
        // with missing widgets.
        root->setActive(false);
        screen = root->addComponent<SettingScript>();
        // A local copy lets the callbacks capture the screen's pointer by value, without going
        // through the test object.
        SettingScript* s = screen;
        s->MusicSlider = slider(root, "Music", [s] { s->SetMusicVolume(); });
        s->SoundSlider = slider(root, "Sound", [s] { s->SetSoundVolume(); });
        s->SensitivitySlider = slider(root, "Sensitivity", [s] { s->SetSensitivity(); });
        s->MusicImg = widget<ui::Image>(root, "MusicImg");
        s->SoundImg = widget<ui::Image>(root, "SoundImg");
        s->SensitivityImg = widget<ui::Image>(root, "SensitivityImg");
        // Each pair holds the address of a field on the screen, so the loop can create the toggle,
        // store it there and tie it to its level.
        for (auto [toggle, level] :
             {std::pair{&s->lowQ, 0}, std::pair{&s->mediumQ, 1}, std::pair{&s->highQ, 2}}) {
            *toggle = widget<ui::Toggle>(root, "Quality");
            (*toggle)->onValueChanged = [s, level](bool on) {
                // Only switching on stores a level. Without this check a toggle going off would
                // store its own level as well.
                if (on) s->SetQuality(level);
            };
        }
        s->vibrateOn = widget<ui::Toggle>(root, "Vibrate");
        s->vibrateOn->onValueChanged = [s](bool) { s->SetVibrateOn(); };
        s->m_TxtCash = widget<ui::Text>(root, "Cash");
        s->audioSource = widget<AudioSource>(root, "Music");
        s->audioSource->clip = std::make_shared<AudioClip>();
        // Silent samples give the clip some length, so the source has something to play and
        // isPlaying can be checked.
        s->audioSource->clip->samples.assign(AudioClip::SAMPLE_RATE, 0.0f);
        s->audioSource->loop = true;
        GameObject* loading = loadingWindow(root);
        s->LoadingWindow = loading;
        root->setActive(true);
        engine->runFrame(FRAME);
    }
    // Looks the settings up on every call, so it can be used again after reopen.
    Settings& settings() { return *ProfileManager::setttings; }
};

} // namespace

// A stored 100 shows as a full slider, an image filled to 1 and a music volume of 1; the default
// quality 1 is the medium toggle.
TEST_F(SettingScriptTest, AFreshProfileOpensFullMediumAndVibrating) {
    build();
    for (ui::Slider* s : {screen->MusicSlider, screen->SoundSlider, screen->SensitivitySlider})
        EXPECT_FLOAT_EQ(s->value(), 100);
    for (ui::Image* i : {screen->MusicImg, screen->SoundImg, screen->SensitivityImg})
        EXPECT_FLOAT_EQ(i->fillAmount, 1);
    EXPECT_FALSE(screen->lowQ->isOn());
    EXPECT_TRUE(screen->mediumQ->isOn());
    EXPECT_FALSE(screen->highQ->isOn());
    EXPECT_TRUE(screen->vibrateOn->isOn());
    EXPECT_TRUE(screen->audioSource->isPlaying());
    EXPECT_FLOAT_EQ(screen->audioSource->volume, 1);
}

// Filling in the widgets may fire their callbacks, and those must not write back. A slider that
// ends at 100 cannot show 150, so a write-back would change the stored value.
TEST_F(SettingScriptTest, OpeningTheScreenChangesNoSetting) {
    // Values no widget would produce itself: a fraction and out-of-range ones.
    settings().setMusicVolume(37.5f);
    settings().setSoundVolume(150);
    settings().setSensitivity(-4);
    settings().setGraphicsQualitiy(7);
    settings().setIsVibrate(false);
    // Built after the settings are changed, because the screen takes its values from them as it
    // opens.
    build();
    EXPECT_FLOAT_EQ(settings().MusicVolume(), 37.5f);
    EXPECT_FLOAT_EQ(settings().SoundVolume(), 150);
    EXPECT_FLOAT_EQ(settings().Sensitivity(), -4);
    EXPECT_EQ(settings().GraphicsQualitiy(), 7);
    EXPECT_FALSE(settings().IsVibrate());
    EXPECT_FLOAT_EQ(screen->MusicSlider->value(), 37.5f);
    // The fill is the setting divided by 100, so 37.5 gives 0.375.
    EXPECT_FLOAT_EQ(screen->MusicImg->fillAmount, 0.375f);
    EXPECT_FLOAT_EQ(screen->audioSource->volume, 0.375f);
    EXPECT_FALSE(screen->lowQ->isOn() || screen->mediumQ->isOn() || screen->highQ->isOn())
        << "no quality toggle for a stored 7";
    EXPECT_FALSE(screen->vibrateOn->isOn());
}

TEST_F(SettingScriptTest, EachControlStoresItsSettingAndCloseKeepsItAcrossARestart) {
    build();
    // Remembered before any change, to show that picking a quality stores it but leaves the
    // engine's level alone.
    int engineLevel = QualitySettings::qualityLevel();
    screen->MusicSlider->setValue(40);
    EXPECT_FLOAT_EQ(screen->audioSource->volume, 0.4f) << "the music follows at once";
    EXPECT_FLOAT_EQ(screen->MusicImg->fillAmount, 0.4f);
    screen->SoundSlider->setValue(25);
    EXPECT_FLOAT_EQ(screen->SoundImg->fillAmount, 0.25f);
    screen->SensitivitySlider->setValue(70);
    screen->highQ->setIsOn(true);
    screen->vibrateOn->setIsOn(false);
    EXPECT_EQ(QualitySettings::qualityLevel(), engineLevel) << "the quality waits for the next race";

    screen->Close();
    EXPECT_EQ(LoadingScreen::sceneName, "MainMenu");
    EXPECT_TRUE(screen->LoadingWindow->activeSelf());

    // Close has to have flushed, or the values below would be back at their defaults.
    profiles->reopen();
    EXPECT_FLOAT_EQ(settings().MusicVolume(), 40);
    EXPECT_FLOAT_EQ(settings().SoundVolume(), 25);
    EXPECT_FLOAT_EQ(settings().Sensitivity(), 70);
    EXPECT_EQ(settings().GraphicsQualitiy(), 2);
    EXPECT_FALSE(settings().IsVibrate());
}

// The counterpart of the test above: the slider changed the live setting, but without Close the
// reopened profile has the default 100 again.
TEST_F(SettingScriptTest, ChangesWithoutLeavingAreNotFlushed) {
    build();
    screen->MusicSlider->setValue(10);
    profiles->reopen();
    EXPECT_FLOAT_EQ(settings().MusicVolume(), 100);
}

// Leaving by the back key has to show the loading window, head for the same scene and flush, just
// as Close does.
TEST_F(SettingScriptTest, TheBackKeyFlushesAsCloseDoes) {
    build();
    screen->SoundSlider->setValue(55);
    Input::scripted().tapKey(Key::Escape);
    engine->runFrame(FRAME);
    engine->runFrame(FRAME);
    EXPECT_TRUE(screen->LoadingWindow->activeSelf());
    EXPECT_EQ(LoadingScreen::sceneName, "MainMenu");
    profiles->reopen();
    EXPECT_FLOAT_EQ(settings().SoundVolume(), 55);
}

// Each call adds 10000 and updates the text at once. Nothing is flushed, so after reopen the cash
// is 0 again.
TEST_F(SettingScriptTest, FreeCoinsAddTenThousandWithoutAFlush) {
    build();
    screen->Addcoin();
    screen->Addcoin();
    EXPECT_EQ(ProfileManager::userProfile->Cash(), 20000);
    EXPECT_EQ(screen->m_TxtCash->text, "20000");
    profiles->reopen();
    EXPECT_EQ(ProfileManager::userProfile->Cash(), 0);
}
