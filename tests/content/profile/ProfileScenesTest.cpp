#include "content/scenes/ProfileScenes.h"
#include "data/Achievement.h"
#include "data/ProfileManager.h"
#include "data/SettingScript.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/platform/ADManager.h"
#include "engine/platform/HostLanguage.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Ui.h"
#include "frontend/LoadingScreen.h"
#include "i18n/LanguageConfig.h"
#include "i18n/LanguageManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace nc;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The two scenes as the game registers them, run headless and pressed
// through the scripted mouse, with a stand-in main menu to go back to.
struct ProfileScenesTest : ::testing::Test {
    // Named after the running test, so tests running side by side don't share a file.
    std::filesystem::path prefs;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        prefs = std::filesystem::temp_directory_path() /
                (std::string("nc-profile-scenes-") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        // A file left by an aborted run would replace the defaults that the tests start from, so
        // it goes before the store is opened.
        std::filesystem::remove(prefs);
        reopenStore();
        LoadingScreen::sceneName = "MainMenu";
        HostLanguage::setLanguage("en");
        // The language manager is static and outlives a test, so it is reset before the new engine
        // can load a scene.
        LanguageManager::resetForTests();
        engine = std::make_unique<Engine>();
        installInput(*engine, true);
        ADManager::instance().setVideoMode(ADManager::VideoMode::Instant); // as --ads instant
        content::registerProfileScenes();
        // Holds nothing but a marker object. Leaving a screen can then be tested without building
        // the real menu.
        engine->scenes().registerScene("MainMenu", [](Scene&) { GameObject::create("Marker:MainMenu"); });
    }
    void TearDown() override {
        // The engine goes first, while the profiles and the store still exist for anything its
        // scenes do as they are destroyed. The file is removed last, once the store has closed it.
        engine.reset();
        HostLanguage::clearLanguage();
        LanguageManager::resetForTests();
        LoadingScreen::sceneName = "MainMenu";
        ProfileManager::resetForTests();
        PreferenceStore::close();
        std::filesystem::remove(prefs);
    }
    // Forgets the profiles in memory and reads the file, as the next run would.
    void reopenStore() {
        // The order matters: the old profiles are dropped and the store closed before the same
        // path is opened again, and init() then reads from the new store.
        ProfileManager::resetForTests();
        PreferenceStore::close();
        PreferenceStore::open(prefs);
        ProfileManager::init();
    }

    void open(const std::string& scene) {
        engine->scenes().loadScene(scene);
        // Gives the new scene a few frames to start and lay itself out before the widgets are read
        // or clicked.
        for (int i = 0; i < 3; ++i)
            engine->runFrame(FRAME);
    }
    std::string sceneName() const { return engine->scenes().activeScene()->name(); }
    template <class T> T* find() const {
        GameObject* canvas = GameObject::find("Canvas");
        return canvas ? canvas->getComponentInChildren<T>(true) : nullptr;
    }
    std::vector<ui::Text*> texts() const {
        GameObject* canvas = GameObject::find("Canvas");
        return canvas ? canvas->getComponentsInChildren<ui::Text>(true) : std::vector<ui::Text*>{};
    }
    ui::Button* button(const std::string& caption) const {
        GameObject* canvas = GameObject::find("Canvas");
        if (!canvas) return nullptr;
        // Compares the caption as shown, so the text to look for depends on the language: BACK in
        // English, 返回 in Chinese. Buttons without a label are passed over, and the first match
        // wins.
        for (ui::Button* b : canvas->getComponentsInChildren<ui::Button>())
            if (b->label && b->label->text == caption) return b;
        return nullptr;
    }
    // A press and release at a canvas point, then a frame for what it does.
    void clickAt(Vec2 canvasPoint) {
        // Widgets are measured in canvas units while the mouse works in input units, so the point
        // has to be converted first.
        Input::scripted().click(ui::UiSystem::get()->layout().toInput(canvasPoint));
        engine->runFrame(FRAME);
        engine->runFrame(FRAME);
        engine->runFrame(FRAME);
    }
    // The second argument is the fraction of the width to press at: 0.4 on a slider that runs from
    // 0 to 100 sets about 40. The default presses the middle.
    void click(const ui::Widget* w, float along = 0.5f) {
        // Turns a button that wasn't found into a test failure rather than a null access.
        ASSERT_NE(w, nullptr);
        const Rect2D& r = w->canvasRect();
        clickAt(Vec2(r.x + r.width * along, r.y + r.height / 2));
    }
    void leaveAndArrive() {
        // Stops after ten frames even if the menu never comes. The caller must still check the
        // scene name.
        for (int i = 0; i < 10 && sceneName() != "MainMenu"; ++i)
            engine->runFrame(FRAME);
    }
};

} // namespace

