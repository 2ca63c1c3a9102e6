// Road surfaces, markings, kerbs, barriers, verges, the start line and its
// gantry, and the ground and water under everything.

#include "content/maps/CityGeometry.h"

#include <algorithm>
#include <cmath>

namespace nc::maps::detail {

namespace {

constexpr Vec3 UP(0, 1, 0);
// Paint and kerbs are flat strips over the asphalt. The lifts keep them from flickering against
// it, with kerbs above paint where the two meet.
constexpr float MARK_LIFT = 0.02f;
constexpr float KERB_LIFT = 0.035f;
constexpr float SUB_ROAD_DROP = 0.03f; // sub roads sit under the main road where they overlap
constexpr float BARRIER_THICKNESS = 1.0f;
constexpr float BARRIER_HEIGHT = 1.1f;
// The collider is taller than the drawn wall, which is only BARRIER_HEIGHT high.
constexpr float BARRIER_COLLIDER_HEIGHT = 2.0f;
constexpr float VERGE_WIDTH = 4.0f;
// Just under height 0, so that even a sub road at height 0, lowered to -0.03, still lies above the
// ground.
constexpr float GROUND_Y = -0.05f;
// Painted bands on the barriers' road side and reflector posts on their top:
// close, regular detail that streams past and shows the speed.
constexpr float BAND_LENGTH = 3.0f;
constexpr float BAND_LOW = 0.4f, BAND_HIGH = 0.85f;
constexpr float POST_SPACING = 12.0f;
constexpr float KERB_BLOCK = 2.0f;

// One road as the builders below see it: half width `hw`, index `id` in the road index (0 is the
// main road) and how far its surface is lowered. `line` is a reference, so the layout must outlive
// the view.
struct RoadView {
    const Centreline& line;
    float hw;
    int id;
    float drop;
};

// Drops the slope from a direction, so that things turned by it stand upright on a hill.
Vec3 flatDirOf(const Vec3& v) {
    return math::normalizeSafe(Vec3(v.x, 0, v.z));
}

// A closed line has one more segment than an open one with as many samples: the one from the last
// sample back to the first. sampleAt wraps the index for it, so i + 1 may equal the sample count,
// but i must not be negative.
int segmentCount(const Centreline& c) {
    return c.closed() ? c.sampleCount() : c.sampleCount() - 1;
}
const RoadSample& sampleAt(const Centreline& c, int i) {
    return c.samples()[i % c.sampleCount()];
}

// Clearance from every road but `self`.
float otherClearance(const BuildContext& ctx, const Vec3& p, int self) {
    return ctx.L.roads.nearest(Vec2(p.x, p.z), 60, self).clearance;
}

// A strip along the road between two lateral offsets, from s0 to s1.
void strip(MeshBuilder b, const Centreline& line, float s0, float s1, float off0, float off1, float lift,
           const Color& color) {
    RoadSample a = line.at(s0), c = line.at(s1);
    Vec3 up(0, lift, 0);
    b.quadFacing(a.pos + a.right * off0 + up, a.pos + a.right * off1 + up, c.pos + c.right * off1 + up,
                 c.pos + c.right * off0 + up, UP, color);
}

// Lays one quad per centre line segment and feeds the same four corners to the drawn mesh and to
// the road vertex and index lists, so the two agree. Only the main road also goes into the nav
// lists.
void surface(BuildContext& ctx, const RoadView& r) {
    const Centreline& line = r.line;
    const int segs = segmentCount(line);
    // Sub roads are paved differently so that the way in reads as a side street.
    const Color asphalt =
        r.id == 0 ? ctx.def.palette.asphalt : mix(ctx.def.palette.asphalt, ctx.def.palette.kerbA, 0.22f);
    for (int i = 0; i < segs; ++i) {
        const RoadSample& a = sampleAt(line, i);
        const RoadSample& b = sampleAt(line, i + 1);
        Vec3 down(0, -r.drop, 0);
        Vec3 p[4] = {a.pos - a.right * r.hw + down, a.pos + a.right * r.hw + down,
                     b.pos + b.right * r.hw + down, b.pos - b.right * r.hw + down};
        if (r.id != 0) {
            // A sub road quad is left out only when all four corners lie at least 0.3 m inside
            // other roads. Quads that overlap partly stay, and SUB_ROAD_DROP keeps them under the
            // main surface, so no hole opens at the fork.
            bool hidden = true;
            for (const Vec3& q : p)
                if (ctx.L.roads.nearest(Vec2(q.x, q.z), 40, r.id).clearance > -0.3f) hidden = false;
            if (hidden) continue;
        }
        // Gentle patches of lighter and darker asphalt.
        float patch = 0.96f + 0.06f * std::fabs(std::sin(a.s * 0.031f + r.id));
        // The brightness runs between 0.96 and 1.02 and repeats about every 100 m (pi / 0.031);
        // the id shifts the pattern from road to road.
        ctx.sink.at(Mat::Road, a.pos).quadFacing(p[0], p[1], p[2], p[3], UP, shade(asphalt, patch));
        auto addTo = [&](std::vector<Vec3>& v, std::vector<uint32_t>& idx) {
            uint32_t base = static_cast<uint32_t>(v.size());
            for (const Vec3& q : p)
                v.push_back(q);
            // Nothing picks the winding here as quadFacing does for the drawn quad. Both triangles
            // run against the corner order of `p`, so the indices and that order must change
            // together.
            for (uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u})
                idx.push_back(base + k);
        };
        addTo(ctx.roadVertices, ctx.roadIndices);
        if (r.id == 0) addTo(ctx.navVertices, ctx.navIndices);
    }
}

// True within 10 m of a bend tighter than 170 m radius, probed every 5 m; a 40 m arc has curvature
// 0.025 against the limit of about 0.006. Kerbs are laid where this holds and edge lines where it
// doesn't, so both must use the same test.
bool cornerAt(const Centreline& line, float s) {
    for (float d = -10; d <= 10; d += 5)
        if (std::fabs(line.at(s + d).curvature) > 1.0f / 170.0f) return true;
    return false;
}

void markings(BuildContext& ctx, const RoadView& r) {
    const Centreline& line = r.line;
    const Palette& pal = ctx.def.palette;
    const float len = line.length();
    // An 18 m road gets 3 lanes of 6 m, a 14 m road 2 of 7 m, and from 19 m up there are 4.
    const int lanes = r.hw * 2 >= 19 ? 4 : (r.hw * 2 >= 15 ? 3 : 2);
    const float laneW = r.hw * 2 / lanes;
    // Paint needs more than 0.5 m of clearance from other roads, which keeps junctions free of
    // lines. Callers test both ends of a piece.
    auto visible = [&](float s, float off) {
        RoadSample rs = line.at(s);
        Vec3 p = rs.pos + rs.right * off;
        return otherClearance(ctx, p, r.id) > 0.5f;
    };
    // Dashed lane lines: 3 m painted, 6 m gap.
    for (int k = 1; k < lanes; ++k) {
        float off = -r.hw + k * laneW;
        // A dash that would run past the end is not started: on a 100 m road the last one begins
        // at 90, since 99 + 3 is too long.
        for (float s = 0; s + 3 <= len; s += 9) {
            if (!visible(s, off) || !visible(s + 3, off)) continue;
            strip(ctx.sink.at(Mat::Road, line.at(s).pos), line, s, s + 3, off - 0.09f, off + 0.09f,
                  MARK_LIFT - r.drop, pal.marking);
        }
    }
    // Solid edge lines, broken by kerbs and junctions.
    const float step = line.step() * 2;
    for (float side : {-1.0f, 1.0f}) {
        float off = side * (r.hw - 0.6f);
        // The small tolerance keeps rounding in the summed `s` from losing the last piece.
        for (float s = 0; s + step <= len + 0.01f; s += step) {
            if (cornerAt(line, s) || !visible(s, off) || !visible(s + step, off)) continue;
            strip(ctx.sink.at(Mat::Road, line.at(s).pos), line, s, s + step, off - 0.12f, off + 0.12f,
                  MARK_LIFT - r.drop, pal.marking);
        }
    }
    // Kerbs on the corners: short red and white blocks on both edges.
    int block = 0;
    // `block` also counts the stretches that are skipped, so a block's colour depends only on its
    // place along the road and both edges match.
    for (float s = 0; s + KERB_BLOCK <= len + 0.01f; s += KERB_BLOCK, ++block) {
        if (!cornerAt(line, s)) continue;
        for (float side : {-1.0f, 1.0f}) {
            // On the left side o1 is the smaller offset, hence the min and max below. The kerb
            // covers the outer 1.3 m of the road itself.
            float o0 = side * (r.hw - 1.3f), o1 = side * r.hw;
            if (!visible(s, o1) || !visible(s + KERB_BLOCK, o1)) continue;
            strip(ctx.sink.at(Mat::Road, line.at(s).pos), line, s, s + KERB_BLOCK, std::min(o0, o1),
                  std::max(o0, o1), KERB_LIFT - r.drop, block % 2 ? pal.kerbA : pal.kerbB);
        }
    }
}

void startLine(BuildContext& ctx) {
    const CityLayout& L = ctx.L;
    const Centreline& line = L.main;
    const float hw = L.halfWidth;
    // Chequered line two squares deep across the road.
    const int cols = std::max(4, static_cast<int>(std::lround(hw * 2)));
    const float cw = hw * 2 / cols;
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < cols; ++c) {
            // Row 0 covers -1 to 0 m and row 1 covers 0 to 1 m, so the line is centred on distance
            // 0 and reaches back before it.
            float s0 = -1.0f + row, off = -hw + c * cw;
            strip(ctx.sink.at(Mat::Road, L.startLine.pos), line, s0, s0 + 1, off, off + cw, KERB_LIFT,
                  (row + c) % 2 ? Color{0.05f, 0.05f, 0.05f, 1} : Color{0.97f, 0.97f, 0.97f, 1});
        }
    // A white bar in front of every grid slot.
    for (const MarkerSpot& sp : L.spawns) {
        // The slot is turned into a distance along the road and a sideways offset, so that its
        // bar, 2.6 to 3 m ahead and 4 m wide, follows the road's direction.
        float s = line.project(Vec2(sp.pos.x, sp.pos.z));
        RoadSample rs = line.at(s);
        float lateral = glm::dot(sp.pos - rs.pos, rs.right);
        strip(ctx.sink.at(Mat::Road, sp.pos), line, s + 2.6f, s + 3.0f, lateral - 2.0f, lateral + 2.0f,
              MARK_LIFT, ctx.def.palette.marking);
    }

