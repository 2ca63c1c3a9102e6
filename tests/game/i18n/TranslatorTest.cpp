/*
 * Checks how texts and pictures follow the player's language, from the phrase table and the host's
 * language code up to components in a running scene. The plain tests call static functions with
 * small tables or a made-up environment. The TranslatorTest cases make a translator with
 * translator() and often a small scene with screen(), then compare texts by value and fonts and
 * sprites by pointer. The language state is static and outlives a test, so the fixture resets it
 * on both sides, and the tests that loop over hosts run TearDown() and SetUp() again for each
 * case.
 */
#include "data/Achievement.h"
#include "data/AchievementRules.h"
#include "engine/core/Core.h"
#include "engine/platform/HostLanguage.h"
#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Ui.h"
#include "frontend/MapCM.h"
#include "garage/Buy.h"
#include "i18n/Chinese_show.h"
#include "i18n/ItemTransalte.h"
#include "i18n/Language.h"
#include "i18n/LanguageConfig.h"
#include "i18n/LanguageManager.h"
#include "i18n/SpriteLibrary.h"
#include "i18n/TranslateObject.h"
#include "i18n/TranslateObject_enable.h"
#include "i18n/guoneishow.h"
#include "race/GameData.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace nc;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Makes a blank sprite and registers its name, by which a replacement is found. The size matters
// for a button's state sprite, whose replacement is filed under name, width and height, as in
// btn_hover_64_32.
std::shared_ptr<ui::Sprite> namedSprite(const std::string& name, int w = 64, int h = 32) {
    auto s = ui::Sprite::create(std::make_shared<Texture>(w, h));
    SpriteLibrary::setName(s, name);
    return s;
}

struct TranslatorTest : ::testing::Test {
    std::unique_ptr<Engine> engine;
    // An empty font, but distinct from the null one a new text has, so a pointer comparison tells
    // whether the translator touched the text.
    std::shared_ptr<Font> translatorFont = std::make_shared<Font>();
    // The English-authored scene's pictures, and the Chinese folders' replacements.
    std::shared_ptr<ui::Sprite> logo = namedSprite("logo");
    std::shared_ptr<ui::Sprite> hover = namedSprite("btn_hover", 64, 32);
    // Two folders hold a logo and two hold a btn_hover_64_32, so the tests can tell which folder
    // wins. Only the identity of these sprites counts, not their pixels.
    std::shared_ptr<ui::Sprite> logoFirstFolder = ui::Sprite::create(std::make_shared<Texture>(8, 8));
    std::shared_ptr<ui::Sprite> logoLastFolder = ui::Sprite::create(std::make_shared<Texture>(8, 8));
    std::shared_ptr<ui::Sprite> hoverChinese = ui::Sprite::create(std::make_shared<Texture>(64, 32));
    std::shared_ptr<ui::Sprite> hoverChineseLater = ui::Sprite::create(std::make_shared<Texture>(64, 32));

    void SetUp() override {
        HostLanguage::clearLanguage();
        LanguageManager::resetForTests();
        guoneishow::hasshow = false;
        SpriteLibrary::clear();
        // The member initialisers named these sprites before SetUp() ran, and clear() has just
        // emptied the library, so they are named again. This also serves the tests that call
        // SetUp() more than once.
        SpriteLibrary::setName(logo, "logo");
        SpriteLibrary::setName(hover, "btn_hover");
        SpriteLibrary::add("chinese/Textures", "logo", logoFirstFolder);
        SpriteLibrary::add("chinese/Textures", "btn_hover_64_32", hoverChinese);
        SpriteLibrary::add("chinese/UI 2.0", "btn_hover_64_32", hoverChineseLater);
        SpriteLibrary::add("chinese/UI 2.0/2.0", "logo", logoLastFolder);
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // The engine goes first, so its scenes and components are gone before the static language
        // state is reset. Later tests count on that reset: two of them assert that _instance is
        // null.
        engine.reset();
        HostLanguage::clearLanguage();
        LanguageManager::resetForTests();
        guoneishow::hasshow = false;
        SpriteLibrary::clear();
    }

