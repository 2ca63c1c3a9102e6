/*
 * Holds a built city to the rules a race needs and reports each breach as a line of text.
 * checkCity wraps the scene and its layout in a Checker, whose methods append to one shared list
 * of faults; an empty list means the map passed. The main path is checked first, because later
 * checks use it without testing it again. Scene objects are compared with the layout by projecting
 * their positions onto the centre line or measuring them against the road index. runContentCheck
 * builds and checks one map at a time and turns the number of failed maps into an exit code.
 */
#include "content/maps/ContentCheck.h"

#include "content/maps/CityBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "race/CareerLevels.h"
#include "race/GameData.h"
#include "track/Map.h"
#include "track/Path.h"
#include "track/PathChangingController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <unordered_map>

namespace nc::maps {

namespace {

// The arguments arrive as doubles, so the format must use floating conversions even for counts and
// indices: %.0f, not %d. Arguments the format does not use are ignored, and snprintf cuts the text
// at 255 characters.
std::string fmt(const char* f, double a = 0, double b = 0, double c = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, f, a, b, c);
    return buf;
}

std::string where(const Vec3& p) {
    return fmt("(%.0f, %.0f, %.0f)", p.x, p.y, p.z);
}

// Drops the slope before normalising, so the dot product of two results compares headings only and
// a hill does not count as a wrong direction.
Vec3 flat(const Vec3& v) {
    return math::normalizeSafe(Vec3(v.x, 0, v.z));
}

struct Checker {
    // Both references must outlive the Checker. checkCity keeps it on the stack, within the
    // lifetime of the city it was given.
    const CityScene& city;
    const CityLayout& L;
    std::vector<std::string> faults;

    void fail(const std::string& what) { faults.push_back(what); }

    // Height plays no part: the world is the rectangle from (0, 0) to worldEnd in x and z, edges
    // included.
    bool inside(const Vec3& p) const {
        return p.x >= 0 && p.z >= 0 && p.x <= L.worldEnd.x && p.z <= L.worldEnd.z;
    }
    void checkInside(const Vec3& p, const std::string& what) {
        if (!inside(p))
            fail(what + " at " + where(p) + " lies outside the world rectangle up to " + where(L.worldEnd));
    }
    // Position along the lap and signed clearance from the main road's edge.
    float lapS(const Vec3& p) const { return L.main.project(Vec2(p.x, p.z)); }
    // Negative on the road and positive beyond its edge: on the centre of a road with a half width
    // of 9 m it is about -9. The index holds the sub roads too, so a point on one of them also
    // counts as on a road.
    float clearance(const Vec3& p) const { return L.roads.nearest(Vec2(p.x, p.z), 80).clearance; }

    // Besides its own limits, this establishes what the other checks rely on: a map, a non-null
    // path 0 and at least three waypoints on it.
    void mainPath() {
        Map* map = city.map;
        if (!map || map->pathList.empty() || !map->pathList[0]) {
            fail("the map has no main path");
            return;
        }
        const Path& p = *map->pathList[0];
        const int n = p.count();
        if (n < 3) {
            fail(fmt("the main path has %.0f waypoints", n));
            return;
        }
        for (int i = 0; i < n; ++i) {
            // The window is WAYPOINT_SPACING, 30 m, with 10 m to spare either way, as the spacing
            // may stretch or shrink to fit the lap.
            float d = math::distance(p.position(i), p.position(p.getNextWaypoint(i)));
            if (d < 20 || d > 40)
                fail(fmt("main path waypoints %.0f and %.0f are %.1f m apart (20 to 40 expected)", i,
                         p.getNextWaypoint(i), d));
            // A car anywhere across the road passes within the reach radius.
            if (p.effectiveRadius(i) < L.halfWidth + 1)
                fail(fmt("waypoint %.0f reach radius %.1f m is narrower than the road", i,
                         p.effectiveRadius(i)));
            // On the centre line the clearance equals minus the half width, so this allows half a
            // metre of drift: with a half width of 9 m anything above -8.5 is a fault.
            if (clearance(p.position(i)) > -L.halfWidth + 0.5f)
                fail(fmt("waypoint %.0f is off the road centre", i));
            checkInside(p.position(i), fmt("waypoint %.0f", i));
        }
        float len = p.getPathLength();
        if (len < 2500 || len > 4000) fail(fmt("lap length %.0f m is outside 2500 to 4000 m", len));
        // Only the horizontal distance counts, because the waypoint may sit at another height than
        // the start line marker.
        Vec3 off = p.position(0) - L.startLine.pos;
        if (glm::length(Vec2(off.x, off.z)) > 1.0f) fail("main path waypoint 0 is not on the start line");
    }

