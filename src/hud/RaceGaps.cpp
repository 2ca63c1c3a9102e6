#include "hud/RaceGaps.h"

#include <cstddef>

namespace nc {

const RaceGaps::Sample& RaceGaps::History::at(int k) const {
    int n = static_cast<int>(ring.size());
    return ring[(head - size + k + n) % n];
}

void RaceGaps::observe(int car, float clock, float driven) {
    if (car < 0) return;
    if (car >= static_cast<int>(cars_.size())) cars_.resize(static_cast<size_t>(car) + 1);
    History& h = cars_[static_cast<size_t>(car)];
    if (h.ring.empty()) h.ring.resize(HISTORY);
    if (h.size > 0) {
        const Sample& last = h.at(h.size - 1);
        if (clock < last.clock) {
            h.size = 0;
            h.head = 0;
        } else if (clock - last.clock <
                   SAMPLE_INTERVAL * 0.999f) { // a hair of slack for the clock's rounding
            return;
        }
    }
    h.ring[static_cast<size_t>(h.head)] = Sample{clock, driven};
    h.head = (h.head + 1) % HISTORY;
    if (h.size < HISTORY) ++h.size;
}

float RaceGaps::secondsSince(int car, float driven, float clock) const {
    if (car < 0 || car >= static_cast<int>(cars_.size())) return -1.0f;
    const History& h = cars_[static_cast<size_t>(car)];
    if (h.size == 0) return -1.0f;
    if (h.at(h.size - 1).driven <= driven) return 0.0f;
    // The latest moment it passed there: newest first, so a car that went
    // back and came on again counts from its last pass.
    for (int k = h.size - 1; k > 0; --k) {
        const Sample& newer = h.at(k);
        const Sample& older = h.at(k - 1);
        if (older.driven <= driven && newer.driven > driven) {
            float t = (driven - older.driven) / (newer.driven - older.driven);
            float when = older.clock + (newer.clock - older.clock) * t;
            float since = clock - when;
            return since > 0 ? since : 0.0f;
        }
    }
    return -1.0f;
}

} // namespace nc
