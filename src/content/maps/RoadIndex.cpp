/*
 * Finds the road nearest to a point without walking every centreline. add() files each segment
 * under the grid cells it may touch; nearest() tests the segments in the cells round the point and
 * keeps the smallest clearance. Roads are numbered in the order of add(), and just a pointer to
 * the Centreline is stored, so each line must stay alive and in place while queries run.
 */
#include "content/maps/RoadIndex.h"

#include <algorithm>
#include <cmath>

namespace nc::maps {

int RoadIndex::add(const Centreline& line, float halfWidth) {
    const int road = static_cast<int>(roads_.size());
    roads_.push_back({&line, halfWidth});
    const auto& s = line.samples();
    const int n = line.sampleCount();
    const int segs = line.closed() ? n : n - 1;
    for (int i = 0; i < segs; ++i) {
        const Vec3& a = s[i].pos;
        const Vec3& b = s[(i + 1) % n].pos;
        // floor() rather than a plain cast, so that negative coordinates get cells of their own:
        // -0.5 falls in cell -1, not 0.
        int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) / cell_));
        int x1 = static_cast<int>(std::floor(std::max(a.x, b.x) / cell_));
        int z0 = static_cast<int>(std::floor(std::min(a.z, b.z) / cell_));
        int z1 = static_cast<int>(std::floor(std::max(a.z, b.z) / cell_));
        for (int cx = x0; cx <= x1; ++cx)
            for (int cz = z0; cz <= z1; ++cz)
                grid_[key(cx, cz)].push_back({road, i});
    }
    return road;
}

RoadIndex::Hit RoadIndex::nearest(const Vec2& p, float reach, int skipRoad) const {
    Hit best;
    const int r = static_cast<int>(std::ceil(reach / cell_));
    const int cx = static_cast<int>(std::floor(p.x / cell_));
    const int cz = static_cast<int>(std::floor(p.y / cell_));
    for (int dx = -r; dx <= r; ++dx) {
        for (int dz = -r; dz <= r; ++dz) {
            auto it = grid_.find(key(cx + dx, cz + dz));
            if (it == grid_.end()) continue;
            for (const Segment& seg : it->second) {
                if (seg.road == skipRoad) continue;
                const Road& road = roads_[seg.road];
                const auto& s = road.line->samples();
                const int n = road.line->sampleCount();
                const RoadSample& A = s[seg.index];
                const RoadSample& B = s[(seg.index + 1) % n];
                Vec2 a(A.pos.x, A.pos.z), b(B.pos.x, B.pos.z);
                Vec2 ab = b - a;
                float len2 = glm::dot(ab, ab);
                float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                float d = glm::length(p - (a + ab * t));
                float c = d - road.halfWidth;
                // Clearance decides, not distance: 10 m from a road of half width 8 (2) beats 7 m
                // from one of half width 3 (4).
                if (c < best.clearance) {
                    best.road = seg.road;
                    best.distance = d;
                    best.clearance = c;
                    best.s = A.s + t * road.line->step();
                    best.height = A.pos.y + (B.pos.y - A.pos.y) * t;
                }
            }
        }
    }
    // The square block of cells extends further than `reach`, so a winner beyond it is turned into
    // a miss.
    if (best.distance > reach) best = Hit{};
    return best;
}

} // namespace nc::maps
