/*
 * Keeps one entry per finger, keyed by source and id, and works out its phase for the current
 * frame. A frame runs beginFrame, then the down, move, up and cancel calls, then finishFrame,
 * which copies the entries into the list that touches() returns. Until the next finishFrame that
 * list does not change.
 */
#include "engine/input/TouchTracker.h"

#include <algorithm>

namespace nc {

// The pointer leads into entries_ and is valid only until an entry is added or erased.
TouchTracker::Entry* TouchTracker::find(int source, std::int64_t id) {
    for (Entry& e : entries_)
        if (e.source == source && e.id == id) return &e;
    return nullptr;
}

const TouchTracker::Entry* TouchTracker::find(int source, std::int64_t id) const {
    for (const Entry& e : entries_)
        if (e.source == source && e.id == id) return &e;
    return nullptr;
}

// With ids 0 and 2 taken this returns 1. A touch that ended in this frame keeps its id until the
// next beginFrame.
int TouchTracker::freeFingerId() const {
    for (int candidate = 0;; ++candidate) {
        bool used = false;
        for (const Entry& e : entries_)
            used = used || e.touch.fingerId == candidate;
        if (!used) return candidate;
    }
}

void TouchTracker::beginFrame() {
    // Erasing comes first: a delayed end set in the loop below must survive until finishFrame to
    // be seen.
    std::erase_if(entries_, [](const Entry& e) { return finished(e.touch.phase); });
    for (Entry& e : entries_) {
        if (e.endNextFrame) {
            e.touch.phase = e.cancelNextFrame ? TouchPhase::Canceled : TouchPhase::Ended;
            e.endNextFrame = e.cancelNextFrame = false;
        } else {
            e.touch.phase = TouchPhase::Stationary;
        }
        e.frameStart = e.touch.position;
    }
}

void TouchTracker::down(int source, std::int64_t id, Vec2 position, int fixedFingerId) {
    if (Entry* e = find(source, id)) {
        if (e->endNextFrame) {
            // Lifted and pressed again within the frame it began in: still held.
            e->endNextFrame = e->cancelNextFrame = false;
        } else if (e->touch.phase == TouchPhase::Ended) {
            // The lift is undone by restoring the phase that up() saved.
            e->touch.phase = e->heldPhase;
        } else if (finished(e->touch.phase)) {
            return; // cancelled this frame: the finger comes back next frame
        }
        move(source, id, position);
        return;
    }
    Entry e;
    e.source = source;
    e.id = id;
    e.touch.fingerId = fixedFingerId >= 0 ? fixedFingerId : freeFingerId();
    e.touch.position = position;
    e.touch.phase = TouchPhase::Began;
    e.frameStart = position;
    entries_.push_back(e);
}

void TouchTracker::move(int source, std::int64_t id, Vec2 position) {
    Entry* e = find(source, id);
    if (!e || finished(e->touch.phase) || e->endNextFrame) return;
    e->touch.position = position;
    // Only a stationary touch turns to moved, so a new touch still reads as began even if it
    // slides in its first frame.
    if (e->touch.phase == TouchPhase::Stationary && position != e->frameStart)
        e->touch.phase = TouchPhase::Moved;
}

void TouchTracker::up(int source, std::int64_t id, Vec2 position) {
    Entry* e = find(source, id);
    if (!e || finished(e->touch.phase) || e->endNextFrame) return;
    e->touch.position = position;
    up(source, id);
}

void TouchTracker::up(int source, std::int64_t id) {
    Entry* e = find(source, id);
    if (!e || finished(e->touch.phase) || e->endNextFrame) return;
    if (e->touch.phase == TouchPhase::Began) {
        e->endNextFrame = true;
    } else {
        // Saved for a new press within this frame, which has to continue as if the finger had
        // never lifted.
        e->heldPhase = e->touch.position != e->frameStart ? TouchPhase::Moved : TouchPhase::Stationary;
        e->touch.phase = TouchPhase::Ended;
    }
}

void TouchTracker::cancelAll(int source) {
    for (Entry& e : entries_) {
        if (e.source != source || finished(e.touch.phase)) continue;
        if (e.touch.phase == TouchPhase::Began) {
            // Delayed like a lift, so the began phase is still reported; beginFrame then picks
            // cancelled over ended.
            e.endNextFrame = e.cancelNextFrame = true;
        } else {
            e.touch.phase = TouchPhase::Canceled;
        }
    }
}

void TouchTracker::finishFrame() {
    visible_.clear();
    for (Entry& e : entries_) {
        // A finger that lands at (10, 10) and slides to (14, 10) in one frame reports a delta of
        // (4, 0).
        e.touch.deltaPosition = e.touch.position - e.frameStart;
        visible_.push_back(e.touch);
    }
}

bool TouchTracker::isHeld(int source, std::int64_t id) const {
    const Entry* e = find(source, id);
    return e && !finished(e->touch.phase) && !e->endNextFrame;
}

} // namespace nc
