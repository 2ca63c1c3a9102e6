/*
 * Builds the achievements screen from bare widgets and checks what it writes into them and how it
 * reacts to actions and the back key. Each test sets the profile, calls build() to wire the screen
 * and run one frame, then reads texts, colours and the loading window. Profile changes meant to
 * show in the rows have to come before build(), since the rows are filled once.
 */
#include "data/Achievement.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "frontend/LoadingScreen.h"
#include "game/ScreenFixture.h"

#include <gtest/gtest.h>

using namespace nc;

namespace {

// The achievements screen with bare rows: as many as a layout gives it.
struct AchievementScreenTest : test::ScreenTest {
    AchievementScreenTest() : ScreenTest("achievement-screen") {}
    Achievement* screen = nullptr;

    // Keeps the root inactive until all lists and fields are wired, so the screen never starts on
    // a half-built layout. Activating it and running a frame then fills the rows.
    void build(int rows) {
        GameObject* root = GameObject::create("Canvas");
        root->setActive(false);
        screen = root->addComponent<Achievement>();
        // The three lists run in parallel: index id must mean the same achievement in each.
        for (int id = 0; id < rows; ++id) {
            screen->aIcon.push_back(GameObject::create("Icon", root)->addComponent<ui::Image>());
            ui::Text* title = GameObject::create("Title", root)->addComponent<ui::Text>();
            // A marker text, so that an empty title later proves the screen wrote to the row.
            title->text = "unset";
            screen->aTitle.push_back(title);
            screen->aText.push_back(GameObject::create("Text", root)->addComponent<ui::Text>());
        }
        screen->m_TxtCash = GameObject::create("Cash", root)->addComponent<ui::Text>();
        screen->m_TxtStar = GameObject::create("Star", root)->addComponent<ui::Text>();
        GameObject* loading = loadingWindow(root);
        screen->LoadingWindow = loading;
        root->setActive(true);
        engine->runFrame(FRAME);
    }
};

} // namespace

TEST_F(AchievementScreenTest, RowsFollowTheIconsAndIdsPastTheTableAreEmptyAndGrey) {
    // Car 4 lights id 1 only, giving one reached row and one unreached row to compare.
    ProfileManager::userProfile->CarProfile()[4].setIsBought(true);
    build(19);
    EXPECT_EQ(screen->aTitle[1]->text, "新车气味") << "held in Chinese without a translator";
    EXPECT_EQ(screen->aTitle[1]->color.r, Achievement::REACHED.r);
    EXPECT_EQ(screen->aTitle[0]->color.r, Achievement::NOT_REACHED.r);
    for (int id : {17, 18}) {
        EXPECT_EQ(screen->aTitle[static_cast<std::size_t>(id)]->text, "");
        EXPECT_EQ(screen->aText[static_cast<std::size_t>(id)]->text, "");
        EXPECT_EQ(screen->aIcon[static_cast<std::size_t>(id)]->color.g, Achievement::NOT_REACHED.g);
    }
}

// Three rows cover ids 0 to 2; the remaining achievements have no widgets and must be skipped.
TEST_F(AchievementScreenTest, AShortLayoutFillsOnlyItsRows) {
    build(3);
    EXPECT_EQ(screen->aTitle[2]->text, "汽车收藏家");
    EXPECT_EQ(screen->aText[2]->text, "拥有5辆车");
    EXPECT_EQ(screen->m_TxtCash->text, "0");
    EXPECT_EQ(screen->m_TxtStar->text, "0");
}

TEST_F(AchievementScreenTest, TheRowsAreNotRefreshedLater) {
    build(17);
    // Ten wins are enough for id 8, yet its row keeps the colour it was given during build().
    ProfileManager::achievementProfile->setNumberQuickRaceWon(10);
    engine->runFrame(FRAME);
    EXPECT_EQ(screen->aTitle[8]->color.r, Achievement::NOT_REACHED.r);
}

TEST_F(AchievementScreenTest, ActionsAndTheBackKey) {
    build(17);
    // Action names are matched exactly: lower-case "back" does nothing.
    screen->OnClick("RATE");
    screen->OnClick("back");
    EXPECT_FALSE(screen->LoadingWindow->activeSelf()) << "other actions do nothing";
    // No frame runs before the checks, so both the cash and its label have to change within the
    // click itself.
    screen->OnClick("ADDCOIN");
    EXPECT_EQ(ProfileManager::userProfile->Cash(), 10000);
    EXPECT_EQ(screen->m_TxtCash->text, "10000");
    // The scripted tap reaches the screen through engine frames. The fixture already sets
    // sceneName to "MainMenu", so the window turning active is what shows that the key was
    // handled.
    Input::scripted().tapKey(Key::Escape);
    engine->runFrame(FRAME);
    engine->runFrame(FRAME);
    EXPECT_EQ(LoadingScreen::sceneName, "MainMenu");
    EXPECT_TRUE(screen->LoadingWindow->activeSelf());
}