    // Spawn points are expected in order from the back of the grid to the front, so the distance
    // to the line must shrink from each one to the next.
    void grid() {
        Map* map = city.map;
        if (!map) return;
        const auto& sp = map->spawnPointsList;
        if (sp.size() < 6) fail(fmt("%.0f spawn points, at least 6 needed", sp.size()));
        const Path& p = *map->pathList[0];
        Vec3 toFirst = flat(p.position(1) - p.position(0));
        // Larger than any real distance, so the first spawn point passes the order test without a
        // special case.
        float previousBack = 1e9f;
        for (size_t i = 0; i < sp.size(); ++i) {
            if (!sp[i]) {
                fail(fmt("spawn point %.0f is missing", i));
                continue;
            }
            Vec3 pos = sp[i]->position();
            // The grid stands just before the line, so its lap positions are close to the full
            // length: on a 3000 m lap, position 2986 gives 14 m. A car placed 10 m past the line
            // would give 2990 and fail the range test below.
            float back = L.main.length() - lapS(pos);
            if (back < 4 || back > 80)
                fail(fmt("spawn point %.0f is %.0f m before the line (4 to 80 expected)", i, back));
            // Each slot must be at least 1 m nearer the line than the last: after one at 14 m, a
            // slot at 13.5 m is a fault.
            if (back > previousBack - 1)
                fail(fmt("spawn point %.0f is not ahead of spawn point %.0f", i, i - 1));
            previousBack = back;
            // A dot product of 0.99 allows about 8 degrees between the car's heading and the first
            // leg of the path.
            if (glm::dot(flat(sp[i]->forward()), toFirst) < 0.99f)
                fail(fmt("spawn point %.0f does not face waypoint 1", i));
            // The centre of the car has to lie at least 2 m inside the road's edge, which leaves
            // room for its half width.
            if (clearance(pos) > -2.0f) fail(fmt("spawn point %.0f is not on the road", i));
            checkInside(pos, fmt("spawn point %.0f", i));
        }
        // Compares each pair once, in any order of slots, so two cars side by side in different
        // rows are caught as well as neighbours in the list.
        for (size_t i = 0; i < sp.size(); ++i)
            for (size_t j = i + 1; j < sp.size(); ++j)
                if (sp[i] && sp[j] && math::distance(sp[i]->position(), sp[j]->position()) < 4.5f)
                    fail(fmt("spawn points %.0f and %.0f are too close for two cars", i, j));
    }