TEST_F(ProfileScenesTest, SettingsAreSetThroughTheWidgetsAndKeptAfterClosing) {
    open("Setting");
    SettingScript* screen = find<SettingScript>();
    ASSERT_NE(screen, nullptr);
    // These are the defaults of an empty save: full music volume, medium quality and vibration on.
    EXPECT_FLOAT_EQ(screen->MusicSlider->value(), 100);
    EXPECT_TRUE(screen->mediumQ->isOn());
    EXPECT_TRUE(screen->vibrateOn->isOn());
    ASSERT_NE(screen->audioSource, nullptr);
    EXPECT_TRUE(screen->audioSource->isPlaying());

    click(screen->MusicSlider, 0.4f);
    EXPECT_NEAR(ProfileManager::setttings->MusicVolume(), 40, 0.5f);
    // The setting runs from 0 to 100 and the audio source from 0 to 1, so 40 is heard as 0.4.
    EXPECT_NEAR(screen->audioSource->volume, 0.4f, 0.005f) << "the playing music follows at once";
    EXPECT_NEAR(screen->MusicImg->fillAmount, 0.4f, 0.005f);
    click(screen->SoundSlider, 0.25f);
    EXPECT_NEAR(ProfileManager::setttings->SoundVolume(), 25, 0.5f);
    click(screen->SensitivitySlider, 0.75f);
    EXPECT_NEAR(ProfileManager::setttings->Sensitivity(), 75, 0.5f);

    click(screen->highQ);
    // Quality is stored as a number: 2 for high and, further down, 0 for low.
    EXPECT_EQ(ProfileManager::setttings->GraphicsQualitiy(), 2);
    EXPECT_TRUE(screen->highQ->isOn());
    EXPECT_FALSE(screen->mediumQ->isOn()) << "one of the group is on at a time";
    click(screen->highQ);
    EXPECT_TRUE(screen->highQ->isOn()) << "pressing the one that is on keeps it on";
    click(screen->lowQ);
    EXPECT_EQ(ProfileManager::setttings->GraphicsQualitiy(), 0);
    EXPECT_FALSE(screen->highQ->isOn());
    // Vibration starts switched on, so a single press turns it off.
    click(screen->vibrateOn);
    EXPECT_FALSE(ProfileManager::setttings->IsVibrate());

    click(button("BACK"));
    leaveAndArrive();
    EXPECT_EQ(sceneName(), "MainMenu");

    // Without this the checks below would only see the values still held in memory.
    reopenStore();
    EXPECT_NEAR(ProfileManager::setttings->MusicVolume(), 40, 0.5f);
    EXPECT_NEAR(ProfileManager::setttings->SoundVolume(), 25, 0.5f);
    EXPECT_EQ(ProfileManager::setttings->GraphicsQualitiy(), 0);
    EXPECT_FALSE(ProfileManager::setttings->IsVibrate());

    open("Setting");
    // The earlier pointer belonged to the scene that was left, so the screen must be looked up
    // again.
    screen = find<SettingScript>();
    EXPECT_NEAR(screen->MusicSlider->value(), 40, 0.5f);
    EXPECT_TRUE(screen->lowQ->isOn());
    EXPECT_FALSE(screen->mediumQ->isOn());
    EXPECT_FALSE(screen->vibrateOn->isOn());
}

TEST_F(ProfileScenesTest, AchievementsShowReachedRowsBrightAndGiveFreeCoins) {
    // Five owned cars reach rows 1 and 2 and leave row 3 halfway, at 5 of 10. The progress text,
    // the bar's 0.5 and the total of 2/17 below all follow from this number.
    for (int car = 0; car < 5; ++car)
        ProfileManager::userProfile->CarProfile()[static_cast<std::size_t>(car)].setIsBought(true);
    ProfileManager::userProfile->setCash(250);
    open("Achievement");
    Achievement* screen = find<Achievement>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->aIcon.size(), 17u);
    for (int id = 0; id < 17; ++id) {
        bool reached = id == 1 || id == 2;
        Color expected = reached ? Achievement::REACHED : Achievement::NOT_REACHED;
        // Title, icon and text are each compared on a different colour channel, which covers all
        // three widgets with one check apiece.
        EXPECT_FLOAT_EQ(screen->aTitle[static_cast<std::size_t>(id)]->color.r, expected.r) << id;
        EXPECT_FLOAT_EQ(screen->aIcon[static_cast<std::size_t>(id)]->color.g, expected.g) << id;
        EXPECT_FLOAT_EQ(screen->aText[static_cast<std::size_t>(id)]->color.b, expected.b) << id;
    }
    EXPECT_EQ(screen->aTitle[2]->text, "CAR COLLECTOR");
    EXPECT_EQ(screen->aText[2]->text, "Own 5 cars");
    EXPECT_EQ(screen->aProgress[3]->text, "5/10");
    EXPECT_FLOAT_EQ(screen->aProgressBar[3]->fillAmount, 0.5f);
    EXPECT_EQ(screen->m_TxtReached->text, "2/17");
    EXPECT_EQ(screen->m_TxtCash->text, "250");

    click(button("FREE COINS"));
    // The button pays 10000 on top of the 250. Instant video mode lets the reward arrive within
    // the few frames that click() runs.
    EXPECT_EQ(ProfileManager::userProfile->Cash(), 10250);
    EXPECT_EQ(screen->m_TxtCash->text, "10250");

    Input::scripted().tapKey(Key::Escape);
    engine->runFrame(FRAME);
    engine->runFrame(FRAME);
    EXPECT_EQ(LoadingScreen::sceneName, "MainMenu");
    leaveAndArrive();
    EXPECT_EQ(sceneName(), "MainMenu");
}