    // The gantry over the line: two pillars outside the barriers and a truss
    // beam with the city's banner and the start lights.
    const Palette& pal = ctx.def.palette;
    RoadSample rs = line.at(0);
    const Vec3 f = L.startLine.forward, r = rs.right;
    const Quat rot = math::lookRotation(f);
    // The barrier takes up hw to hw + 1. A pillar of 0.6 m half width centred at hw + 3 starts at
    // hw + 2.4, well behind it.
    const float span = hw + 3.0f;
    MeshBuilder lit = ctx.sink.at(Mat::Lit, rs.pos);
    MeshBuilder glow = ctx.sink.at(Mat::Glow, rs.pos);
    const Color steel{0.32f, 0.33f, 0.36f, 1};
    for (float side : {-1.0f, 1.0f}) {
        Vec3 base = rs.pos + r * (side * span);
        lit.box(base + Vec3(0, 5, 0), Vec3(0.6f, 5, 0.6f), rot, steel, steel);
        // The pillars get colliders; the beam, banner and lights overhead are only drawn.
        ctx.solid(base + Vec3(0, 5, 0), Vec3(0.6f, 5, 0.6f), rot);
    }
    lit.box(rs.pos + Vec3(0, 9.6f, 0), Vec3(span + 0.6f, 1.0f, 0.8f), rot, steel, steel);
    // The banner box is 0.1 m deeper than the beam on each face, so it shows in front of the steel
    // from both directions.
    lit.box(rs.pos + Vec3(0, 9.6f, 0), Vec3(hw * 0.75f, 0.85f, 0.9f), rot, pal.accent, pal.accent);
    for (int k = 0; k < 5; ++k) {
        // Five lamps 1.6 m apart, from -3.2 to 3.2 m about the middle, moved back against the
        // driving direction so that they face the grid.
        Vec3 c = rs.pos + r * ((k - 2) * 1.6f) + Vec3(0, 8.2f, 0) - f * 0.9f;
        glow.box(c, Vec3(0.45f, 0.45f, 0.15f), rot, Color{1, 0.12f, 0.1f, 1}, Color{1, 0.12f, 0.1f, 1});
    }
    // Light strips under the beam.
    glow.box(rs.pos + Vec3(0, 8.55f, 0), Vec3(span, 0.08f, 0.85f), rot, pal.glow, pal.glow);