    // Checks the first three destinations as a closed cycle, 0 to 1 to 2 and back to 0, first by
    // lap position and then on the navigation mesh.
    void destinations() {
        Map* map = city.map;
        if (!map) return;
        const auto& d = map->destinationList;
        if (d.size() < 3) {
            fail(fmt("%.0f destination points, at least 3 needed", d.size()));
            return;
        }
        const float len = L.main.length();
        float total = 0;
        for (int i = 0; i < 3; ++i) {
            Vec3 a = d[i]->position(), b = d[(i + 1) % 3]->position();
            // Measured in the driving direction round the loop, so a destination slightly behind
            // comes out as nearly a whole lap ahead.
            float ahead = L.main.forwardDistance(lapS(a), lapS(b));
            total += ahead;
            if (ahead > len * 0.5f)
                fail(fmt("destination %.0f is not a short drive on from destination %.0f", (i + 1) % 3, i));
            if (clearance(a) > -1.0f) fail(fmt("destination %.0f is not on the road", i));
            checkInside(a, fmt("destination %.0f", i));
        }
        // Three forward gaps in driving order add up to exactly one lap. On a 3000 m lap,
        // positions 500, 1500 and 2500 give 1000 three times; visited in reverse they give 2000
        // three times, two laps in all.
        if (std::fabs(total - len) > 1.0f) fail("the destinations are not in driving order round the lap");

        // Looks up the navigation mesh that is current now, so the city under test must be the one
        // built last.
        Navigation* nav = Navigation::find();
        if (!nav || !nav->hasNavMesh()) {
            fail("no navigation mesh: " + city.stats.navMeshMessage);
            return;
        }
        // Each spawn point is tried against all three destinations, since an opponent may start
        // from any slot.
        for (size_t s = 0; s < map->spawnPointsList.size(); ++s)
            for (int i = 0; i < 3; ++i)
                if (!nav->isReachable(map->spawnPointsList[s]->position(), d[i]->position()))
                    fail(
                        fmt("destination %.0f cannot be reached on the navigation mesh from spawn point %.0f",
                            i, s));
        // The opponents' cycle goes forward round the lap, never back.
        for (int i = 0; i < 3; ++i) {
            Vec3 a = d[i]->position(), b = d[(i + 1) % 3]->position();
            NavPath path = nav->findPath(a, b);
            float ahead = L.main.forwardDistance(lapS(a), lapS(b));
            // The mesh path may be 5 percent and 10 m longer than the lap's own way: for 1000 m
            // ahead the limit is 1060 m. A longer one means the shortest route does not follow the
            // lap forward. Only complete paths are judged here, as reachability from the grid was
            // tested above.
            if (path.status == NavPathStatus::Complete && path.length() > ahead * 1.05f + 10)
                fail(fmt("the way from destination %.0f to %.0f on the mesh is %.0f m, longer than the lap's "
                         "way on",
                         i, (i + 1) % 3, path.length()));
        }
    }

    // Checks each checkpoint's trigger and place, then uses their lap positions to judge whether
    // the timed races can be won.
    void checkpoints() {
        Map* map = city.map;
        if (!map) return;
        const auto& cps = map->checkPointList;
        if (cps.empty()) {
            fail("no checkpoints");
            return;
        }
        std::vector<float> s;
        for (size_t i = 0; i < cps.size(); ++i) {
            GameObject* o = cps[i];
            Vec3 p = o->transform().position();
            if (o->layer() != CHECKPOINT_LAYER) fail(fmt("checkpoint %.0f is not on layer 15", i));
            auto* box = o->getComponent<BoxCollider>();
            // The two tests are chained so that the width is read only when there is a box to read
            // it from.
            if (!box || !box->isTrigger())
                fail(fmt("checkpoint %.0f has no trigger box", i));
            else if (box->size().x < L.halfWidth * 2)
                fail(fmt("checkpoint %.0f does not span the road", i));
            // The checkpoint's centre must lie within about 1 m of the road's centre; together
            // with the width test this keeps the trigger across the whole road.
            if (clearance(p) > -L.halfWidth + 1) fail(fmt("checkpoint %.0f is not across the road", i));
            checkInside(p, fmt("checkpoint %.0f", i));
            s.push_back(lapS(p));
        }
        // The race arithmetic below takes the n-th checkpoint met from the start line, so the
        // positions must be ascending whatever the order of the list.
        std::sort(s.begin(), s.end());
        // Every checkpoint race of this map can be won at the reference speed:
        // from the back of the grid to the n-th checkpoint, laps re-arming them.
        const float len = L.main.length();
        // Spawn point 0 is the back of the grid, the longest run-up to the line and so the hardest
        // case for the clock.
        const float gridBack = len - lapS(map->spawnPointsList[0]->position());
        auto judge = [&](int need, float duration, const std::string& what) {
            if (need <= 0) return;
            int c = static_cast<int>(s.size());
            // Whole laps are added once the list is used up. With 3 checkpoints and need 4, the
            // index is 3 % 3 = 0 and the laps are 3 / 3 = 1, so the distance is the run-up, one
            // lap and the first checkpoint again. The list is not empty here, so the division is
            // valid.
            float dist = gridBack + s[(need - 1) % c] + len * ((need - 1) / c);
            float t = dist / CHECKPOINT_REFERENCE_SPEED;
            if (t > duration)
                fail(what +
                     fmt(": %.0f checkpoints take %.0f s at 45 m/s, more than %.0f s", need, t, duration));
        };
        // Only the checkpoint levels played on this map are judged; career rows for other modes or
        // maps are passed over.
        for (int level = 0; level < CareerLevels::COUNT; ++level) {
            const CareerLevel& row = CareerLevels::level(level);
            if (row.mode != GameData::CHECK_POINT || GameData::getMapID(row.map) != city.mapId) continue;
            judge(row.checkpoints, row.duration, fmt("career level %.0f", level));
        }
        // At 45 m/s, 120 s covers 5400 m, so the fourth checkpoint has to come within that
        // distance of the last grid slot.
        judge(4, 120, "a quick checkpoint race");
    }