    // A translator as a scene makes one; the host then reports `hostCode`.
    LanguageManager* translator(int hostCode, bool isChinese = false) {
        // The object stays inactive while the fields are set, because a translator added to an
        // active object sets itself up at once and would miss them.
        GameObject* o = GameObject::create("LanguageManager");
        o->setActive(false);
        LanguageManager* t = o->addComponent<LanguageManager>();
        t->isChinese = isChinese;
        t->font = translatorFont;
        o->setActive(true);
        // Set-up has read the host's language, which depends on the machine, so the wanted code
        // replaces it before anything is translated.
        t->languagType = hostCode;
        return t;
    }

    // Handles to what screen() builds. The pointers do not own anything, and they must not be used
    // after TearDown() has destroyed the engine.
    struct Screen {
        GameObject* root;
        ui::Text* text;
        ui::Text* hiddenText; // under an inactive object
        ui::Text* unknown;
        ui::Image* image;
        ui::Button* button; // no image on its object: its state sprites are swapped
    };
    // Puts the same phrase in a visible and a hidden text, next to a text the table lacks, so one
    // pass shows what is translated and what is left alone. Fonts stay unset, which lets a test
    // see whether one was given.
    Screen screen(const std::string& phrase) {
        Screen s{};
        s.root = GameObject::create("Canvas");
        s.text = GameObject::create("Text", s.root)->addComponent<ui::Text>();
        s.text->text = phrase;
        GameObject* hidden = GameObject::create("Hidden", s.root);
        hidden->setActive(false);
        s.hiddenText = GameObject::create("Text", hidden)->addComponent<ui::Text>();
        s.hiddenText->text = phrase;
        s.unknown = GameObject::create("Unknown", s.root)->addComponent<ui::Text>();
        s.unknown->text = "No such phrase";
        s.image = GameObject::create("Logo", s.root)->addComponent<ui::Image>();
        s.image->sprite = logo;
        s.button = GameObject::create("Button", s.root)->addComponent<ui::Button>();
        s.button->highlighted.sprite = hover;
        return s;
    }
};

} // namespace

TEST(PhraseTable, HasItsShape) {
    // Column 1 is the Chinese text and column 2 the English. English phrases must be unique
    // because a lookup takes the first matching row, so a repeat could not be reached from
    // English. Chinese phrases may repeat.
    const auto& table = LanguageConfig::languageArray();
    ASSERT_EQ(table.size(), 174u);
    std::set<std::string> english;
    for (const auto& row : table) {
        EXPECT_EQ(row[0], "1.0");
        EXPECT_FALSE(row[1].empty());
        EXPECT_FALSE(row[2].empty());
        EXPECT_TRUE(english.insert(row[2]).second) << "an English phrase twice: " << row[2];
    }
    EXPECT_TRUE(LanguageConfig::arlarr().empty());
}

TEST(HostCodes, MapToDisplayLanguages) {
    // Pairs of host code and display language. Codes without an entry of their own, such as 4, -1
    // and 99, fall back to 2, English.
    const std::pair<int, int> table[] = {{1, 1}, {0, 2}, {2, 3},  {10, 4}, {9, 5},  {3, 6}, {13, 7},
                                         {8, 8}, {4, 2}, {-1, 2}, {7, 2},  {11, 2}, {99, 2}};
    for (auto [host, display] : table)
        EXPECT_EQ(LanguageManager::displayLanguageFor(host), display) << host;
}

