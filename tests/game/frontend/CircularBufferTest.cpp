/*
 * Checks a fixed-capacity queue that overwrites its oldest element when full. ring fills a buffer
 * by enqueueing in order and items reads it back from oldest to newest, so most checks compare
 * logical order; head and tail are looked at where the position in storage matters. Each test
 * builds its own buffers, so the tests share no state.
 */
#include "frontend/CircularBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nc;

namespace {

using Ring = CircularBuffer<std::string>;

// More items than slots are allowed: the earliest are overwritten, which is how a test gets a
// wrapped buffer.
Ring ring(int capacity, std::initializer_list<const char*> items) {
    Ring r(capacity);
    for (const char* i : items)
        r.Enqueue(i);
    return r;
}

std::vector<std::string> items(const Ring& r) {
    return std::vector<std::string>(r.begin(), r.end());
}

using Items = std::vector<std::string>;

} // namespace

// The head is the slot last written, so an empty buffer of 3 has it at 2 and the first Enqueue
// moves on to slot 0. With capacity 0 there is no slot, so Enqueue hands its argument straight
// back.
TEST(CircularBufferTest, ANewBufferIsEmptyWithItsHeadBeforeTheFirstSlot) {
    Ring r(3);
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(r.Capacity(), 3);
    EXPECT_EQ(r.head(), 2);
    EXPECT_EQ(r.tail(), 0);
    EXPECT_TRUE(items(r).empty());
    EXPECT_THROW(Ring(-1), std::out_of_range);
    Ring none(0);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_TRUE(items(none).empty());
    EXPECT_EQ(none.Enqueue("a"), "a") << "nowhere to keep it";
    EXPECT_EQ(none.Count(), 0);
}

// Enqueue returns what its slot held before: the dropped element on a full buffer, or an empty
// string from a slot not used yet.
TEST(CircularBufferTest, EnqueueOnAFullBufferDropsAndReturnsTheOldest) {
    Ring r = ring(3, {"a", "b", "c"});
    EXPECT_EQ(r.Enqueue("d"), "a");
    EXPECT_EQ(items(r), (Items{"b", "c", "d"}));
    EXPECT_EQ(r.Count(), 3);
    Ring notFull = ring(3, {"a"});
    EXPECT_EQ(notFull.Enqueue("b"), "") << "an empty slot";
}

// Clear resets count, head and tail but not the stored elements. The next Enqueue goes to slot 0
// and returns the "a" still lying there.
TEST(CircularBufferTest, ClearingKeepsTheSlotsSoEnqueueReturnsWhatTheyHeld) {
    Ring r = ring(2, {"a", "b"});
    r.Clear();
    EXPECT_EQ(r.Count(), 0);
    EXPECT_EQ(r.head(), 1);
    EXPECT_EQ(r.tail(), 0);
    EXPECT_EQ(r.Enqueue("x"), "a");
    EXPECT_EQ(items(r), (Items{"x"}));
}

TEST(CircularBufferTest, DequeueTakesTheOldestAndFailsWhenEmpty) {
    Ring r = ring(3, {"a", "b"});
    EXPECT_EQ(r.Dequeue(), "a");
    EXPECT_EQ(r.Dequeue(), "b");
    // A plain EXPECT_THROW would check the type but not the message.
    try {
        r.Dequeue();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "queue exhausted");
    }
    EXPECT_EQ(r.Count(), 0) << "unchanged";
    r.Enqueue("c");
    EXPECT_EQ(items(r), (Items{"c"}));
}