    // The names are matched exactly, so a renamed pickup is reported even when its collider and
    // place are right.
    void pickups() {
        if (city.pickups.empty()) fail("no pickups");
        for (GameObject* o : city.pickups) {
            const std::string& n = o->name();
            Vec3 p = o->transform().position();
            if (n != "BlueNitro" && n != "RedNitro" && n != "Dollar") fail("pickup named \"" + n + "\"");
            if (o->layer() != PICKUP_LAYER) fail("pickup " + n + " at " + where(p) + " is not on layer 12");
            auto* sphere = o->getComponent<SphereCollider>();
            if (!sphere || !sphere->isTrigger()) fail("pickup " + n + " at " + where(p) + " has no trigger");
            RoadIndex::Hit hit = L.roads.nearest(Vec2(p.x, p.z), 80);
            if (hit.clearance > -1.0f) fail("pickup " + n + " at " + where(p) + " is not on the road");
            // Measured from the surface of the nearest road, not from zero, so pickups on slopes
            // are held to the same 0.7 to 1.5 m band.
            float lift = p.y - hit.height;
            if (lift < 0.7f || lift > 1.5f)
                fail("pickup " + n + " at " + where(p) + fmt(" floats %.1f m above the road", lift));
            checkInside(p, "pickup " + n);
        }
    }

