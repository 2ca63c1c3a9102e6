/*
 * Checks a gallery that shows three of its items side by side and turns round its list in both
 * directions. The items are named by single letters, so a row of slots reads as a short string
 * that can be compared. A press changes the slots at once, but the item that leaves is hidden only
 * after some time has run, so slots and active items are checked separately.
 */
#include "frontend/RotationGallery.h"
#include "game/frontend/FrontendFixture.h"

using namespace nc;
using namespace nc::test;

namespace {

struct RotationGalleryTest : FrontendTest {
    RotationGallery* gallery = nullptr;
    std::vector<GameObject*> items;

    void build(int count) {
        GameObject* strip = GameObject::create("Items");
        items.clear();
        for (int i = 0; i < count; ++i)
            items.push_back(panelObject(strip, std::string(1, static_cast<char>('a' + i))));
        GameObject* o = GameObject::create("Gallery");
        // Inactive until galleryItems is set, so that the gallery does not start on an empty list.
        o->setActive(false);
        gallery = o->addComponent<RotationGallery>();
        gallery->galleryItems = items;
        o->setActive(true);
        frames(2);
    }
    std::string slots() const {
        std::string s;
        for (GameObject* o : gallery->uiObjects)
            s += o ? o->name() : "-";
        return s;
    }
    // Follows the order of the items, not of the slots: the row eab reads abe here.
    std::string shownItems() const {
        std::string s;
        for (GameObject* o : items)
            if (o->activeSelf()) s += o->name();
        return s;
    }
};

} // namespace

TEST_F(RotationGalleryTest, ThreeItemsStartLastFirstSecondAndTurnBothWays) {
    build(3);
    EXPECT_EQ(slots(), "cab");
    EXPECT_EQ(slot(items[2]), 1);
    EXPECT_EQ(slot(items[0]), 2);
    EXPECT_EQ(slot(items[1]), 3);
    // The item before the left slot comes in and the right one drops out: b comes before c, so cab
    // becomes bca.
    gallery->LeftButtonClicked();
    EXPECT_EQ(slots(), "bca");
    // Removes the first gallery and its items before a second set with the same names is built.
    engine->scenes().unloadActive();
    build(3);
    gallery->RightButtonClicked();
    EXPECT_EQ(slots(), "abc");
}

TEST_F(RotationGalleryTest, TheItemThatLeavesIsHiddenAMomentLaterAndPressesAreNeverLocked) {
    build(5);
    EXPECT_EQ(slots(), "eab");
    EXPECT_EQ(shownItems(), "abe");
    gallery->RightButtonClicked();
    gallery->RightButtonClicked();
    EXPECT_EQ(slots(), "bcd") << "no lock between presses";
    EXPECT_EQ(slot(items[1]), 1);
    EXPECT_EQ(slot(items[2]), 2);
    EXPECT_EQ(slot(items[3]), 3);
    seconds(0.4f);
    EXPECT_EQ(shownItems(), "bcd");
    EXPECT_EQ(slot(items[4]), 0);
    // Back the other way, past the start: the item before the left slot
    // comes in each time, never the one that just left on the right.
    const char* expected[] = {"abc", "eab", "dea", "cde"};
    for (const char* row : expected) {
        gallery->LeftButtonClicked();
        seconds(0.4f);
        EXPECT_EQ(slots(), row);
        // Sorted because shownItems lists by item order while the row is in slot order.
        std::string sorted = row;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(shownItems(), sorted);
    }
}

TEST_F(RotationGalleryTest, AGalleryWithoutItemsSaysSo) {
    // Captures from before the build, so the message is caught whether it comes at the start or on
    // the press.
    LogCapture log;
    build(0);
    gallery->RightButtonClicked();
    EXPECT_EQ(slots(), "---");
    EXPECT_TRUE(log.contains("has no items"));
}
