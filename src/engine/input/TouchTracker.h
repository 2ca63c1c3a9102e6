#pragma once

#include "engine/input/Touch.h"

#include <cstdint>
#include <vector>

namespace nc {

// Turns finger down / move / up events into per-frame touches with phases:
// began in the frame of the first contact, moved or stationary while held,
// ended or cancelled in the frame it lifts, gone in the next. A finger that
// lifts in the frame it touched is reported as began, then ended one frame
// later, so no press is lost. A lift and a new contact of the same finger
// within one frame read as one continuing touch.
class TouchTracker {
public:
    // Frame boundary: drops finished touches and makes held ones stationary.
    void beginFrame();
    // `fixedFingerId` >= 0 forces the finger id (virtual touches); otherwise
    // the smallest id not in use is given.
    void down(int source, std::int64_t id, Vec2 position, int fixedFingerId = -1);
    void move(int source, std::int64_t id, Vec2 position);
    void up(int source, std::int64_t id, Vec2 position);
    void up(int source, std::int64_t id);
    // Every touch of `source` is cancelled (focus lost, device removed).
    void cancelAll(int source);
    // Publishes the frame's touches, in the order the fingers came down.
    void finishFrame();

    const std::vector<Touch>& touches() const { return visible_; }
    // The touch is held: began, moved or stationary, and not about to end.
    bool isHeld(int source, std::int64_t id) const;

private:
    struct Entry {
        int source;
        std::int64_t id;
        Touch touch;
        Vec2 frameStart{0, 0};
        TouchPhase heldPhase = TouchPhase::Stationary; // phase to return to if re-pressed in the frame
        bool endNextFrame = false;
        bool cancelNextFrame = false;
    };
    Entry* find(int source, std::int64_t id);
    const Entry* find(int source, std::int64_t id) const;
    int freeFingerId() const;
    static bool finished(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

    std::vector<Entry> entries_;
    std::vector<Touch> visible_;
};

} // namespace nc