    // A grandstand on the right of the grid, behind the verge: stepped seats
    // under a roof on thin columns.
    const float back = hw + BARRIER_THICKNESS + VERGE_WIDTH + 3.0f;
    // The stand is centred 32 m behind the line and reaches 24 m each way, from -56 to -8 m. It is
    // one straight block, so it relies on the road being straight there.
    const RoadSample mid = line.at(-32);
    const Quat standRot = math::lookRotation(flatDirOf(mid.forward));
    const Color seats = shade(pal.accent, 0.75f), steps = shade(pal.barrier, 0.75f);
    for (int tier = 0; tier < 6; ++tier) {
        // Each tier is a solid block from 0.05 m below the road's height up to its seat, 0.8 m
        // higher than the one in front. Blocks are 1.6 m deep and spaced 1.6 m apart, so they
        // touch without gaps.
        float top = 1.0f + tier * 0.8f;
        Vec3 c = mid.pos + mid.right * (back + 1.0f + tier * 1.6f) + Vec3(0, top * 0.5f - 0.05f, 0);
        lit.box(c, Vec3(0.8f, top * 0.5f, 24.0f), standRot, steps, tier % 2 ? seats : shade(seats, 0.85f));
        ctx.solid(c, Vec3(0.8f, top * 0.5f, 24.0f), standRot);
    }
    Vec3 wall = mid.pos + mid.right * (back + 10.4f) + Vec3(0, 4.5f, 0);
    lit.box(wall, Vec3(0.4f, 4.5f, 24.0f), standRot, steps, steps);
    ctx.solid(wall, Vec3(0.4f, 4.5f, 24.0f), standRot);
    for (float z : {-22.0f, 0.0f, 22.0f}) {
        Vec3 col = mid.pos + mid.right * (back + 0.4f) + mid.forward * z + Vec3(0, 4.5f, 0);
        lit.box(col, Vec3(0.15f, 4.5f, 0.15f), standRot, steel, steel);
    }
    lit.box(mid.pos + mid.right * (back + 5.2f) + Vec3(0, 9.1f, 0), Vec3(5.8f, 0.2f, 25.0f), standRot, steel,
            pal.accent);
}

