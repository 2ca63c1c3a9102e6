/*
 * Checks the career and quick-race map carousels: which panel a stored level puts in the centre,
 * how slides turn the ring, and what the clicked actions and the back key lead to. Tests write the
 * profile before calling build, because the carousel takes level, wallet and volume from it as it
 * starts. build leaves the widgets in the fixture's pointers, and expectRow then compares indices,
 * visibility, animator slots and buttons together. Where a loop rebuilds the carousel, it unloads
 * the active scene first, so a case meets just the carousel it built. Time passes by running
 * frames, which is how the slide lock and the delayed panel changes are timed.
 */
#include "data/ProfileManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/frontend/FrontendFixture.h"

using namespace nc;
using namespace nc::test;

namespace {

struct CarouselTest : FrontendTest {
    // These point into the active scene and are set anew by each build; after unloadActive they
    // must not be used until the next one.
    GameObject* loading = nullptr;
    GameObject* alert = nullptr;
    AudioSource* music = nullptr;
    ui::Text* cash = nullptr;
    ui::Text* star = nullptr;

    // Builds the carousel over `count` bare panels and lets it start.
    template <class Carousel> Carousel* build(int count) {
        loading = loadingWindow();
        alert = GameObject::create("AlertWindow");
        alert->setActive(false);
        GameObject* o = GameObject::create("Carousel");
        // The object stays inactive while its fields are filled in, so the carousel starts at
        // setActive(true) below with its panels, texts and music in place.
        o->setActive(false);
        Carousel* c = o->template addComponent<Carousel>();
        c->LoadingWindow = loading;
        // CareerMod alone gets an alert window; if constexpr drops the assignment for QuickRace,
        // so that class need not have the member.
        if constexpr (std::is_same_v<Carousel, CareerMod>) c->AlertWindow = alert;
        GameObject* strip = GameObject::create("Panels");
        for (int i = 0; i < count; ++i)
            c->Maps.push_back(panelObject(strip, "Panel" + std::to_string(i)));
        cash = c->m_TxtCash = text(o, "Cash");
        star = c->m_TxtStar = text(o, "Star");
        music = c->audioSource = GameObject::create("Music", o)->addComponent<AudioSource>();
        music->clip = std::make_shared<AudioClip>();
        // A hundred zero samples give the source a clip to play without any sound.
        music->clip->samples.assign(100, 0.0f);
        o->setActive(true);
        frames(2);
        return c;
    }
    // Lists the active panels in ascending index order, not in screen order.
    static std::vector<int> visible(const MapCarousel* c) {
        std::vector<int> out;
        for (size_t i = 0; i < c->Maps.size(); ++i)
            if (c->Maps[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    // Compares every panel, hidden ones too: a button must be interactable exactly when its panel
    // is the centre. The true argument lets the search reach inactive objects.
    static bool onlyCentrePressable(const MapCarousel* c) {
        for (size_t i = 0; i < c->Maps.size(); ++i)
            if (c->Maps[i]->getComponentInChildren<ui::Button>(true)->interactable !=
                (static_cast<int>(i) == c->index))
                return false;
        return true;
    }
    // The carousel's three panels sit in their slots, the rest are hidden.
    void expectRow(const MapCarousel* c, int left, int centre, int right) {
        EXPECT_EQ(c->previndex, left);
        EXPECT_EQ(c->index, centre);
        EXPECT_EQ(c->nextindex, right);
        std::vector<int> row{left, centre, right};
        // visible() reports by index, so the expected row is sorted as well: 35, 0, 1 becomes 0,
        // 1, 35.
        std::sort(row.begin(), row.end());
        EXPECT_EQ(visible(c), row);
        EXPECT_EQ(slot(c->Maps[static_cast<size_t>(left)]), 1);
        EXPECT_EQ(slot(c->Maps[static_cast<size_t>(centre)]), 2);
        EXPECT_EQ(slot(c->Maps[static_cast<size_t>(right)]), 3);
        EXPECT_TRUE(onlyCentrePressable(c));
    }
};

} // namespace

// On 36 panels level 35 has 0 at its right and level 0 has 35 at its left. A stored level past the
// end is not reduced modulo 36: 90 gives panel 0, not 18. A stored -1 gives the last panel, 35.
TEST_F(CarouselTest, TheCareerStartsOnTheStoredLevelWrappedOntoTheRing) {
    struct Case {
        int stored;
        int left, centre, right;
    };
    const Case cases[] = {{0, 35, 0, 1},  {35, 34, 35, 0}, {17, 16, 17, 18},
                          {36, 35, 0, 1}, {90, 35, 0, 1},  {-1, 34, 35, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine->scenes().unloadActive();
        ProfileManager::userProfile->setSelectedMap(c.stored);
        CareerMod* career = build<CareerMod>(36);
        EXPECT_EQ(CareerMod::Instance, career);
        expectRow(career, c.left, c.centre, c.right);
    }
}

// A stored level from 0 to 5 is used as it is, the larger ones fall to 0 and -3 goes to 5. The
// same profile field serves the career's 36 levels, so 12 is an ordinary value that has no panel
// here.
TEST_F(CarouselTest, TheQuickRaceStartsOnTheStoredLevelWhenItIsAMap) {
    struct Case {
        int stored;
        int left, centre, right;
    };
    const Case cases[] = {{12, 5, 0, 1}, {3, 2, 3, 4}, {5, 4, 5, 0}, {6, 5, 0, 1}, {-3, 4, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine->scenes().unloadActive();
        ProfileManager::userProfile->setSelectedMap(c.stored);
        // A mode other than NORMAL goes in first, so that the check below shows the start itself
        // has reset it.
        GameData::selectedMode = GameData::TIME_TRIAL;
        QuickRace* quick = build<QuickRace>(6);
        EXPECT_EQ(QuickRace::Instance, quick);
        expectRow(quick, c.left, c.centre, c.right);
        EXPECT_EQ(GameData::selectedMode, GameData::NORMAL) << "every visit starts in the normal mode";
    }
}

// The volume setting is a percentage: 40 becomes 0.4 on the source.
TEST_F(CarouselTest, StartingShowsTheWalletAndPlaysTheMusicAtTheSettingsVolume) {
    ProfileManager::userProfile->setCash(4321);
    ProfileManager::userProfile->setStar(17);
    ProfileManager::setttings->setMusicVolume(40);
    CareerMod* career = build<CareerMod>(36);
    (void)career;
    EXPECT_EQ(cash->text, "4321");
    EXPECT_EQ(star->text, "17");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
}

// Goes right from 35 over the end to 0, then left twice through 35 to 34. The waits between slides
// add up to 0.8 s, more than the 0.6 s lock, so no slide is dropped.
TEST_F(CarouselTest, SlidesTurnTheRowAndWrapAtBothEnds) {
    ProfileManager::userProfile->setSelectedMap(35);
    CareerMod* career = build<CareerMod>(36);
    // One second gets past the lock that holds at the start.
    seconds(1);
    career->SlideToRight();
    EXPECT_EQ(career->index, 0);
    EXPECT_EQ(slot(career->Maps[35]), 1) << "the slots move at once";
    EXPECT_TRUE(career->Maps[34]->activeSelf()) << "the leaving panel goes a moment later";
    EXPECT_FALSE(career->Maps[1]->activeSelf()) << "as the entering one comes";
    // After 0.4 s the delayed switch has been made: panel 34 is hidden and in slot 0, and panel 1
    // is shown.
    seconds(0.4f);
    expectRow(career, 35, 0, 1);
    EXPECT_EQ(slot(career->Maps[34]), 0);

    seconds(0.4f);
    career->SlideToLeft();
    seconds(0.4f);
    expectRow(career, 34, 35, 0);
    seconds(0.4f);
    career->SlideToLeft();
    seconds(0.4f);
    expectRow(career, 33, 34, 35);
}

// From 3, a second slide after 0.5 s is ignored, so the index ends at 4 or 2; after 0.7 s both
// count and it ends at 5 or 1. A refused slide to the right writes the log line, a refused one to
// the left does not.
TEST_F(CarouselTest, ASlideWithinSixTenthsOfASecondOfTheLastIsIgnored) {
    struct Case {
        float gap;
        bool right;
        int index; // after the second slide, from 3
        bool logged;
    };
    const Case cases[] = {
        {0.5f, true, 4, true}, {0.7f, true, 5, false}, {0.5f, false, 2, false}, {0.7f, false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gap) + (c.right ? " right" : " left"));
        engine->scenes().unloadActive();
        ProfileManager::userProfile->setSelectedMap(3);
        QuickRace* quick = build<QuickRace>(6);
        seconds(1);
        LogCapture log;
        c.right ? quick->SlideToRight() : quick->SlideToLeft();
        seconds(c.gap);
        c.right ? quick->SlideToRight() : quick->SlideToLeft();
        EXPECT_EQ(quick->index, c.index);
        EXPECT_EQ(log.contains("Time.time - animationTime="), c.logged);
        // Half a second lets the last slide's panels finish showing and hiding. The neighbours are
        // taken modulo 6, with +5 standing for -1 so the result cannot be negative: index 5 gives
        // 4 and 0.
        seconds(0.5f);
        expectRow(quick, (c.index + 5) % 6, c.index, (c.index + 1) % 6);
    }
}

// build runs just two frames, so this slide comes while the start lock still holds and the centre
// stays on 0. Tests that need a slide to count run a second of frames first.
TEST_F(CarouselTest, TheFirstSlideWaitsForTheStartLock) {
    QuickRace* quick = build<QuickRace>(6);
    quick->SlideToRight();
    EXPECT_EQ(quick->index, 0) << "the lock counts from 0.3 s of game time";
}

// An action that opens a scene writes its name and shows the loading window, which then does the
// load; the others leave both alone. Matching is exact, so "back" does nothing, and the quick
// race's mode actions have no effect here.
TEST_F(CarouselTest, ActionsOfTheCareerCarousel) {
    struct Case {
        const char* action;
        const char* scene; // by the loading window; "" for none
    };
    const Case cases[] = {
        {"BACK", "MainMenu"}, {"PLAY", "QuickRace"}, {"SETTING", "Setting"}, {"ACHIVEMENTS", "Achievement"},
        {"SHOP", "Showroom"}, {"NORMAL", ""},        {"TIMETRIAL", ""},      {"back", ""},
        {"LOCKED", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        engine->scenes().unloadActive();
        CareerMod* career = build<CareerMod>(36);
        // The mode is set after the build, so a change could come only from the click, and
        // CHECK_POINT differs from what NORMAL or TIMETRIAL would select.
        GameData::selectedMode = GameData::CHECK_POINT;
        // A name set beforehand must survive the actions without a scene. BACK writes this same
        // name, so there the window and the loaded scene tell the difference.
        LoadingScreen::sceneName = "MainMenu";
        career->OnClick(c.action);
        EXPECT_EQ(loading->activeSelf(), *c.scene != 0);
        EXPECT_EQ(LoadingScreen::sceneName, *c.scene ? c.scene : "MainMenu");
        EXPECT_EQ(GameData::selectedMode, GameData::CHECK_POINT);
        settle();
        EXPECT_EQ(sceneName(), c.scene);
    }
}

// Each build starts in NORMAL, so the mode column shows what the one click did. The mode actions
// are CHECKPOINT and TIMETRIAL; TIME_TRIAL, spelled like the enum value, matches nothing.
TEST_F(CarouselTest, ActionsOfTheQuickRaceCarousel) {
    struct Case {
        const char* action;
        const char* scene;
        GameData::GAME_MODE mode;
    };
    const Case cases[] = {
        {"BACK", "MainMenu", GameData::NORMAL},   {"PLAY", "CareerMod", GameData::NORMAL},
        {"SETTING", "Setting", GameData::NORMAL}, {"ACHIVEMENTS", "Achievement", GameData::NORMAL},
        {"SHOP", "Showroom", GameData::NORMAL},   {"CHECKPOINT", "", GameData::CHECK_POINT},
        {"TIMETRIAL", "", GameData::TIME_TRIAL},  {"CLOSE_ALERT", "", GameData::NORMAL},
        {"TIME_TRIAL", "", GameData::NORMAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        engine->scenes().unloadActive();
        QuickRace* quick = build<QuickRace>(6);
        quick->OnClick(c.action);
        EXPECT_EQ(loading->activeSelf(), *c.scene != 0);
        EXPECT_EQ(GameData::selectedMode, c.mode);
        settle();
        EXPECT_EQ(sceneName(), c.scene);
    }
}

// One carousel takes all three clicks, so each must also dim the button the click before it lit.
// NORMAL comes last because the carousel already starts in that mode.
TEST_F(CarouselTest, TheChosenModesButtonIsLitAndTheOthersDimmed) {
    QuickRace* quick = build<QuickRace>(6);
    GameObject* bar = GameObject::create("Modes");
    // The buttons are attached after the start, so the tints checked below come from the clicks.
    quick->btnNormal = bar->addComponent<ui::Button>();
    quick->btnCheckPoint = GameObject::create("CheckPoint", bar)->addComponent<ui::Button>();
    quick->btnTimeTrial = GameObject::create("TimeTrial", bar)->addComponent<ui::Button>();
    struct Case {
        const char* action;
        GameData::GAME_MODE mode;
        int lit; // 0 normal, 1 checkpoint, 2 time trial
    };
    const Case cases[] = {{"TIMETRIAL", GameData::TIME_TRIAL, 2},
                          {"CHECKPOINT", GameData::CHECK_POINT, 1},
                          {"NORMAL", GameData::NORMAL, 0}};
    const Color dim{96 / 255.0f, 83 / 255.0f, 83 / 255.0f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        quick->OnClick(c.action);
        EXPECT_EQ(GameData::selectedMode, c.mode);
        ui::Button* buttons[] = {quick->btnNormal, quick->btnCheckPoint, quick->btnTimeTrial};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[i]->tint, i == c.lit ? (Color{1, 1, 1, 1}) : dim) << i;
    }
}

// The alert is opened by hand here, and closing it must not bring up the loading window.
TEST_F(CarouselTest, CloseAlertHidesTheLockWindow) {
    CareerMod* career = build<CareerMod>(36);
    alert->setActive(true);
    career->OnClick("CLOSE_ALERT");
    EXPECT_FALSE(alert->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
}

// 250 plus 20000 for the two clicks gives 20250. No frame runs between the clicks and the checks,
// so profile and text are both updated within OnClick.
TEST_F(CarouselTest, TwoWatchedVideosAddTwentyThousandCoins) {
    ProfileManager::userProfile->setCash(250);
    CareerMod* career = build<CareerMod>(36);
    career->OnClick("ADDCOIN");
    career->OnClick("ADDCOIN");
    EXPECT_EQ(ProfileManager::userProfile->Cash(), 20250);
    EXPECT_EQ(cash->text, "20250");
}

// With the loading window active the key is ignored, and the empty name shows that nothing was
// written to it. Once the window is hidden, the same key does what BACK does.
TEST_F(CarouselTest, TheBackKeyGoesBackUnlessTheSceneIsAlreadyChanging) {
    CareerMod* career = build<CareerMod>(36);
    (void)career;
    LoadingScreen::sceneName = "";
    loading->setActive(true); // shown by hand, loading nothing
    Input::scripted().tapKey(Key::Escape);
    frames(3);
    EXPECT_EQ(LoadingScreen::sceneName, "");
    loading->setActive(false);
    Input::scripted().tapKey(Key::Escape);
    // Frame by frame: the window goes with the carousel's scene once the load is done.
    for (int i = 0; i < 3 && LoadingScreen::sceneName != "MainMenu"; ++i)
        frames(1);
    // The loop stops in the frame that writes the name, while the window still exists to be looked
    // at; settle then completes the load.
    EXPECT_EQ(LoadingScreen::sceneName, "MainMenu");
    EXPECT_TRUE(loading->activeSelf());
    settle();
    EXPECT_EQ(sceneName(), "MainMenu");
}

// The log is captured from before the build, so a message given at the start counts too. The
// one-second wait rules out the start lock as the reason the arrows do nothing.
TEST_F(CarouselTest, ACarouselWithoutPanelsSaysSoAndIgnoresTheArrows) {
    LogCapture log;
    QuickRace* quick = build<QuickRace>(0);
    seconds(1);
    quick->SlideToRight();
    quick->SlideToLeft();
    EXPECT_EQ(quick->index, 0);
    EXPECT_TRUE(log.contains("has no panels"));
}