// Insert on a full buffer also drops the oldest. With x put in at 1 the order would be a, x, b, c;
// a goes, and x, b, c is left.
TEST(CircularBufferTest, InsertAndRemoveAtMoveTheElementsBetween) {
    struct Case {
        int capacity;
        std::initializer_list<const char*> start;
        bool insert;
        int index;
        Items after;
        std::string returned; // RemoveAt only
    };
    const Case cases[] = {
        {3, {"a", "b", "c"}, false, 2, {"a", "b"}, "c"},
        {3, {"a", "b", "c"}, false, 0, {"b", "c"}, "a"},
        {3, {"a", "b", "c"}, false, 1, {"a", "c"}, "b"},
        {3, {"a", "b"}, true, 0, {"x", "a", "b"}, ""},
        {3, {"a", "b"}, true, 2, {"a", "b", "x"}, ""},
        {4, {"a", "b", "c"}, true, 1, {"a", "x", "b", "c"}, ""},
        {3, {"a", "b", "c"}, true, 0, {"a", "b", "c"}, ""}, // x is the oldest and drops at once
        {3, {"a", "b", "c"}, true, 1, {"x", "b", "c"}, ""},
    };
    for (const Case& c : cases) {
        Ring r(c.capacity);
        for (const char* i : c.start)
            r.Enqueue(i);
        SCOPED_TRACE((c.insert ? "Insert " : "RemoveAt ") + std::to_string(c.index));
        if (c.insert)
            r.Insert(c.index, "x");
        else
            EXPECT_EQ(r.RemoveAt(c.index), c.returned);
        EXPECT_EQ(items(r), c.after);
    }
}

// The limit is the count of 2, not the capacity of 3: r[2] and RemoveAt(2) fail. Insert also
// accepts an index equal to the count, so it fails from 3 on.
TEST(CircularBufferTest, BadIndicesFailAndChangeNothing) {
    Ring r = ring(3, {"a", "b"});
    EXPECT_THROW(r[2], std::out_of_range);
    EXPECT_THROW(r[-1], std::out_of_range);
    EXPECT_THROW(r.RemoveAt(2), std::out_of_range);
    EXPECT_THROW(r.Insert(3, "x"), std::out_of_range);
    EXPECT_THROW(r.Insert(-1, "x"), std::out_of_range);
    EXPECT_EQ(items(r), (Items{"a", "b"}));
    r[1] = "B";
    EXPECT_EQ(r[1], "B");
    EXPECT_EQ(r.IndexOf("B"), 1);
    EXPECT_EQ(r.IndexOf("c"), -1);
}

// Shrinking from 4 to 2 drops the newest, c and d, whereas Enqueue drops the oldest. The kept ones
// fill slots 0 and 1, so the head is 1.
TEST(CircularBufferTest, ChangingTheCapacityKeepsTheOldestThatFit) {
    Ring r = ring(4, {"a", "b", "c", "d"});
    r.setCapacity(2);
    EXPECT_EQ(r.Capacity(), 2);
    EXPECT_EQ(items(r), (Items{"a", "b"}));
    EXPECT_EQ(r.head(), 1);
    r.setCapacity(5);
    EXPECT_EQ(items(r), (Items{"a", "b"}));
    r.Enqueue("e");
    EXPECT_EQ(items(r), (Items{"a", "b", "e"}));
    EXPECT_THROW(r.setCapacity(-2), std::out_of_range);
    EXPECT_EQ(r.Capacity(), 5);
}

// Five items in three slots: d overwrites a in slot 0 and e overwrites b in slot 1, so the oldest,
// c, is in slot 2, where the tail points. Indices count from the tail, which puts e at 2 although
// it lies in slot 1.
TEST(CircularBufferTest, ElementsFollowTheTailRoundTheStorage) {
    Ring r = ring(3, {"a", "b", "c", "d", "e"});
    EXPECT_EQ(r.tail(), 2);
    EXPECT_EQ(r[0], "c");
    EXPECT_EQ(items(r), (Items{"c", "d", "e"}));
    EXPECT_EQ(r.IndexOf("e"), 2);
    CircularBuffer<int*> pointers(2);
    pointers.Enqueue(nullptr);
    EXPECT_EQ(pointers.IndexOf(nullptr), 0) << "two empty references are equal";
}