TEST(HostLanguageCode, FromATagOrTheLocale) {
    // A tag is Chinese when it begins with zh in either case, whatever region or encoding follows.
    // The rest are English, including the empty tag and the lone z, which is too short to match.
    const std::pair<const char*, int> tags[] = {
        {"zh", HostLanguage::CHINESE},
        {"zh_CN.UTF-8", HostLanguage::CHINESE},
        {"ZH_tw", HostLanguage::CHINESE},
        {"en", HostLanguage::ENGLISH},
        {"en_US.UTF-8", HostLanguage::ENGLISH},
        {"C", HostLanguage::ENGLISH},
        {"", HostLanguage::ENGLISH},
        {"z", HostLanguage::ENGLISH},
        {"fr_FR", HostLanguage::ENGLISH},
    };
    for (auto [tag, code] : tags)
        EXPECT_EQ(HostLanguage::codeForTag(tag), code) << tag;

    struct Env {
        const char *all, *messages, *lang;
        const char* expected;
    };
    // LC_ALL comes before LC_MESSAGES, and that before LANG. An empty value counts as unset, so
    // LANG decides in the fourth row, and with nothing set the tag is empty.
    const Env envs[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh_CN.UTF-8"},
        {nullptr, "en_GB", "zh_CN", "en_GB"},
        {"zh_TW", "en_GB", "en_US", "zh_TW"},
        {"", "", "zh_HK", "zh_HK"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Env& e : envs) {
        // Takes the place of the process environment, so the result does not depend on the
        // machine's own locale.
        auto getenv = [&](const char* name) -> const char* {
            std::string n = name;
            return n == "LC_ALL" ? e.all : n == "LC_MESSAGES" ? e.messages : n == "LANG" ? e.lang : nullptr;
        };
        EXPECT_EQ(HostLanguage::environmentTag(getenv), e.expected);
    }
}

TEST(HostLanguageCode, TheChosenTagWinsOverTheEnvironment) {
    HostLanguage::setLanguage("zh");
    EXPECT_EQ(HostLanguage::getLanguageType(), HostLanguage::CHINESE);
    HostLanguage::setLanguage("en");
    EXPECT_EQ(HostLanguage::getLanguageType(), HostLanguage::ENGLISH);
    // The chosen tag is static and would carry over into later tests. The checks above are
    // EXPECTs, which let the test run on to this line even when one fails.
    HostLanguage::clearLanguage();
}

TEST(PhraseLookup, FirstRowWinsAndMatchesAreExact) {
    // PLAY stands in two rows and so does 返回, which makes the choice of the first row visible in
    // both directions.
    const LanguageConfig::Table table = {
        {"1.0", "开始", "PLAY"}, {"1.0", "玩", "PLAY"}, {"1.0", "返回", "BACK"}, {"1.0", "返回", "RETURN"}};
    // Runs parallel to the rows: entry k is the third language's text for row k.
    const std::vector<std::string> third = {"A", "B", "C"};
    struct Case {
        int source, display;
        const char* text;
        const char* expected;
    };
    // Source 1 searches the Chinese column and source 2 the English one; a text without an exact
    // match comes back unchanged. Display 3 uses the row number, counted from 0: 玩 is in row 1 and
    // gives B, and 返回 is first found in row 2 and gives C. Display 6 takes the English column.
    const Case cases[] = {
        {2, 1, "PLAY", "开始"},   {2, 1, "BACK", "返回"},   {2, 1, "play", "play"}, {2, 1, "PLAY ", "PLAY "},
        {2, 1, " PLAY", " PLAY"}, {2, 2, "PLAY", "PLAY"},   {2, 5, "PLAY", "PLAY"}, {1, 2, "返回", "BACK"},
        {1, 1, "返回", "返回"},   {1, 3, "玩", "B"},        {1, 3, "返回", "C"},    {1, 6, "开始", "PLAY"},
        {1, 2, "PLAY", "PLAY"},   {2, 1, "RETURN", "返回"}, {2, 1, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageManager::translate(table, third, c.source, c.display, c.text), c.expected)
            << c.source << " " << c.display << " " << c.text;
    // The third language's list is shorter than the table: English then.
    EXPECT_EQ(LanguageManager::translate(table, {}, 1, 3, "开始"), "PLAY");
}

TEST(PhraseTable, TheGamesNameIsOnePhraseAndItsWordsStayTheirOwn) {
    const auto& table = LanguageConfig::languageArray();
    auto chinese = [&](const std::string& english) {
        return LanguageManager::translate(table, {}, LanguageConfig::ENGLISH, LanguageConfig::CHINESE,
                                          english);
    };
    // The markup is part of the phrase, so a lookup must include it to the letter. The opening tag
    // is 15 bytes long, which is what the substr below cuts from the translation.
    const std::string name = "<color=#1AD9FF>NITRO</color> CIRCUIT";
    EXPECT_EQ(ui::RichText::plain(chinese(name)), "氮气赛道");
    EXPECT_EQ(chinese(name).substr(0, 15), "<color=#1AD9FF>") << "the first word keeps its colour";
    EXPECT_EQ(chinese("NITRO"), "氮气") << "the upgrade";
    EXPECT_EQ(chinese("CITY STREET RACING"), "城市街头竞速");
    EXPECT_EQ(chinese("PRIVACY"), "隐私政策");
    EXPECT_EQ(chinese("CAR NUT"), "汽车迷");
}

TEST_F(TranslatorTest, EnglishScenesOnAChineseHostTurnChinese) {
    translator(1);
    Screen s = screen("PLAY");
    LanguageManager::_instance->changeTextPart(s.root);
    EXPECT_EQ(s.text->text, "开始");
    EXPECT_EQ(s.hiddenText->text, "开始") << "inactive objects are translated too";
    EXPECT_EQ(s.unknown->text, "No such phrase");
    EXPECT_EQ(s.text->font, translatorFont);
    EXPECT_EQ(s.image->sprite, logoLastFolder) << "the last folder's picture of that name";
    EXPECT_EQ(s.button->highlighted.sprite, hoverChinese) << "the first folder holding the key wins";
    EXPECT_EQ(LanguageManager::getLanguageText("SETTINGS"), "设置");
}

// English hosts (and codes outside the table) change nothing; the other
// languages keep the English texts but take the font and the pictures.
TEST_F(TranslatorTest, HostsOtherThanChineseKeepEnglishTexts) {
    struct Case {
        int host;
        bool picturesSwap;
    };
    // 0, 4 and 42 all display English, the last two through the fallback. The other codes map to
    // displays 3 to 8, for which pictures and font change.
    for (const Case& c : {Case{0, false}, Case{4, false}, Case{42, false}, Case{2, true}, Case{3, true},
                          Case{8, true}, Case{9, true}, Case{10, true}, Case{13, true}}) {
        SCOPED_TRACE(c.host);
        // Each case needs a new engine and fresh static state, or the first translator would
        // remain the instance and the next one would be removed. The framework's own TearDown()
        // closes the last SetUp().
        TearDown();
        SetUp();
        translator(c.host);
        Screen s = screen("PLAY");
        LanguageManager::_instance->changeTextPart(s.root);
        EXPECT_EQ(s.text->text, "PLAY");
        EXPECT_EQ(s.text->font, c.picturesSwap ? translatorFont : nullptr);
        EXPECT_EQ(s.image->sprite, c.picturesSwap ? logoLastFolder : logo);
        EXPECT_EQ(s.button->highlighted.sprite, c.picturesSwap ? hoverChinese : hover);
    }
}

TEST_F(TranslatorTest, ChineseScenesOnAnEnglishHostTurnEnglish) {
    // Marking the scene as Chinese makes the Chinese column the source, which is what a changeType
    // of 1 stands for.
    translator(0, true);
    EXPECT_EQ(LanguageManager::changeType, 1);
    Screen s = screen("返回");
    LanguageManager::_instance->changeTextPart(s.root);
    EXPECT_EQ(s.text->text, "BACK");
    // SETTINGS translates to this same phrase, so going to Chinese and back need not return the
    // English text one began with.
    EXPECT_EQ(LanguageManager::getLanguageText("设置"), "SETTING") << "the first row of a shared phrase";
}

TEST_F(TranslatorTest, SetUpReadsTheHostOnceAndLaterTranslatorsGo) {
    // The tag is chosen before the component is added, since adding it to an active object sets it
    // up at once. That is why the instance and the code can be checked without running a frame.
    HostLanguage::setLanguage("zh");
    GameObject* first = GameObject::create("LanguageManager");
    LanguageManager* t = first->addComponent<LanguageManager>();
    EXPECT_EQ(LanguageManager::_instance, t);
    EXPECT_EQ(t->languagType, HostLanguage::CHINESE);
    // Four sprites were filed under two different keys, so ht has two entries. The logo in ht
    // comes from the first folder, while spriteArr holds the last folder's, the one an image
    // receives.
    ASSERT_EQ(t->ht.size(), 2u);
    EXPECT_EQ(t->ht["logo"], logoFirstFolder) << "the first folder holding a name wins";
    EXPECT_EQ(t->spriteArr.size(), 1u) << "the last folder's sprites";
    // This one finds an instance already in place, so its object is destroyed and the first
    // translator stays in charge.
    GameObject* second = GameObject::create("LanguageManager");
    second->addComponent<LanguageManager>();
    engine->runFrame(FRAME);
    // A destroyed object is freed at the end of the frame: look for it among
    // the live objects rather than through the pointer.
    auto alive = [&](const GameObject* object) {
        // Both scenes are searched, because the translator's object outlives scene changes and
        // need not be in the active scene.
        for (Scene* scene : {engine->scenes().activeScene(), &engine->scenes().persistentScene()})
            for (const auto& live : scene->objects())
                if (live.get() == object && !live->isDestroyed()) return true;
        return false;
    };
    EXPECT_FALSE(alive(second));
    EXPECT_EQ(GameObject::find("LanguageManager"), first);
    EXPECT_EQ(LanguageManager::_instance, t);

    // The new scene builds nothing, so a translator found after the load can only be the old one.
    engine->scenes().registerScene("Next", [](Scene&) {});
    engine->scenes().loadScene("Next");
    engine->runFrame(FRAME);
    EXPECT_EQ(LanguageManager::_instance, t) << "the translator survives the scene change";
    EXPECT_EQ(LanguageManager::getLanguageType(), 1);
}

TEST_F(TranslatorTest, ComponentsTranslateOnStartAndOnEnable) {
    translator(1);
    Screen s = screen("HOME");
    // This component translates what lies below its object when it starts, which happens in the
    // first frame.
    s.root->addComponent<TranslateObject>();
    GameObject* window = GameObject::create("Window");
    // The window is inactive during the frame, so its caption stays English. Showing it translates
    // the caption within setActive(), with no further frame.
    window->setActive(false);
    window->addComponent<TranslateObject_enable>();
    ui::Text* caption = GameObject::create("Caption", window)->addComponent<ui::Text>();
    caption->text = "PAUSED";
    engine->runFrame(FRAME);
    EXPECT_EQ(s.text->text, "主页");
    EXPECT_EQ(caption->text, "PAUSED");
    window->setActive(true);
    EXPECT_EQ(caption->text, "已暂停");
    GameObject* canvas = GameObject::find("Canvas");
    ASSERT_EQ(canvas, s.root);
    // A fresh English phrase is needed, as the earlier one is already Chinese. changeText() is
    // given no root and still reaches the texts under Canvas.
    s.text->text = "BACK";
    LanguageManager::_instance->changeText();
    EXPECT_EQ(s.text->text, "返回");
}

TEST_F(TranslatorTest, ItemTranslateAppliesOnlyAcrossChinese) {
    struct Case {
        int host;
        bool chineseScene;
        bool applies;
    };
    // The replacement applies when exactly one of host and scene is Chinese. When both or neither
    // are, the text, font and sprite stay as authored.
    for (const Case& c :
         {Case{1, false, true}, Case{0, true, true}, Case{1, true, false}, Case{0, false, false}}) {
        SCOPED_TRACE(std::to_string(c.host) + (c.chineseScene ? " chinese scene" : " english scene"));
        TearDown();
        SetUp();
        translator(c.host, c.chineseScene);
        GameObject* o = GameObject::create("Item");
        ui::Text* text = o->addComponent<ui::Text>();
        text->text = "original";
        ItemTransalte* item = o->addComponent<ItemTransalte>();
        // An item carries its own replacement, so the phrase table plays no part. The fields may
        // be filled in after the component is added, because the change is made during the frame
        // below.
        item->transstr = "替换";
        GameObject* pic = GameObject::create("Picture");
        ui::Image* image = pic->addComponent<ui::Image>();
        image->sprite = logo;
        pic->addComponent<ItemTransalte>()->trancsprite = hoverChinese;
        engine->runFrame(FRAME);
        EXPECT_EQ(text->text, c.applies ? "替换" : "original");
        EXPECT_EQ(text->font, c.applies ? translatorFont : nullptr);
        EXPECT_EQ(image->sprite, c.applies ? hoverChinese : logo);
    }
}

TEST_F(TranslatorTest, ShowByLanguage) {
    for (int host : {1, 0}) {
        SCOPED_TRACE(host);
        TearDown();
        SetUp();
        translator(host);
        // Made inactive, set, then shown, as a scene sets its components up.
        auto make = [](const char* name, Chinese_show::showType type) {
            GameObject* o = GameObject::create(name);
            o->setActive(false);
            o->addComponent<Chinese_show>()->chinaShow = type;
            o->setActive(true);
            return o;
        };
        GameObject* chinese = make("ChineseOnly", Chinese_show::chinese_show);
        GameObject* english = make("EnglishOnly", Chinese_show::english_show);
        engine->runFrame(FRAME);
        // The component switches its own object off when the language does not fit: host 1 leaves
        // the Chinese object showing, host 0 the English one.
        EXPECT_EQ(chinese->activeSelf(), host == 1);
        EXPECT_EQ(english->activeSelf(), host != 1);
    }
}

TEST_F(TranslatorTest, TheLoadingPictureShowsOncePerProcessInChinese) {
    translator(1);
    // Places a new object with its own hidden loading picture and runs one frame for it to act.
    // hasshow is static, so it carries from one call to the next, and the fixture clears it
    // between tests.
    auto place = [&] {
        GameObject* o = GameObject::create("Guonei");
        GameObject* loading = GameObject::create("Loading");
        loading->setActive(false);
        o->addComponent<guoneishow>()->loading = loading;
        engine->runFrame(FRAME);
        return std::make_pair(o, loading);
    };
    auto [first, firstLoading] = place();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(firstLoading->activeSelf());
    EXPECT_TRUE(guoneishow::hasshow);
    auto [second, secondLoading] = place();
    EXPECT_TRUE(second->activeSelf());
    EXPECT_FALSE(secondLoading->activeSelf()) << "shown once per process";

    // Turns the live translator to an English host. The object now switches itself off, unlike the
    // second one, which stayed active and only left its picture hidden.
    LanguageManager::_instance->languagType = 0;
    auto [english, englishLoading] = place();
    EXPECT_FALSE(english->activeSelf());
    EXPECT_FALSE(englishLoading->activeSelf());
}

// Every menu label has a text in both sets, and switching there and back
// gives each set again exactly.
TEST(MenuLabels, EveryLabelIsSetInBothLanguagesAndSwitchingRoundTrips) {
    // The labels are static, so this holds only as long as nothing earlier in the process has
    // switched them.
    EXPECT_EQ(Language::FREECOIN, "") << "the free-coin label waits for the first switch";
    // Copies the labels in a fixed order, so index i is the same label in each snapshot and later
    // switches leave the copies alone.
    auto labels = [] {
        return std::vector<std::string>{Language::BACK,     Language::QUICKRACE,   Language::CAREERMODE,
                                        Language::SETTING,  Language::ACHIEVEMENT, Language::SHOP,
                                        Language::FREECOIN, Language::MOREGAME,    Language::FACEBOOK,
                                        Language::CREDIT};
    };
    const std::vector<std::string> english = labels();
    Language::ChangeLangToVn();
    const std::vector<std::string> vietnamese = labels();
    Language::ChangeLangToEn();
    const std::vector<std::string> englishAgain = labels();
    Language::ChangeLangToVn();
    EXPECT_EQ(labels(), vietnamese);
    Language::ChangeLangToEn();
    EXPECT_EQ(labels(), englishAgain);
    for (size_t i = 0; i < english.size(); ++i) {
        SCOPED_TRACE(englishAgain[i]);
        EXPECT_FALSE(vietnamese[i].empty());
        EXPECT_FALSE(englishAgain[i].empty());
        // The free-coin label starts blank and so has no starting text to compare with.
        if (!english[i].empty()) {
            EXPECT_EQ(englishAgain[i], english[i]) << "English as the game starts";
        }
    }
    // Without this check, switches that change nothing would pass the round trip as well.
    EXPECT_NE(vietnamese, englishAgain);
}

TEST(DisplayLanguageText, EitherColumnShowsInThePlayersLanguage) {
    // Depends on the fixtures' reset. With no translator alive, a phrase from either column comes
    // back in English, and one the table lacks comes back as it is.
    ASSERT_EQ(LanguageManager::_instance, nullptr);
    EXPECT_EQ(LanguageManager::inDisplayLanguage("第一滴血"), "FIRST BLOOD");
    EXPECT_EQ(LanguageManager::inDisplayLanguage("FIRST BLOOD"), "FIRST BLOOD");
    EXPECT_EQ(LanguageManager::inDisplayLanguage("unknown"), "unknown");
}

TEST(DisplayLanguageText, TextsHeldInChineseReadAsEnglishForEnglishPlayers) {
    ASSERT_EQ(LanguageManager::_instance, nullptr);
    // Held texts must match a Chinese cell exactly to be found. The English of the two level texts
    // ends and begins with a space, so that a level can stand between them.
    const std::pair<std::string, const char*> rows[] = {
        {Buy::goalText(GameData::NORMAL), "Finish in the top 3 to win"},
        {Buy::goalText(GameData::TIME_TRIAL), "Finish in the top 3 within the time limit"},
        {Buy::goalText(GameData::CHECK_POINT), "Reach enough checkpoints within the time limit"},
        {MapCM::LOCKED_BY_STARS, "Earn 3 stars on every lower level to play this one!"},
        {MapCM::LOCKED_BY_LEVEL, "You must complete level: "},
        {MapCM::LOCKED_BY_LEVEL_END, " to unlock!"},
        {Achievement::getAchievementDescription(0), "Win a race in career mode"},
        {Achievement::getAchievementDescription(8), "Win 10 quick races"},
        {Achievement::getAchievementDescription(9), "Win 50 quick races"},
        {Achievement::getAchievementDescription(10), "Win 100 quick races"},
        {Achievement::getAchievementDescription(11), "Win a career race without nitro"},
    };
    for (const auto& [held, english] : rows)
        EXPECT_EQ(LanguageManager::inDisplayLanguage(held), english) << held;
    // Every achievement has its English, whatever it says.
    for (int id = 0; id < AchievementRules::COUNT; ++id) {
        std::string held = Achievement::getAchievementDescription(id);
        // A phrase missing from the table would come back unchanged, so a result unlike the held
        // text shows that a row was found, without listing the English of each achievement here.
        EXPECT_NE(LanguageManager::inDisplayLanguage(held), held) << held;
        held = Achievement::getAchievementName(id);
        EXPECT_NE(LanguageManager::inDisplayLanguage(held), held) << held;
    }
}