TEST_F(ProfileScenesTest, InChineseEveryWordOnBothScreensIsTranslated) {
    // Must come before the first scene is opened, as SetUp has set the host language to English.
    HostLanguage::setLanguage("zh");
    for (const char* scene : {"Setting", "Achievement"}) {
        SCOPED_TRACE(scene);
        open(scene);
        ASSERT_NE(LanguageManager::_instance, nullptr);
        // Guards the loop below: on an empty screen it would check nothing and pass.
        ASSERT_GT(texts().size(), 15u);
        for (ui::Text* t : texts()) {
            std::string shown = t->text;
            // Figures and the account name may stay as they are.
            for (const char* kept : {"FACEBOOK"})
                if (auto at = shown.find(kept); at != std::string::npos)
                    shown.erase(at, std::string(kept).size());
            // Only plain Latin letters count as untranslated, so figures such as 5/10 pass. The
            // bytes of UTF-8 Chinese characters lie outside both letter ranges and pass too.
            bool latin = std::any_of(shown.begin(), shown.end(),
                                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
            EXPECT_FALSE(latin) << "untranslated: \"" << t->text << "\"";
        }
    }
    // Achievement was opened last, so these two lines look at that screen.
    EXPECT_NE(button("返回"), nullptr);
    EXPECT_EQ(find<Achievement>()->aTitle[0]->text, "第一滴血");
}

TEST_F(ProfileScenesTest, EveryEnglishWordOnBothScreensHasAChinesePhrase) {
    std::set<std::string> english;
    // Collects the English column in a set, so each text on screen takes a single lookup.
    for (const auto& row : LanguageConfig::languageArray())
        english.insert(row[LanguageConfig::ENGLISH]);
    for (const char* scene : {"Setting", "Achievement"}) {
        open(scene);
        ASSERT_GT(texts().size(), 15u);
        for (ui::Text* t : texts()) {
            bool latin = std::any_of(t->text.begin(), t->text.end(),
                                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
            if (latin) {
                // The whole text must equal a phrase in the table. A caption put together from a
                // word and a number would fail here even if the word has an entry.
                EXPECT_TRUE(english.count(t->text)) << scene << ": \"" << t->text << "\"";
            }
        }
    }
}

TEST_F(ProfileScenesTest, ScreensAreLaidOutForThumbsAndDraw) {
    for (const char* scene : {"Setting", "Achievement"}) {
        SCOPED_TRACE(scene);
        open(scene);
        GameObject* canvas = GameObject::find("Canvas");
        ASSERT_NE(canvas, nullptr);
        // The edges count as inside, so a widget may touch the border of the canvas.
        auto inside = [](const Rect2D& r) {
            return r.x >= 0 && r.y >= 0 && r.x + r.width <= 800 && r.y + r.height <= 480;
        };
        for (ui::Button* b : canvas->getComponentsInChildren<ui::Button>()) {
            // Buttons must be at least 48 units high and toggles 44, to suit a thumb.
            EXPECT_GE(b->canvasRect().height, 48) << b->label->text;
            EXPECT_TRUE(inside(b->canvasRect())) << b->label->text;
        }
        for (ui::Toggle* t : canvas->getComponentsInChildren<ui::Toggle>())
            EXPECT_GE(t->canvasRect().height, 44);
        for (ui::Text* t : canvas->getComponentsInChildren<ui::Text>())
            if (!t->text.empty()) {
                // Empty texts are skipped, since nothing of them is seen wherever they lie.
                EXPECT_TRUE(inside(t->canvasRect())) << t->text;
            }
        Canvas2D painted;
        painted.begin(800, 480);
        // Draws into a separate canvas of the same size as the layout and counts the quads, which
        // catches a screen that is laid out properly but paints next to nothing.
        ui::UiSystem::get()->drawTo(painted, ui::CanvasLayout::forScreen(800, 480));
        EXPECT_GT(painted.quadCount(), 60);
    }
}