// Works on one side at a time: first wall boxes, drawn and added to ctx.barriers, then bands and
// posts, then the verge and its bank. Each stage tests clearance from other roads by itself, so
// openings at junctions need not be passed on.
void barriersAndVerges(BuildContext& ctx, const RoadView& r) {
    const Centreline& line = r.line;
    const Palette& pal = ctx.def.palette;
    const int n = line.sampleCount();
    const int segs = segmentCount(line);
    for (float side : {-1.0f, 1.0f}) {
        const float off = side * (r.hw + BARRIER_THICKNESS * 0.5f);
        auto edge = [&](int i) {
            const RoadSample& s = sampleAt(line, i);
            return s.pos + s.right * off;
        };
        // A barrier point is dropped where it would stand on another road.
        std::vector<uint8_t> keep(n + 1);
        for (int i = 0; i <= segs; ++i)
            keep[i] = otherClearance(ctx, edge(i), r.id) > 0.6f;
        // Where a kept point neighbours a dropped one, the barrier runs on
        // from it toward the dropped point as far as the other road's own
        // barrier line (half a barrier off that road), so that the two walls
        // meet where the roads part, with no wedge between them to leave by.
        const float meet = BARRIER_THICKNESS * 0.5f;
        // The ends of an open line count as not dropped, so a wall there simply stops at its last
        // point instead of reaching on.
        auto dropped = [&](int i) {
            if (line.closed()) return !keep[(i + segs) % segs];
            return i >= 0 && i <= segs && !keep[i];
        };
        auto reachToward = [&](int kept, int gone) {
            // Needed for -1, since % keeps the sign in C++ and sampleAt would get a negative
            // index.
            if (line.closed()) gone = (gone + segs) % segs;
            const Vec3 a = edge(kept), b = edge(gone);
            if (otherClearance(ctx, b, r.id) >= meet) return b;
            float lo = 0, hi = 1; // clearance above `meet` at lo, below at hi
            // Bisects toward the point where clearance falls to `meet`. Twelve halvings narrow a 4
            // m gap to about 1 mm, and returning `lo` ends the wall on the clear side. The kept
            // point must start above `meet`, which the 0.6 test ensures.
            for (int k = 0; k < 12; ++k) {
                const float mid = (lo + hi) * 0.5f;
                (otherClearance(ctx, glm::mix(a, b, mid), r.id) > meet ? lo : hi) = mid;
            }
            return glm::mix(a, b, lo);
        };
        int i0 = 0;
        while (i0 < segs) {
            if (!keep[i0] || !keep[i0 + 1]) {
                ++i0;
                continue;
            }
            int i1 = i0 + 1;
            Vec3 d0 = sampleAt(line, i0).forward;
            // Merges segments into one box while the next point is kept, the chord stays within 10
            // m and the heading has turned less than 4 degrees, so straights need few boxes and
            // bends stay smooth. The first segment is taken unconditionally, so i1 moves past i0
            // and the outer loop ends.
            while (i1 < segs && keep[i1 + 1] && glm::length(edge(i1 + 1) - edge(i0)) <= 10.0f &&
                   glm::dot(sampleAt(line, i1 + 1).forward, d0) > std::cos(4.0f * math::DEG2RAD))
                ++i1;
            Vec3 a = dropped(i0 - 1) ? reachToward(i0, i0 - 1) : edge(i0);
            Vec3 b = dropped(i1 + 1) ? reachToward(i1, i1 + 1) : edge(i1);
            Vec3 dir = b - a;
            float len = glm::length(dir);
            Quat rot = math::lookRotation(dir, UP);
            // Overlap the neighbours a little so that the wall has no seams.
            BarrierBox box;
            // The collider spans from 0.6 m below the road's height to 1.4 m above it, so no gap
            // is left under it.
            box.center = (a + b) * 0.5f + Vec3(0, BARRIER_COLLIDER_HEIGHT * 0.5f - 0.6f, 0);
            box.half = Vec3(BARRIER_THICKNESS * 0.5f, BARRIER_COLLIDER_HEIGHT * 0.5f, len * 0.5f + 0.4f);
            box.rotation = rot;
            ctx.barriers.push_back(box);
            ctx.sink.at(Mat::Lit, a)
                .box((a + b) * 0.5f + Vec3(0, BARRIER_HEIGHT * 0.5f - 0.05f, 0),
                     Vec3(BARRIER_THICKNESS * 0.45f, BARRIER_HEIGHT * 0.5f, len * 0.5f + 0.05f), rot,
                     pal.barrier, pal.barrierTop);
            // The next box starts at the point where this one ended, so the wall goes on without a
            // missing segment.
            i0 = i1;
        }

        // Bands on the barrier's face every other BAND_LENGTH, and a post
        // with a reflector on its top every POST_SPACING; only where the
        // barrier stands. Drawn only: they add no collider.
        const float face = side * (r.hw + BARRIER_THICKNESS * 0.05f - 0.02f);
        const float len = line.length();
        // The limit must match the one for `keep`, or bands and posts would hang where no wall was
        // built.
        auto barrierAt = [&](float s) {
            RoadSample rs = line.at(s);
            return otherClearance(ctx, rs.pos + rs.right * off, r.id) > 0.6f;
        };
        int band = 0;
        for (float s = 0; s + BAND_LENGTH <= len; s += BAND_LENGTH, ++band) {
            if (band % 2 || !barrierAt(s) || !barrierAt(s + BAND_LENGTH)) continue;
            RoadSample a = line.at(s), b = line.at(s + BAND_LENGTH);
            Vec3 pa = a.pos + a.right * face, pb = b.pos + b.right * face;
            ctx.sink.at(Mat::Lit, pa)
                .quadFacing(pa + UP * BAND_LOW, pb + UP * BAND_LOW, pb + UP * BAND_HIGH, pa + UP * BAND_HIGH,
                            a.right * -side, pal.kerbB);
        }
        // Starting half a spacing in avoids a doubled post where a closed line meets itself: on
        // 120 m they stand at 6, 18, up to 114, leaving 12 m across the join.
        for (float s = POST_SPACING * 0.5f; s <= len; s += POST_SPACING) {
            if (!barrierAt(s)) continue;
            RoadSample rs = line.at(s);
            Vec3 top = rs.pos + rs.right * off + UP * (BARRIER_HEIGHT - 0.05f);
            Quat rot = math::lookRotation(flatDirOf(rs.forward));
            ctx.sink.at(Mat::Lit, top)
                .box(top + UP * 0.3f, Vec3(0.07f, 0.3f, 0.07f), rot, pal.barrierTop, pal.barrierTop);
            ctx.sink.at(Mat::Glow, top)
                .box(top + UP * 0.52f - rs.right * (side * 0.075f), Vec3(0.02f, 0.07f, 0.05f), rot, pal.glow,
                     pal.glow);
        }

        // Verge: a raised pavement strip outside the barrier, then the
        // embankment down to the ground.
        const float in = r.hw + BARRIER_THICKNESS, out = in + VERGE_WIDTH;
        // Takes two segments at a time; the min shortens the last piece when their number is odd.
        // A piece is skipped unless all four of its corners are at least 1 m clear of other roads.
        for (int i = 0; i < segs; i += 2) {
            int j = std::min(i + 2, segs);
            const RoadSample& A = sampleAt(line, i);
            const RoadSample& B = sampleAt(line, j);
            // `y` replaces the road's height, so the same helper gives points on the verge and at
            // the foot of the bank.
            auto at = [&](const RoadSample& s, float o, float y) {
                return Vec3(s.pos.x, y, s.pos.z) + s.right * (side * o);
            };
            if (otherClearance(ctx, at(A, in, 0), r.id) < 1.0f ||
                otherClearance(ctx, at(B, in, 0), r.id) < 1.0f ||
                otherClearance(ctx, at(A, out, 0), r.id) < 1.0f ||
                otherClearance(ctx, at(B, out, 0), r.id) < 1.0f)
                continue;
            const float ya = A.pos.y + 0.12f - r.drop, yb = B.pos.y + 0.12f - r.drop;
            MeshBuilder b = ctx.sink.at(Mat::Lit, A.pos);
            b.quadFacing(at(A, in, ya), at(A, out, ya), at(B, out, yb), at(B, in, yb), UP, pal.pavement);
            // The bank runs out 1.6 m for each metre of height, at least 0.3 m: a road 5 m up gets
            // 1.6 * 5.05, about 8.1 m.
            float fa = std::max(0.3f, 1.6f * (A.pos.y - GROUND_Y)),
                  fb = std::max(0.3f, 1.6f * (B.pos.y - GROUND_Y));
            Color bank = A.pos.y > 0.5f ? shade(pal.ground, 0.85f) : shade(pal.pavement, 0.7f);
            b.quadFacing(at(A, out, ya), at(A, out + fa, GROUND_Y), at(B, out + fb, GROUND_Y), at(B, out, yb),
                         A.right * side + UP, bank);
        }
    }
}

} // namespace

