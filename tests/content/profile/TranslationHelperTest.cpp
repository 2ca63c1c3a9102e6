/*
 * Runs two small scenes under a Chinese host language and checks that content::placeTranslator
 * puts their captions into Chinese. The first load creates the LanguageManager in the persistent
 * scene, and the second must find and reuse it. The language is set and the manager reset before
 * the engine is built, so that neither is left over from an earlier test.
 */
#include "content/ui/Translation.h"
#include "engine/core/Core.h"
#include "engine/platform/HostLanguage.h"
#include "engine/ui/Ui.h"
#include "i18n/LanguageManager.h"
#include "i18n/TranslateObject.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

struct TranslationHelperTest : ::testing::Test {
    std::unique_ptr<Engine> engine;
    void SetUp() override {
        HostLanguage::setLanguage("zh");
        LanguageManager::resetForTests();
        engine = std::make_unique<Engine>();
        engine->scenes().registerScene("One", [](Scene&) { build("RESTART"); });
        engine->scenes().registerScene("Two", [](Scene&) { build("NEXT"); });
    }
    void TearDown() override {
        // The engine goes first, so its objects are destroyed while the host language is still the
        // one they were made under.
        engine.reset();
        HostLanguage::clearLanguage();
    }
    // A scene builder's canvas with one caption, then the helper.
    static void build(const char* caption) {
        GameObject* canvas = GameObject::create("Canvas");
        GameObject* label = GameObject::create("Caption", canvas);
        label->addComponent<ui::Text>()->text = caption;
        content::placeTranslator(canvas);
    }
    std::string caption() const {
        GameObject* label = GameObject::find("Caption");
        // An absent caption gives an empty string, so the comparison fails instead of a null
        // pointer being followed.
        return label ? label->getComponent<ui::Text>()->text : "";
    }
};

} // namespace

TEST_F(TranslationHelperTest, OneCallTranslatesTheSceneAndTheTranslatorIsMadeOnce) {
    engine->scenes().loadScene("One");
    engine->runFrame(FRAME);
    LanguageManager* first = LanguageManager::_instance;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->font, nullptr) << "the font with the Chinese glyphs";
    EXPECT_EQ(caption(), "重新开始");
    EXPECT_NE(GameObject::find("Canvas")->getComponent<TranslateObject>(), nullptr);

    engine->scenes().loadScene("Two");
    engine->runFrame(FRAME);
    // The second scene calls placeTranslator as well; a second manager made there would show up
    // here or in the count below.
    EXPECT_EQ(LanguageManager::_instance, first);
    EXPECT_EQ(caption(), "下一关");
    EXPECT_EQ(engine->scenes().persistentScene().findComponents<LanguageManager>().size(), 1u);
}

TEST_F(TranslationHelperTest, NoCanvasIsReportedNotACrash) {
    EXPECT_NE(content::placeTranslator(nullptr), nullptr);
}