    void switches() {
        Map* map = city.map;
        if (!map) return;
        // A map needs both sub roads and switches or neither; only the presence of each is
        // compared here, not the numbers.
        if (L.subs.empty() != city.pathSwitches.empty()) fail("sub paths and path switches do not match");
        for (PathChangingController* pc : city.pathSwitches) {
            const std::string name = pc->gameObject()->name();
            const int paths = static_cast<int>(map->pathList.size());
            // Path 0 is the main path, so a sub path number starts at 1 and must stay below the
            // size of the list. The loop goes on to the next switch, since the lookups below would
            // run out of range.
            if (pc->subPathID < 1 || pc->subPathID >= paths) {
                fail(name + ": sub path " + std::to_string(pc->subPathID) + " does not exist");
                continue;
            }
            const Path& main = *map->pathList[0];
            const Path& sub = *map->pathList[pc->subPathID];
            if (!main.isValidWaypointIndex(pc->inWaypointID) ||
                !main.isValidWaypointIndex(pc->outWaypointID)) {
                fail(name + ": waypoint numbers out of range");
                continue;
            }
            // The direction tests below read the first two and the last two waypoints of the sub
            // path.
            if (sub.count() < 3) {
                fail(name + ": the sub path has fewer than 3 waypoints");
                continue;
            }
            auto* box = pc->gameObject()->getComponent<BoxCollider>();
            if (!box || !box->isTrigger()) fail(name + ": no trigger box");
            // The way a car drives through it: along the sub road there.
            Vec3 pos = pc->transform().position();
            Vec3 fwd = flat(pc->transform().forward());
            if (pc->subPathID - 1 < static_cast<int>(L.subs.size())) {
                // Sub path n runs on sub road n - 1, as the main path takes number 0. The road's
                // own direction at the trigger replaces the object's forward, which is used only
                // when no such road exists.
                const Centreline& line = L.subs[pc->subPathID - 1].line;
                fwd = flat(line.at(line.project(Vec2(pos.x, pos.z))).forward);
            }
            checkInside(pos, name);
            // The trigger lies across the sub road only: a car on the main road never touches it.
            if (box) {
                // Tests the four corners of the box in world space, so that the trigger's turn is
                // taken into account.
                Vec3 half = box->size() * 0.5f;
                for (float a : {-1.0f, 1.0f})
                    for (float b : {-1.0f, 1.0f}) {
                        Vec3 corner =
                            pc->transform().transformPoint(box->center() + Vec3(a * half.x, 0, b * half.z));
                        // The last argument leaves the trigger's own road out of the search, since
                        // the box is meant to lie across it. Each corner must be at least half a
                        // metre clear of the nearest other road.
                        if (L.roads.nearest(Vec2(corner.x, corner.z), 80, pc->subPathID).clearance < 0.5f)
                            fail(name + ": the trigger reaches onto the main road");
                    }
            }
            // The order of the two numbers tells the kinds apart: a lower in than out makes an
            // entry, anything else an exit.
            const bool entry = pc->inWaypointID < pc->outWaypointID;
            // At the entry this points backward along the sub path, at the exit forward. A car
            // driving the sub path in its own direction therefore gives a negative dot product at
            // the entry and a positive one at the exit, which is what the comparison with entry
            // expects.
            Vec3 dir = entry ? sub.position(0) - sub.position(1)
                             : sub.position(sub.count() - 1) - sub.position(sub.count() - 2);
            // Driving along the sub path: true at the entry (onto the sub path), false at the exit (back to
            // main).
            bool sameDirection = glm::dot(fwd, dir) < 0;
            if (entry != sameDirection) fail(name + ": a car driving through it would switch the wrong way");
            // Projects the waypoint onto the driving direction, so the 4 m are measured along the
            // road and not sideways.
            if (entry) {
                // Waypoint 1 lies beyond the trigger, where the player heads once on the sub path.
                if (glm::dot(sub.position(1) - pos, fwd) < 4)
                    fail(name + ": sub path waypoint 1 is not beyond the trigger");
            } else {
                float rejoin =
                    math::distance(sub.position(sub.count() - 1), main.position(pc->outWaypointID));
                if (rejoin > 40)
                    fail(name + fmt(": the sub path ends %.0f m from main waypoint %.0f", rejoin,
                                    pc->outWaypointID));
                // A negative projection means a car leaving the trigger would have to turn round
                // to reach that waypoint.
                if (glm::dot(main.position(pc->inWaypointID) - pos, fwd) < 0)
                    fail(name + ": the main waypoint it returns to lies behind it");
            }
        }
    }

    void worldAndMinimap() {
        // Samples both edges 1 m beyond the road, so the barriers beside it have to fit into the
        // world rectangle too.
        for (const RoadSample& rs : L.main.samples())
            for (float side : {-1.0f, 1.0f})
                checkInside(rs.pos + rs.right * (side * (L.halfWidth + 1)), "the main road edge");
        for (const SubRoad& sub : L.subs)
            for (const RoadSample& rs : sub.line.samples())
                for (float side : {-1.0f, 1.0f})
                    checkInside(rs.pos + rs.right * (side * (sub.halfWidth + 1)), "a sub road edge");
        for (const Vec3& p : L.cameraPath)
            checkInside(p, "the camera path");
        if (!city.map || !city.map->worldEnd) fail("no worldEnd marker");
        const MinimapImage* m = city.minimap.get();
        // Four bytes per pixel. The size has to match exactly, because the look-up further down
        // indexes into this buffer.
        if (!m || m->width <= 0 || m->height <= 0 ||
            m->pixels.size() != static_cast<size_t>(m->width) * m->height * 4) {
            fail("no minimap picture");
            return;
        }
        float aspect = L.worldEnd.x / L.worldEnd.z;
        // Allows 2 percent plus about one pixel row, as whole pixel sizes cannot match every
        // ratio.
        if (std::fabs(m->width / static_cast<float>(m->height) - aspect) > 0.02f * aspect + 1.0f / m->height)
            fail("the minimap does not have the world rectangle's shape");
        // The start line's pixel is road-coloured (light and opaque).
        Vec2 px = m->toPixel(L.startLine.pos.x, L.startLine.pos.z);
        // Clamped so that a start line on the rectangle's edge, or rounding, cannot index outside
        // the picture.
        const uint8_t* c = m->at(std::clamp(static_cast<int>(px.x), 0, m->width - 1),
                                 std::clamp(static_cast<int>(px.y), 0, m->height - 1));
        if (c[3] < 200) fail("the minimap does not show the road at the start line");
    }

