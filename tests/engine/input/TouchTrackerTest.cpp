/*
 * Feeds scripted touch events to a TouchTracker and checks the list of touches it publishes frame
 * by frame. The frame helper puts the events between beginFrame and finishFrame, then hands back
 * the list, and the tests read each touch's phase, position and finger id. An event names its
 * touch by a source number and a raw id, while the published fingerId is a separate number that
 * the tracker gives out or the caller fixes. Tests depend on state carried from one frame to the
 * next, so the order of their steps matters.
 */
#include "engine/input/TouchTracker.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nc;

namespace {

// One frame: roll over, feed, publish.
const std::vector<Touch>& frame(TouchTracker& t, const std::function<void()>& feed = {}) {
    // The result is a reference to the tracker's own list. Callers store it with auto, which
    // copies it, so their f keeps the old frame's touches until it is assigned again.
    t.beginFrame();
    if (feed) feed();
    t.finishFrame();
    return t.touches();
}

} // namespace

TEST(TouchTracker, PhasesBeganMovedStationaryEnded) {
    TouchTracker t;
    auto f = frame(t, [&] { t.down(0, 5, {10, 20}); });
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].phase, TouchPhase::Began);
    EXPECT_EQ(f[0].fingerId, 0);
    EXPECT_EQ(f[0].position, Vec2(10, 20));

    f = frame(t, [&] { t.move(0, 5, {15, 22}); });
    EXPECT_EQ(f[0].phase, TouchPhase::Moved);
    EXPECT_EQ(f[0].deltaPosition, Vec2(5, 2));

    f = frame(t);
    EXPECT_EQ(f[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(f[0].deltaPosition, Vec2(0, 0));

    f = frame(t, [&] { t.move(0, 5, {15, 22}); }); // a motion event to the same spot
    EXPECT_EQ(f[0].phase, TouchPhase::Stationary);

    // The lift brings its own position: the Ended touch reports (16, 22), not the (15, 22) of the
    // last move.
    f = frame(t, [&] { t.up(0, 5, {16, 22}); });
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].phase, TouchPhase::Ended);
    EXPECT_EQ(f[0].position, Vec2(16, 22));

    EXPECT_TRUE(frame(t).empty());
}

TEST(TouchTracker, TapWithinOneFrameIsSeenBeganThenEnded) {
    TouchTracker t;
    auto f = frame(t, [&] {
        t.down(0, 1, {1, 1});
        t.move(0, 1, {2, 2});
        t.up(0, 1, {3, 3});
    });
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].phase, TouchPhase::Began);
    EXPECT_EQ(f[0].position, Vec2(3, 3));
    // Nothing is fed here. The lift from the frame before was held back so that Began could be
    // seen first.
    f = frame(t);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(frame(t).empty());
}

TEST(TouchTracker, LiftAndPressWithinAFrameContinues) {
    TouchTracker t;
    frame(t, [&] { t.down(0, 1, {1, 1}); });
    auto f = frame(t, [&] {
        t.up(0, 1, {1, 1});
        t.down(0, 1, {4, 4});
    });
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].phase, TouchPhase::Moved);
    EXPECT_TRUE(t.isHeld(0, 1));
    // Began, lifted and pressed again all in its first frame: still held.
    frame(t, [&] {
        t.down(0, 2, {1, 1});
        t.up(0, 2, {1, 1});
        t.down(0, 2, {1, 1});
    });
    f = frame(t);
    // The held first touch is f[0], so the second is f[1]. Stationary rather than Ended shows that
    // the second press called off the pending end.
    EXPECT_EQ(f[1].phase, TouchPhase::Stationary);
}

TEST(TouchTracker, TwoFingersKeepTheirIdsAndFreedIdsAreReused) {
    TouchTracker t;
    auto f = frame(t, [&] {
        t.down(0, 100, {1, 1});
        t.down(0, 200, {2, 2});
    });
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].fingerId, 0);
    EXPECT_EQ(f[1].fingerId, 1);

    f = frame(t, [&] { t.up(0, 100, {1, 1}); });
    EXPECT_EQ(f[0].phase, TouchPhase::Ended);
    EXPECT_EQ(f[1].phase, TouchPhase::Stationary);

    // Raw id 100 ended a frame ago, so finger id 0 is free by now. The list keeps order of
    // arrival, not of id.
    f = frame(t, [&] { t.down(0, 300, {3, 3}); });
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].fingerId, 1); // the second finger is still down, in its place
    EXPECT_EQ(f[1].fingerId, 0); // the new finger takes the free id
    EXPECT_EQ(f[1].phase, TouchPhase::Began);
}

TEST(TouchTracker, FixedIdsAndSourcesStayApart) {
    TouchTracker t;
    auto f = frame(t, [&] {
        t.down(3, 0, {5, 5}, 1000);
        t.down(0, 0, {6, 6}); // same raw id, other source
    });
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].fingerId, 1000);
    EXPECT_EQ(f[1].fingerId, 0);
}

TEST(TouchTracker, CancelEndsEveryTouchOfTheSource) {
    TouchTracker t;
    frame(t, [&] { t.down(0, 1, {1, 1}); });
    auto f = frame(t, [&] {
        t.down(0, 2, {2, 2});
        t.down(1, 1, {3, 3});
        // Touches 1 and 2 of source 0 are cancelled. Source 1 also has a raw id 1, which must
        // survive.
        t.cancelAll(0);
    });
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(f[1].phase, TouchPhase::Began); // began this frame: cancelled in the next
    EXPECT_EQ(f[2].phase, TouchPhase::Began);
    f = frame(t);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].phase, TouchPhase::Canceled);
    EXPECT_EQ(f[1].phase, TouchPhase::Stationary);
}

TEST(TouchTracker, StrayEventsAreIgnored) {
    TouchTracker t;
    auto f = frame(t, [&] {
        t.move(0, 9, {1, 1}); // never went down
        t.up(0, 9, {1, 1});
    });
    EXPECT_TRUE(f.empty());
    frame(t, [&] { t.down(0, 1, {1, 1}); });
    f = frame(t, [&] { t.down(0, 1, {2, 2}); }); // a repeated down reads as a move
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].phase, TouchPhase::Moved);
}
