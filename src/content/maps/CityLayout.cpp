#include "content/maps/CityLayout.h"

#include <algorithm>
#include <cmath>

namespace nc::maps {

namespace {

constexpr float SAMPLE_STEP = 2.0f;
constexpr float TRIGGER_DEPTH = 8.0f;
constexpr float TRIGGER_CLEARANCE = 2.0f;

Vec3 flat(const Vec3& v) {
    return math::normalizeSafe(Vec3(v.x, 0, v.z));
}

// Is s inside the stretch of the main lap that a sub road bypasses (with a margin)?
bool inBypass(const CityLayout& L, float s, float margin) {
    for (const SubRoad& sub : L.subs) {
        float len = L.main.forwardDistance(sub.forkS - margin, sub.joinS + margin);
        if (L.main.forwardDistance(sub.forkS - margin, s) <= len) return true;
    }
    return false;
}

float wrapDistance(const Centreline& c, float a, float b) {
    float d = c.forwardDistance(a, b);
    return std::min(d, c.length() - d);
}

// The first s along the sub road (searching from `from` in direction `dir`)
// where a trigger box across it is clear of the main road.
bool findTriggerS(const CityLayout& L, const SubRoad& sub, int subRoad, float from, float dir, float& out) {
    const float len = sub.line.length();
    for (float s = from; s >= 0 && s <= len; s += dir * 1.0f) {
        RoadSample rs = sub.line.at(s);
        bool clear = true;
        for (float a : {-1.0f, 1.0f})
            for (float b : {-1.0f, 1.0f}) {
                Vec3 p = rs.pos + rs.right * (a * (sub.halfWidth + 0.5f)) +
                         flat(rs.forward) * (b * TRIGGER_DEPTH * 0.5f);
                if (L.roads.nearest(Vec2(p.x, p.z), 80, subRoad).clearance < TRIGGER_CLEARANCE) clear = false;
            }
        if (clear) {
            out = s;
            return true;
        }
    }
    return false;
}

int firstWaypointAtOrAfter(const CityLayout& L, float s) {
    for (size_t i = 0; i < L.waypointS.size(); ++i)
        if (L.waypointS[i] >= s - 1e-3f) return static_cast<int>(i);
    return 0;
}

void layoutSubRoads(CityLayout& L) {
    for (size_t k = 0; k < L.subs.size(); ++k) {
        SubRoad& sub = L.subs[k];
        const int road = static_cast<int>(k) + 1;
        const float len = sub.line.length();
        float entryS = 0, exitS = 0;
        if (!findTriggerS(L, sub, road, 0, 1, entryS) || !findTriggerS(L, sub, road, len, -1, exitS) ||
            exitS - entryS < 60) {
            L.error = "sub path " + std::to_string(road) + " never clears the main road for its triggers";
            return;
        }
        // Waypoint 0 at the fork, waypoint 1 past the entry trigger (the player
        // heads for it once through), the last one at the join.
        sub.waypoints.clear();
        auto wp = [&](float s) { return sub.line.at(s).pos + Vec3(0, MARKER_HEIGHT, 0); };
        sub.waypoints.push_back(wp(0));
        float first = entryS + TRIGGER_DEPTH * 0.5f + 16.0f;
        int between = std::max(1, static_cast<int>(std::lround((len - first) / WAYPOINT_SPACING)));
        for (int i = 0; i < between; ++i)
            sub.waypoints.push_back(wp(first + (len - first) * i / between));
        sub.waypoints.push_back(wp(len));

        int fork = firstWaypointAtOrAfter(L, sub.forkS);
        int join = firstWaypointAtOrAfter(L, sub.joinS);
        if (fork >= join) {
            L.error = "sub path " + std::to_string(road) + " must not span the start line";
            return;
        }
        for (bool entry : {true, false}) {
            RoadSample rs = sub.line.at(entry ? entryS : exitS);
            PathSwitchSpot sw;
            sw.at.pos = rs.pos;
            sw.at.forward = flat(rs.forward);
            sw.width = sub.halfWidth * 2 + 1;
            sw.subPathID = road;
            sw.entry = entry;
            // Entry: in < out, its direction points back up the sub path; exit:
            // in == out, its direction points forward out of it.
            sw.inWaypointID = entry ? fork : join;
            sw.outWaypointID = join;
            L.switches.push_back(sw);
        }
    }
}

void layoutCheckpoints(CityLayout& L) {
    const MapDefinition& def = *L.def;
    const float len = L.main.length();
    std::vector<float> avoid = {0.0f};
    for (const Landmark& lm : def.landmarks)
        if (lm.kind == LandmarkKind::TraditionalGate) avoid.push_back(L.main.project(lm.pos));
    const int count = std::max(1, def.checkpointCount);
    for (int k = 0; k < count; ++k) {
        float s = (k + 0.5f) / count * len;
        for (int tries = 0; tries < 200; ++tries) {
            bool bad = inBypass(L, s, 40);
            for (float a : avoid)
                if (wrapDistance(L.main, s, a) < 40) bad = true;
            for (const CheckpointSpot& c : L.checkpoints)
                if (wrapDistance(L.main, s, c.s) < 120) bad = true;
            if (!bad) break;
            s = std::fmod(s + 10.0f, len);
        }
        RoadSample rs = L.main.at(s);
        L.checkpoints.push_back({s, {rs.pos, flat(rs.forward)}});
    }
    std::sort(L.checkpoints.begin(), L.checkpoints.end(),
              [](const CheckpointSpot& a, const CheckpointSpot& b) { return a.s < b.s; });
}

// Lateral place of a pickup group: the inside of the coming corner, else a
// lane that changes from group to group.
float racingLineOffset(const Centreline& line, float s, float halfWidth, int group) {
    float k = 0;
    for (float d = 0; d <= 80; d += 8)
        k += line.at(s + d).curvature;
    k /= 11;
    if (std::fabs(k) > 1.0f / 500) return (k > 0 ? 1.0f : -1.0f) * halfWidth * 0.45f;
    const float lanes[3] = {-0.35f, 0.0f, 0.35f};
    return lanes[group % 3] * halfWidth;
}

enum class PickupGroup { DollarRow, Dollar, BlueNitro, RedNitro };

// A lap's rhythm: mostly blue bottles and single coins, a red bottle now and
// then, and one row of coins to chase.
PickupGroup groupKind(int g) {
    static const PickupGroup cycle[7] = {PickupGroup::Dollar,    PickupGroup::BlueNitro, PickupGroup::Dollar,
                                         PickupGroup::BlueNitro, PickupGroup::RedNitro,  PickupGroup::Dollar,
                                         PickupGroup::BlueNitro};
    return g % 14 == 0 ? PickupGroup::DollarRow : cycle[g % 7];
}

void addPickupGroup(CityLayout& L, const Centreline& line, float s, float lateral, PickupGroup kind) {
    auto put = [&](const char* name, float ds) {
        RoadSample rs = line.at(s + ds);
        L.pickups.push_back({name, rs.pos + rs.right * lateral + Vec3(0, 1.0f, 0)});
    };
    switch (kind) {
    case PickupGroup::BlueNitro:
        put("BlueNitro", 0);
        break;
    case PickupGroup::RedNitro:
        put("RedNitro", 0);
        break;
    case PickupGroup::Dollar:
        put("Dollar", 0);
        break;
    case PickupGroup::DollarRow:
        for (int i = 0; i < 3; ++i)
            put("Dollar", i * 6.0f);
        break;
    }
}

void layoutPickups(CityLayout& L) {
    const MapDefinition& def = *L.def;
    const float len = L.main.length();
    const int groups = std::max(1, def.pickupGroups);
    for (int g = 0; g < groups; ++g) {
        float s = 90.0f + g * (len - 180.0f) / groups;
        for (int tries = 0; tries < 20; ++tries) {
            bool bad = false;
            for (const CheckpointSpot& c : L.checkpoints)
                if (wrapDistance(L.main, s, c.s) < 25) bad = true;
            for (const SubRoad& sub : L.subs)
                if (wrapDistance(L.main, s, sub.forkS) < 50 || wrapDistance(L.main, s, sub.joinS) < 50)
                    bad = true;
            if (!bad) break;
            s += 12.0f;
        }
        addPickupGroup(L, L.main, s, racingLineOffset(L.main, s, L.halfWidth, g), groupKind(g));
    }
    // The shortcut pays: dollars and a red bottle half way along it.
    for (const SubRoad& sub : L.subs) {
        float mid = sub.line.length() * 0.5f;
        addPickupGroup(L, sub.line, mid - 20, 0, PickupGroup::DollarRow);
        addPickupGroup(L, sub.line, mid + 15, 0, PickupGroup::RedNitro);
    }
}

} // namespace

std::unique_ptr<CityLayout> buildLayout(const MapDefinition& def) {
    auto out = std::make_unique<CityLayout>();
    CityLayout& L = *out;
    L.def = &def;
    L.halfWidth = def.roadWidth * 0.5f;
    std::string err;
    if (!Centreline::closedFromPolygon(def.centre, def.startOffset, SAMPLE_STEP, L.main, err)) {
        L.error = err;
        return out;
    }
    const float len = L.main.length();

    L.subs.reserve(def.subPaths.size());
    for (const SubPathDefinition& sp : def.subPaths) {
        SubRoad sub;
        float forkAt = L.main.project(sp.fork);
        float joinAt = L.main.project(sp.join);
        sub.forkS = forkAt;
        sub.joinS = joinAt;
        sub.halfWidth = sp.roadWidth * 0.5f;
        if (!Centreline::openFromPolyline(L.main.at(forkAt).pos, sp.points, L.main.at(joinAt).pos,
                                          SAMPLE_STEP, sub.line, err)) {
            L.error = err;
            return out;
        }
        L.subs.push_back(std::move(sub));
    }
    L.roads.add(L.main, L.halfWidth);
    for (const SubRoad& sub : L.subs)
        L.roads.add(sub.line, sub.halfWidth);

    // Main path: waypoint 0 on the start line, then every ~30 m round the lap.
    const int n = std::max(3, static_cast<int>(std::lround(len / WAYPOINT_SPACING)));
    for (int k = 0; k < n; ++k) {
        float s = len * k / n;
        L.waypointS.push_back(s);
        L.waypoints.push_back(L.main.at(s).pos + Vec3(0, MARKER_HEIGHT, 0));
    }
    // A car anywhere across the road passes within this of every waypoint.
    L.waypointRadius = def.roadWidth;

    RoadSample start = L.main.at(0);
    L.startLine = {start.pos, flat(start.forward)};
    // The grid faces from waypoint 0 toward waypoint 1.
    Vec3 gridForward = flat(L.waypoints[1] - L.waypoints[0]);
    for (int k = 0; k < GRID_SLOTS; ++k) {
        float back = GRID_FRONT_GAP + (GRID_SLOTS - 1 - k) * GRID_ROW_GAP;
        RoadSample rs = L.main.at(-back);
        float side = (k % 2 == 0 ? 1.0f : -1.0f) * L.halfWidth * 0.4f;
        L.spawns.push_back({rs.pos + rs.right * side + Vec3(0, MARKER_HEIGHT, 0), gridForward});
    }

    // Opponents drive 0 -> 1 -> 2 -> 0; a third of a lap apart, the way on is
    // always the short way round.
    for (float f : {0.30f, 0.63f, 0.96f})
        L.destinations.push_back(L.main.at(f * len).pos + Vec3(0, MARKER_HEIGHT, 0));

    layoutSubRoads(L);
    if (!L.error.empty()) return out;
    layoutCheckpoints(L);
    layoutPickups(L);

    // Countdown flight: down the street over the grid and back, high enough
    // to clear the gantry, never wider than the road.
    const float pts[5][3] = {{50, -4, 16}, {-25, 5, 12}, {-78, -3, 4.5f}, {-55, 6, 7}, {-10, -2, 13}};
    for (const auto& p : pts) {
        RoadSample rs = L.main.at(p[0]);
        L.cameraPath.push_back(rs.pos + rs.right * p[1] + Vec3(0, p[2], 0));
    }

    // The playing area: every road with its barriers and verges, and the markers.
    Vec3 hi(0.0f);
    auto grow = [&](const Vec3& p, float margin) {
        hi.x = std::max(hi.x, p.x + margin);
        hi.z = std::max(hi.z, p.z + margin);
    };
    for (const RoadSample& rs : L.main.samples())
        grow(rs.pos, L.halfWidth + 30);
    for (const SubRoad& sub : L.subs)
        for (const RoadSample& rs : sub.line.samples())
            grow(rs.pos, sub.halfWidth + 30);
    for (const Vec3& p : L.cameraPath)
        grow(p, 10);
    L.worldEnd = Vec3(std::ceil(hi.x), 0, std::ceil(hi.z));
    L.ok = true;
    return out;
}

} // namespace nc::maps