    // Non-neighbouring stretches of the lap keep apart, so that the roads and
    // the navigation mesh never merge.
    void separation() {
        const auto& s = L.main.samples();
        const int n = L.main.sampleCount();
        // Distance between centre lines: two half widths and 3 m between the edges. A half width
        // of 9 m gives 21 m.
        const float minGap = L.halfWidth * 2 + 3;
        // Samples close together along the lap are naturally close in space, so pairs within 2.2
        // times the gap are left out. With 21 m and a step of 2 m that is 46.2 / 2, cut to 23,
        // plus 1: 24 samples.
        const int skip = static_cast<int>((L.halfWidth * 2 + 3) * 2.2f / L.main.step()) + 1;
        for (int i = 0; i < n; i += 3)
            for (int j = i + skip; j < n; j += 3) {
                // The lap is closed, so samples near its end and its beginning are neighbours as
                // well and need the same exemption.
                if (n - (j - i) < skip) continue;
                float d = glm::length(Vec2(s[i].pos.x - s[j].pos.x, s[i].pos.z - s[j].pos.z));
                if (d < minGap) {
                    // Stops at the first pair, because one crossing would otherwise be reported
                    // for many samples around it.
                    fail("the lap passes within " + fmt("%.0f m of itself at ", d) + where(s[i].pos));
                    return;
                }
            }
    }

    // Both edges of every road are walled: every point just outside an edge
    // lies in a barrier box unless it is on another road.
    void barriers() {
        std::vector<std::pair<const Transform*, Vec3>> boxes;
        if (!city.root) return;
        GameObject* barrierRoot = nullptr;
        if (Transform* t = city.root->transform().find("Barriers")) barrierRoot = t->gameObject();
        if (!barrierRoot) {
            fail("no barriers");
            return;
        }
        // Gathers the barrier boxes with their half sizes; children without a box collider are
        // passed over.
        for (Transform* t : barrierRoot->transform().children()) {
            auto* b = t->gameObject()->getComponent<BoxCollider>();
            if (!b) continue;
            if (t->gameObject()->layer() != BARRIER_LAYER) {
                fail("a barrier is not on layer 8");
                return;
            }
            if (b->size().x < 0.9f) fail("a barrier is thinner than 0.9 m");
            boxes.push_back({t, b->size() * 0.5f});
        }
        // A coarse grid of the boxes for the containment queries.
        std::unordered_map<long long, std::vector<int>> grid;
        // Packs two cell numbers into one key. The z part goes through unsigned so that a negative
        // cell does not spread its sign bits over the x half.
        auto key = [](int x, int z) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(z); };
        for (size_t i = 0; i < boxes.size(); ++i) {
            // Each box is filed once, under the 20 m cell of its centre. The query searches the 3
            // by 3 cells round a point, so it relies on barriers reaching no more than 20 m from
            // their centres.
            Vec3 c = boxes[i].first->position();
            grid[key(static_cast<int>(std::floor(c.x / 20)), static_cast<int>(std::floor(c.z / 20)))]
                .push_back(static_cast<int>(i));
        }
        auto inBarrier = [&](const Vec3& p) {
            int cx = static_cast<int>(std::floor(p.x / 20)), cz = static_cast<int>(std::floor(p.z / 20));
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = grid.find(key(cx + dx, cz + dz));
                    if (it == grid.end()) continue;
                    for (int i : it->second) {
                        // Moves the point into the barrier's local frame, where a turned box
                        // becomes a plain comparison per axis.
                        Vec3 q = boxes[i].first->inverseTransformPoint(p);
                        // A margin of 5 cm closes hairline seams between boxes that meet end to
                        // end.
                        Vec3 h = boxes[i].second + Vec3(0.05f);
                        if (std::fabs(q.x) <= h.x && std::fabs(q.y) <= h.y && std::fabs(q.z) <= h.z)
                            return true;
                    }
                }
            return false;
        };
        // No barrier stands in a road's way, the way into a sub road included.
        for (int road = 0; road < L.roads.roadCount(); ++road) {
            const Centreline& line = L.roads.line(road);
            const float hw = L.roads.halfWidth(road);
            bool reported = false;
            for (const RoadSample& rs : line.samples())
                for (float f : {-0.6f, 0.0f, 0.6f}) {
                    // Tests the centre and 60 percent of the way to each edge, 0.6 m up, leaving
                    // the outer part of the road to the walls.
                    Vec3 p = rs.pos + rs.right * (f * hw) + Vec3(0, 0.6f, 0);
                    // One report per road is enough, as a misplaced wall would be hit by many
                    // samples in a row.
                    if (!reported && inBarrier(p)) {
                        fail("a barrier stands on the road at " + where(p));
                        reported = true;
                    }
                }
        }
        int gaps = 0;
        for (int road = 0; road < L.roads.roadCount(); ++road) {
            const Centreline& line = L.roads.line(road);
            const float hw = L.roads.halfWidth(road);
            for (const RoadSample& rs : line.samples())
                for (float side : {-1.0f, 1.0f}) {
                    // Half a metre outside the edge and half a metre up, where the wall is
                    // expected to stand.
                    Vec3 p = rs.pos + rs.right * (side * (hw + 0.5f)) + Vec3(0, 0.5f, 0);
                    // The road itself is left out of the search. If another road is less than 1.5
                    // m away, the wall has to be open here for cars to pass between the two.
                    if (L.roads.nearest(Vec2(p.x, p.z), 60, road).clearance < 1.5f) continue; // a junction
                    // The counter rises only when no box holds the point, and only the first three
                    // gaps are reported.
                    if (!inBarrier(p) && gaps++ < 3) fail("a gap in the barrier at " + where(p));
                }
        }
    }
};

} // namespace