// Builds every road with the same three steps, then the start line on the main road. Sub road k
// gets id k + 1, which must match its number in ctx.L.roads: clearance tests use it to leave a
// road out of its own search.
void buildRoads(BuildContext& ctx) {
    std::vector<RoadView> roads;
    roads.push_back({ctx.L.main, ctx.L.halfWidth, 0, 0.0f});
    for (size_t k = 0; k < ctx.L.subs.size(); ++k)
        roads.push_back(
            {ctx.L.subs[k].line, ctx.L.subs[k].halfWidth, static_cast<int>(k) + 1, SUB_ROAD_DROP});
    for (const RoadView& r : roads) {
        surface(ctx, r);
        markings(ctx, r);
        barriersAndVerges(ctx, r);
    }
    startLine(ctx);
}

void buildGround(BuildContext& ctx) {
    const Palette& pal = ctx.def.palette;
    const float cell = 100;
    // The ground reaches 1400 m past the world rectangle on all sides.
    const Vec2 lo(-1400, -1400), hi(ctx.L.worldEnd.x + 1400, ctx.L.worldEnd.z + 1400);
    const int nx = static_cast<int>(std::ceil((hi.x - lo.x) / cell)),
              nz = static_cast<int>(std::ceil((hi.y - lo.y) / cell));
    const Color grass = mix(pal.foliage, pal.ground, 0.3f);
    auto ground = [&](const Vec2& a, float size, int x, int z) {
        Vec2 mid = a + Vec2(size * 0.5f);
        const Vec2 corners[5] = {a, a + Vec2(size, 0), a + Vec2(0, size), a + Vec2(size), mid};
        // A square is dropped only if its corners and middle are all in water. Partly wet ones
        // stay and lie hidden below the water surface, so the shore has no holes.
        bool wet = true;
        for (const Vec2& q : corners)
            if (!ctx.inWater(q, 0)) wet = false;
        if (wet) return;
        // Five brightness steps from 0.94 to 1: x = 1, z = 0 gives 7 % 5 = 2 and so 0.97.
        float v = 0.94f + 0.06f * (((x * 7 + z * 13) % 5) / 4.0f);
        Color c = ctx.inPark(mid) ? shade(grass, v) : shade(pal.ground, v);
        Vec3 p(a.x, GROUND_Y, a.y);
        ctx.sink.at(Mat::Lit, mid)
            .quadFacing(p, p + Vec3(size, 0, 0), p + Vec3(size, 0, size), p + Vec3(0, 0, size), UP, c);
    };
    for (int x = 0; x < nx; ++x)
        for (int z = 0; z < nz; ++z) {
            Vec2 a(lo.x + x * cell, lo.y + z * cell);
            // Cells that touch a lake's park are split, so that the lawn follows its shore.
            bool park = false;
            for (const Vec2& q :
                 {a, a + Vec2(cell, 0), a + Vec2(0, cell), a + Vec2(cell), a + Vec2(cell * 0.5f)})
                if (ctx.inPark(q, true) && !ctx.inWater(q, 0)) park = true;
            if (!park) {
                ground(a, cell, x, z);
                continue;
            }
            const int k = 4;
            // Sixteen squares of 25 m, each coloured by its own middle. Their indices continue on
            // the finer grid, so the brightness still varies inside a cell.
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j)
                    ground(a + Vec2(i, j) * (cell / k), cell / k, x * k + i, z * k + j);
        }

    // Water a little above the ground, edged with a stone quay.
    const float waterY = 0.1f, quayY = 0.45f, quayW = 3.0f;
    const Color quay = shade(pal.pavement, 0.9f);
    for (const WaterBody& w : ctx.def.water) {
        if (w.points.size() < 2) continue;
        if (w.closed) {
            const Vec2 c = w.centre();
            // The lake is a fan of triangles from the mean of its points, which fits outlines
            // whose edges can all be seen from there.
            for (size_t i = 0; i < w.points.size(); ++i) {
                Vec2 p = w.points[i], q = w.points[(i + 1) % w.points.size()];
                MeshBuilder b = ctx.sink.at(Mat::Water, c);
                Vec3 wc(c.x, waterY, c.y), wp(p.x, waterY, p.y), wq(q.x, waterY, q.y);
                // triangle() keeps the order it is given, so the sign of the normal's y decides
                // the order that faces up, whichever way the outline runs.
                if (glm::cross(wp - wc, wq - wc).y < 0)
                    b.triangle(wc, wq, wp, pal.water);
                else
                    b.triangle(wc, wp, wq, pal.water);
                // The quay is pushed out from the centre, not square to each edge. Neighbouring
                // edges thus share the same outer corner and the ring stays closed.
                Vec2 dp = glm::normalize(p - c) * quayW, dq = glm::normalize(q - c) * quayW;
                MeshBuilder s = ctx.sink.at(Mat::Lit, p);
                s.quadFacing(Vec3(p.x, quayY, p.y), Vec3(p.x + dp.x, quayY, p.y + dp.y),
                             Vec3(q.x + dq.x, quayY, q.y + dq.y), Vec3(q.x, quayY, q.y), UP, quay);
                // The quay's inner wall goes down to the ground, below the water, and faces the
                // lake's centre.
                s.quadFacing(Vec3(p.x, GROUND_Y, p.y), Vec3(q.x, GROUND_Y, q.y), Vec3(q.x, quayY, q.y),
                             Vec3(p.x, quayY, p.y), Vec3(c.x - p.x, 0, c.y - p.y), shade(quay, 0.8f));
            }
        } else {
            for (size_t i = 0; i + 1 < w.points.size(); ++i) {
                Vec2 a = w.points[i], b = w.points[i + 1];
                Vec2 d = glm::normalize(b - a), n(-d.y, d.x);
                float len = glm::length(b - a);
                const float stepLen = 100;
                // Rivers are cut into pieces of at most 100 m, each sent to the sink by its own
                // position: a 250 m edge gives 100, 100 and 50.
                for (float t = 0; t < len; t += stepLen) {
                    Vec2 p = a + d * t, q = a + d * std::min(len, t + stepLen);
                    float hw = w.width * 0.5f;
                    MeshBuilder wb = ctx.sink.at(Mat::Water, p);
                    wb.quadFacing(Vec3(p.x - n.x * hw, waterY, p.y - n.y * hw),
                                  Vec3(p.x + n.x * hw, waterY, p.y + n.y * hw),
                                  Vec3(q.x + n.x * hw, waterY, q.y + n.y * hw),
                                  Vec3(q.x - n.x * hw, waterY, q.y - n.y * hw), UP, pal.water);
                    for (float side : {-1.0f, 1.0f}) {
                        Vec2 o = n * (side * hw), o2 = n * (side * (hw + quayW));
                        MeshBuilder s = ctx.sink.at(Mat::Lit, p + o);
                        s.quadFacing(Vec3(p.x + o.x, quayY, p.y + o.y), Vec3(p.x + o2.x, quayY, p.y + o2.y),
                                     Vec3(q.x + o2.x, quayY, q.y + o2.y), Vec3(q.x + o.x, quayY, q.y + o.y),
                                     UP, quay);
                        // The quay's face toward the river starts at the water level; -o points
                        // from the bank back to the centre line, which turns it inward on both
                        // sides.
                        s.quadFacing(Vec3(p.x + o.x, waterY, p.y + o.y), Vec3(q.x + o.x, waterY, q.y + o.y),
                                     Vec3(q.x + o.x, quayY, q.y + o.y), Vec3(p.x + o.x, quayY, p.y + o.y),
                                     Vec3(-o.x, 0, -o.y), shade(quay, 0.75f));
                    }
                }
            }
        }
    }
}

} // namespace nc::maps::detail
