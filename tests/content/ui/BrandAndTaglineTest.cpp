/*
 * Opens the title screens once in Chinese and once in English and checks the brand name, tagline
 * and privacy button as the player reads them. The host language is forced and the translator
 * reset before the engine starts, then both are put back afterwards. Each test compares the
 * widgets' text with the wording for its parameter.
 */
#include "content/SceneTestFixture.h"
#include "engine/platform/HostLanguage.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Ui.h"
#include "i18n/LanguageManager.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

// The title screens for a player whose machine speaks `language` (the
// translator reads it once per process, so once per test here).
struct BrandTest : test::SceneTest, ::testing::WithParamInterface<const char*> {
    BrandTest() : SceneTest({.tag = "brand"}) {}
    void SetUp() override {
        // The language must be set before the reset, and both before the base SetUp, so that the
        // translator reads the forced language when it is next asked.
        HostLanguage::setLanguage(GetParam());
        LanguageManager::resetForTests();
        SceneTest::SetUp();
    }
    void TearDown() override {
        // The scene goes first, while its language still holds; the reset then keeps this language
        // from reaching later tests.
        SceneTest::TearDown();
        HostLanguage::clearLanguage();
        LanguageManager::resetForTests();
    }
    bool chinese() const { return std::string(GetParam()) == "zh"; }
    void open(const char* scene) {
        ASSERT_TRUE(engine->scenes().loadScene(scene));
        frames(3);
    }
    static ui::Text* textOf(const char* name) {
        GameObject* o = object(name);
        // A missing object gives null like a missing component, so callers assert once.
        return o ? o->getComponent<ui::Text>() : nullptr;
    }
};

} // namespace

TEST_P(BrandTest, TheNameAndTaglineReadWholeInThePlayersLanguage) {
    for (const char* scene : {"Splash", "MainMenu"}) {
        SCOPED_TRACE(scene);
        open(scene);
        ui::Text* name = textOf("Brand");
        ui::Text* tagline = textOf("Tagline");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(tagline, nullptr);
        // The name carries colour markup, so it is compared as plain text.
        EXPECT_EQ(ui::RichText::plain(name->text), chinese() ? "氮气赛道" : "NITRO CIRCUIT");
        EXPECT_EQ(tagline->text, chinese() ? "城市街头竞速" : "CITY STREET RACING");
        // The first word keeps the accent colour in both languages.
        auto runs = ui::RichText::parse(name->text, name->color);
        // Two runs: the accented first word and the rest in the widget's own colour.
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_GT(runs[0].color.b, runs[0].color.r + 0.5f) << "cyan";
        EXPECT_EQ(runs[1].color, name->color);
    }
}

TEST_P(BrandTest, PrivacyIsTranslated) {
    open("MainMenu");
    ui::Button* privacy = button("Privacy");
    ASSERT_NE(privacy, nullptr);
    ASSERT_NE(privacy->label, nullptr);
    EXPECT_EQ(privacy->label->text, chinese() ? "隐私政策" : "PRIVACY");
}

INSTANTIATE_TEST_SUITE_P(Languages, BrandTest, ::testing::Values("zh", "en"));