// Returns at once for a city that was not built, and again after any fault in the main path, so
// such a map shows only those faults until they are cured. The remaining checks all run and report
// together.
std::vector<std::string> checkCity(const CityScene& city) {
    if (!city.ok || !city.layout) return {"the city was not built: " + city.error};
    Checker c{city, *city.layout, {}};
    c.mainPath();
    if (!c.faults.empty()) return c.faults;
    c.grid();
    c.destinations();
    c.checkpoints();
    c.pickups();
    c.switches();
    c.worldAndMinimap();
    c.separation();
    c.barriers();
    return c.faults;
}

int runContentCheck(std::ostream& out) {
    // Creates an engine only when none exists. Declared before the loop, it outlives every scene
    // built there.
    std::unique_ptr<Engine> own;
    if (!Engine::exists()) own = std::make_unique<Engine>();
    int failures = 0;
    for (int id = 0; id < MAP_DEFINITION_COUNT; ++id) {
        // Scene and city live for one pass of the loop. The city is declared second and so is
        // destroyed first, before the scene its objects belong to.
        Scene scene("ContentCheck_" + std::to_string(id));
        CityScene city = buildCity(scene, id);
        std::vector<std::string> faults = checkCity(city);
        const MapDefinition& def = mapDefinition(id);
        std::ostringstream line;
        line << GameData::raceSceneName(id) << " " << def.name << ": lap "
             << fmt("%.0f", city.stats.lapLength) << " m, " << city.stats.waypointCount << " waypoints, "
             << city.stats.checkpointCount << " checkpoints, "
             << fmt("nav mesh %.0f ms", city.stats.navMeshMilliseconds) << ", "
             << fmt("built in %.0f ms", city.stats.buildMilliseconds) << ", " << city.stats.triangleCount
             << " triangles: " << (faults.empty() ? "ok" : "FAILED");
        out << line.str() << "\n";
        for (const std::string& f : faults)
            out << "  " << f << "\n";
        // Counts maps, not faults: a map with five faults adds one.
        if (!faults.empty()) ++failures;
    }
    out << (failures ? std::to_string(failures) + " map(s) failed the content check"
                     : "all maps passed the content check")
        << std::endl;
    return failures ? 1 : 0;
}

} // namespace nc::maps
