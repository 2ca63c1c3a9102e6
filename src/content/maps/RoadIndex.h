#pragma once

#include "content/maps/Centreline.h"

#include <unordered_map>
#include <vector>

namespace nc::maps {

// Nearest-road queries on the ground plane for placing scenery, barriers and
// markers: a grid of centre-line segments.
class RoadIndex {
public:
    struct Hit {
        int road = -1;          // index of the road, -1 when none within reach
        float distance = 1e9f;  // from the centre line
        float clearance = 1e9f; // distance minus the road's half width
        float s = 0;            // along that road's centre line
        float height = 0;       // road height there
    };

    explicit RoadIndex(float cellSize = 24) : cell_(cellSize) {}

    // Returns the road's index.
    int add(const Centreline& line, float halfWidth);
    // The road with the smallest clearance within `reach` metres of (x, z);
    // `skipRoad` is left out.
    Hit nearest(const Vec2& p, float reach = 120, int skipRoad = -1) const;
    // Clearance to the nearest road surface (negative inside a road).
    float clearance(const Vec2& p, float reach = 120) const { return nearest(p, reach).clearance; }
    bool onAnyRoad(const Vec2& p, float margin = 0, int skipRoad = -1) const {
        return nearest(p, 60, skipRoad).clearance < margin;
    }

    int roadCount() const { return static_cast<int>(roads_.size()); }
    const Centreline& line(int road) const { return *roads_[road].line; }
    float halfWidth(int road) const { return roads_[road].halfWidth; }

private:
    struct Road {
        const Centreline* line;
        float halfWidth;
    };
    struct Segment {
        int road;
        int index;
    };
    long long key(int cx, int cz) const {
        return (static_cast<long long>(cx) << 32) ^ static_cast<unsigned>(cz);
    }

    float cell_;
    std::vector<Road> roads_;
    std::unordered_map<long long, std::vector<Segment>> grid_;
};

} // namespace nc::maps
