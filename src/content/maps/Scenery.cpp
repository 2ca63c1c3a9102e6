// Buildings along the roads and across the city, trees, and the distant
// skyline, in each city's own style.

#include "content/maps/CityGeometry.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace nc::maps::detail {

namespace {

constexpr Vec3 UP(0, 1, 0);
// Buildings, trees and the skyline all start from this height whatever the road beside them does;
// the parked cabs are the exception and take theirs from the road sample.
constexpr float GROUND_Y = -0.05f;
// Buildings keep this far from a road edge: barrier, pavement and a gap.
constexpr float ROAD_GAP = 7.0f;

// A building plot on the ground plane. Width and depth are full sizes rather than half extents,
// and yaw is in degrees. The height is filled in last, because the height callbacks read the row
// and the centre first.
struct Lot {
    Vec2 centre{0.0f};
    float w = 10, d = 10, h = 10; // along the street, away from it, up
    float yaw = 0;                // the building's front (+z) faces the street
    int row = 0;                  // 0 on the street, more behind; -1 city fill
    int detail = 2;               // 2 on the street, 1 near it, 0 far off: fewer triangles
};

// Filled by position in the frontage calls, so reordering the fields would silently change the
// cities. Tokyo's {16, 32, 14, 24, 3, 0, 2, 6} means widths of 16 to 32, depths of 14 to 24, a gap
// of 3, no setback, and two rows with 6 m between them.
struct LotRange {
    float wMin, wMax, dMin, dMax;
    float gap;     // between neighbours along the street
    float setback; // extra distance from the road edge to the front
    int rows;
    float rowGap;
};

// The centre is a ground-plane point, so its y component is world z.
Vec3 base(const Lot& lot) {
    return Vec3(lot.centre.x, GROUND_Y, lot.centre.y);
}
Quat yawRot(float yaw) {
    return math::angleAxis(yaw, UP);
}
// Turns lot coordinates into world ones: x runs along the building, +z out of its front, and y is
// measured up from GROUND_Y rather than from world zero.
Vec3 local(const Lot& lot, float x, float y, float z) {
    return base(lot) + yawRot(lot.yaw) * Vec3(x, y, z);
}

// Distance (m) from the lot to the nearest road edge.
float roadDistance(const BuildContext& ctx, const Vec2& p) {
    RoadIndex::Hit hit = ctx.L.roads.nearest(p, 200);
    // With no road within 200 m the hit holds only its default of 1e9, so the search reach is
    // returned instead: a finite value that still counts as far in detailFor's 120 m test.
    return hit.road >= 0 ? hit.clearance : 200;
}

// Used for the fill lots, whose row is -1, so they are graded by distance from the roads. frontage
// sets its own detail from the row number instead.
int detailFor(const BuildContext& ctx, const Lot& lot) {
    if (lot.row == 0) return 2;
    return roadDistance(ctx, lot.centre) < 120 ? 1 : 0;
}

// Walks both sides of every road, filling lots one after another.
void frontage(BuildContext& ctx, const LotRange& range, const std::function<float(const Lot&)>& height,
              const std::function<void(const Lot&)>& make) {
    // Each side of a road is walked separately, the street row before the one behind it. A lot's
    // random size is drawn first, then the spot is tested, and only a spot that passes is given a
    // height, claimed and built.
    const CityLayout& L = ctx.L;
    for (int road = 0; road < L.roads.roadCount(); ++road) {
        const Centreline& line = L.roads.line(road);
        const float hw = L.roads.halfWidth(road);
        for (float side : {-1.0f, 1.0f}) {
            // Distance from the centre line to the front of the current row. A road with a half
            // width of 8 and no setback starts its first row at 8 + 7 = 15.
            float front = hw + ROAD_GAP + range.setback;
            for (int row = 0; row < range.rows; ++row) {
                float depthMax = 0;
                for (float s = 0; s < line.length();) {
                    Lot lot;
                    lot.w = ctx.rand(range.wMin, range.wMax);
                    lot.d = ctx.rand(range.dMin, range.dMax);
                    lot.row = row;
                    // The road is sampled at the middle of the lot's width, since s marks where
                    // the lot begins. On a bend this keeps the building square to the road at its
                    // own centre.
                    RoadSample rs = line.at(s + lot.w * 0.5f);
                    Vec3 c = rs.pos + rs.right * (side * (front + lot.d * 0.5f));
                    lot.centre = Vec2(c.x, c.z);
                    // Points the front back at the road: on the right side the building looks
                    // along -right, on the left side along +right.
                    lot.yaw = yawOf(rs.right * -side);
                    // Half of the gap is added at each end, so on a straight road two neighbours'
                    // claims just meet when s advances by one width plus one gap. The depth
                    // carries no such allowance; rowGap keeps the rows apart.
                    Vec2 half(lot.w * 0.5f + range.gap * 0.5f, lot.d * 0.5f);
                    // The margin is half a metre less than ROAD_GAP, the distance at which a
                    // street row without setback places its front.
                    if (ctx.canBuild(lot.centre, half, lot.yaw, ROAD_GAP - 0.5f)) {
                        lot.detail = row == 0 ? 2 : 1;
                        // Row, centre and detail must be set by now, because the cities' height
                        // callbacks look at the lot they are given.
                        lot.h = height(lot);
                        // Claimed straight away, so the lots tried next, on this road or another,
                        // find the ground taken.
                        ctx.claim(lot.centre, half, lot.yaw);
                        make(lot);
                        depthMax = std::max(depthMax, lot.d);
                        s += lot.w + range.gap;
                    } else {
                        // A refused spot moves on by a short step and draws a new size, so a
                        // narrower building may still fit where a wide one did not. The step must
                        // stay above zero or the walk would never end.
                        s += 4;
                    }
                }
                // The next row starts behind the deepest building of this one. With front at 15, a
                // deepest lot of 22 and a row gap of 6, it starts at 43. If nothing was built, the
                // largest allowed depth stands in, so the rows still keep their spacing.
                front += (depthMax > 0 ? depthMax : range.dMax) + range.rowGap;
            }
        }
    }
}

// Jittered grid over the city round the circuit.
void fill(BuildContext& ctx, float spacing, float beyond, float wMin, float wMax, bool alignToRoad,
          const std::function<float(const Lot&)>& height, const std::function<void(const Lot&)>& make) {
    const Vec3& e = ctx.L.worldEnd;
    const Vec2 mid(e.x * 0.5f, e.z * 0.5f);
    const float radius = cityRadius(ctx.L) - 30;
    for (float x = -beyond; x < e.x + beyond; x += spacing)
        for (float z = -beyond; z < e.z + beyond; z += spacing) {
            // Tests the grid point before any random number is drawn, so points outside the city
            // circle use up none of the random sequence. The jitter comes later and can carry a
            // lot slightly past the circle.
            if (glm::length(Vec2(x, z) - mid) > radius) continue;
            Lot lot;
            lot.row = -1;
            lot.w = ctx.rand(wMin, wMax);
            lot.d = ctx.rand(wMin, wMax);
            // The jitter is up to a fifth of the spacing each way: 12.4 m for a 62 m grid.
            lot.centre = Vec2(x + ctx.rand(-0.2f, 0.2f) * spacing, z + ctx.rand(-0.2f, 0.2f) * spacing);
            lot.yaw = 0;
            if (alignToRoad) {
                RoadIndex::Hit hit = ctx.L.roads.nearest(lot.centre, 400);
                if (hit.road >= 0) lot.yaw = yawOf(ctx.L.roads.line(hit.road).at(hit.s).forward);
            }
            Vec2 half(lot.w * 0.5f, lot.d * 0.5f);
            // Asks for 4 m more than ROAD_GAP, 11 m in all, so city blocks keep further back than
            // the roadside rows.
            if (!ctx.canBuild(lot.centre, half, lot.yaw, ROAD_GAP + 4)) continue;
            lot.detail = detailFor(ctx, lot);
            lot.h = height(lot);
            ctx.claim(lot.centre, half, lot.yaw);
            make(lot);
        }
}

void box(MeshBuilder b, const Lot& lot, float x, float z, float w, float d, float y0, float y1,
         const Color& sides, const Color& top);

// A whole terrace seen from afar: one block and roof, the houses told apart by
// the colours of their fronts and backs.
void farTerrace(BuildContext& ctx, const Lot& block, const std::vector<float>& widths) {
    const Palette& pal = ctx.def.palette;
    MeshBuilder lit = ctx.sink.at(Mat::Lit, base(block));
    // One solid covers the whole terrace, as the houses are not separate objects here.
    ctx.solid(base(block), block.yaw, block.w, block.d, 0, block.h);
    const Color body = ctx.pick(pal.facades);
    // Only the two ends are plain walls: the fronts and backs are the houses'
    // façades below, and the roof covers the top.
    for (float sx : {-1.0f, 1.0f}) {
        // The end walls reach 5 cm past the block front and back, to exactly the planes where the
        // façades are drawn below, so the corners close without a slit.
        const float x = sx * block.w * 0.5f, hd = block.d * 0.5f + 0.05f;
        lit.quadFacing(local(block, x, 0, -hd), local(block, x, 0, hd), local(block, x, block.h, hd),
                       local(block, x, block.h, -hd), yawRot(block.yaw) * Vec3(sx, 0, 0), shade(body, 0.9f));
    }
    lit.gableRoof(local(block, 0, block.h, 0), block.w, block.d, 2.2f, block.yaw, ctx.pick(pal.roofs), body);
    const FacadeCell& cell = ctx.atlas.cell(FacadeKind::Wall);
    MeshBuilder fronts = ctx.sink.at(Mat::Facade, base(block));
    float x = -block.w * 0.5f;
    // The widths must add up to block.w, because the houses are laid from one end without any
    // check at the other. Widths of 5, 6 and 7 make a block of 18, with house edges at -9, -4, 2
    // and 9.
    for (float w : widths) {
        // Drawn once per house and used on both of its sides, so the front and back match.
        const Color c = ctx.pick(pal.facades);
        for (float side : {-1.0f, 1.0f}) {
            // Left to right seen from outside: the front (+z) runs toward -x.
            float z = side * (block.d * 0.5f + 0.05f), l = side > 0 ? x + w : x, r = side > 0 ? x : x + w;
            facadeWall(fronts, ctx.atlas, local(block, l, 0, z), local(block, r, 0, z), block.h,
                       {&cell, c, 0, 0, ctx.towardSun, 0.6f});
        }
        x += w;
    }
}

// Terraces of narrow attached houses across the city, each lined up with the
// nearest road.
void terraces(BuildContext& ctx, float spacing, float beyond, const std::function<float(const Lot&)>& height,
              const std::function<void(const Lot&)>& make) {
    const Vec3& e = ctx.L.worldEnd;
    const Vec2 mid(e.x * 0.5f, e.z * 0.5f);
    const float radius = cityRadius(ctx.L) - 30;
    for (float x = -beyond; x < e.x + beyond; x += spacing)
        for (float z = -beyond; z < e.z + beyond; z += spacing) {
            // Unlike fill, the jitter comes before the circle test, so the real centre is tested
            // and rejected points still use up two random numbers.
            Vec2 c(x + ctx.rand(-0.15f, 0.15f) * spacing, z + ctx.rand(-0.15f, 0.15f) * spacing);
            if (glm::length(c - mid) > radius) continue;
            float yaw = 0;
            RoadIndex::Hit hit = ctx.L.roads.nearest(c, 200);
            // A yaw taken from the road's direction would point the fronts along the road. The
            // extra 90 degrees turns the row's long side along it and the fronts across it. With
            // no road within 200 m the yaw stays 0.
            if (hit.road >= 0) yaw = yawOf(ctx.L.roads.line(hit.road).at(hit.s).forward) + 90;
            const int n = ctx.randi(3, 7);
            std::vector<float> widths;
            float total = 0;
            // Sums the very widths that are stored, so total matches the row that farTerrace and
            // the loop below lay out.
            for (int i = 0; i < n; ++i)
                total += widths.emplace_back(ctx.rand(4.5f, 7.5f));
            const float d = ctx.rand(12, 16);
            Vec2 half(total * 0.5f, d * 0.5f);
            // The terrace is tested and claimed as one rectangle. The houses inside it are
            // attached, so testing them one by one against each other's claims would make no
            // sense.
            if (!ctx.canBuild(c, half, yaw, ROAD_GAP + 4)) continue;
            ctx.claim(c, half, yaw);
            // One claim stands for n houses, so the building count is raised by the other n - 1.
            ctx.buildings += n - 1;
            const float r = yaw * math::DEG2RAD;
            // The lot's +x axis on the ground plane, matching what yawRot does to it: at a yaw of
            // 90 degrees it is (0, -1), so local x runs toward -z.
            const Vec2 along(std::cos(r), -std::sin(r));
            const bool near = hit.road >= 0 && hit.clearance < 120;
            if (!near) {
                // Far off: one block with a long roof, each house only a coloured front and back.
                Lot block;
                block.row = -1;
                block.w = total;
                block.d = d;
                block.yaw = yaw;
                block.centre = c;
                block.detail = 0;
                // Height is drawn once for the whole block, so a far terrace has one level roof
                // line; the near houses below draw theirs separately.
                block.h = height(block);
                farTerrace(ctx, block, widths);
                continue;
            }
            // Walks from one end of the row to the other, placing each house by its middle. Widths
            // of 5, 6 and 7 give centres at -6.5, -1 and 5.5 along the row.
            float offset = -total * 0.5f;
            for (float w : widths) {
                Lot lot;
                lot.row = -1;
                lot.w = w;
                lot.d = d;
                lot.yaw = yaw;
                lot.centre = c + along * (offset + w * 0.5f);
                lot.detail = 1;
                lot.h = height(lot);
                make(lot);
                offset += w;
            }
        }
}

// Horizontal bands on the four faces of a box (windows, glass), `y0` to `y1`.
void bands(MeshBuilder b, const Lot& lot, float w, float d, float y0, float y1, float every, float tall,
           float inset, const std::function<Color(int)>& color, bool allFaces = true) {
    // The bands sit 8 cm outside the wall, so they do not flicker against the surface behind them.
    const float hw = w * 0.5f, hd = d * 0.5f, e = 0.08f;
    int k = 0;
    // A band is drawn only if it fits whole below y1. The counter also advances past levels that
    // are skipped, so the colour callback always gets the true level number.
    for (float y = y0; y + tall <= y1; y += every, ++k) {
        Color c = color(k);
        // A colour with no alpha is the callback's way to leave a level dark.
        if (c.a <= 0) continue;
        for (int face = 0; face < (allFaces ? 4 : 1); ++face) {
            // Faces: front (+z), back, right (+x), left.
            Vec3 a, bb, n;
            float span;
            switch (face) {
            case 0:
                a = local(lot, -hw + inset, y, hd + e);
                bb = local(lot, hw - inset, y, hd + e);
                n = Vec3(0, 0, 1);
                span = w;
                break;
            case 1:
                a = local(lot, hw - inset, y, -hd - e);
                bb = local(lot, -hw + inset, y, -hd - e);
                n = Vec3(0, 0, -1);
                span = w;
                break;
            case 2:
                a = local(lot, hw + e, y, hd - inset);
                bb = local(lot, hw + e, y, -hd + inset);
                n = Vec3(1, 0, 0);
                span = d;
                break;
            default:
                a = local(lot, -hw - e, y, -hd + inset);
                bb = local(lot, -hw - e, y, hd - inset);
                n = Vec3(-1, 0, 0);
                span = d;
                break;
            }
            // Skips a face where the insets would leave less than 1 m of band, which also prevents
            // the two ends from crossing over.
            if (span < inset * 2 + 1) continue;
            b.quadFacing(a, bb, bb + Vec3(0, tall, 0), a + Vec3(0, tall, 0), yawRot(lot.yaw) * n, c);
        }
    }
}

// x and z are offsets from the lot's centre, w and d full sizes, and y0 and y1 heights above its
// ground. The mesh builder wants a centre and half extents: a box from 20 to 23 becomes one
// centred at 21.5 with a half height of 1.5.
void box(MeshBuilder b, const Lot& lot, float x, float z, float w, float d, float y0, float y1,
         const Color& sides, const Color& top) {
    b.box(local(lot, x, (y0 + y1) * 0.5f, z), Vec3(w * 0.5f, (y1 - y0) * 0.5f, d * 0.5f), yawRot(lot.yaw),
          sides, top);
}

// The position passed on stays at ground level even for an upper part; y0 and y1 alone lift it.
// Setback tiers therefore pass their own heights and share the same base.
void facadeBlock(BuildContext& ctx, const Lot& lot, float x, float z, float w, float d, float y0, float y1,
                 const Color& wall, const Color& roof, FacadeKind upper, bool shops) {
    facadeBox(ctx, local(lot, x, 0, z), lot.yaw, w, d, y0, y1, wall, roof, upper, shops);
}

// The proportions all follow from h. The trunk is centred at 0.2 h with a half height of 0.2 h, so
// for a 10 m tree it runs from the ground to 4 m.
void tree(BuildContext& ctx, const Vec3& at, float h, const Color& crown, const Color& trunk) {
    MeshBuilder b = ctx.sink.detail(Mat::Lit, at);
    b.box(at + Vec3(0, h * 0.2f, 0), Vec3(0.25f, h * 0.2f, 0.25f), Quat(1, 0, 0, 0), trunk, trunk);
    b.bicone(at + Vec3(0, h * 0.62f, 0), h * 0.36f, h * 0.36f, h * 0.14f, 7, crown, shade(crown, 0.7f), 15);
}

// --- Tokyo: dark towers with lit window bands and neon ---------------------

void tokyoBuilding(BuildContext& ctx, const Lot& lot) {
    const Palette& pal = ctx.def.palette;
    MeshBuilder glow = ctx.sink.detail(Mat::Glow, base(lot));
    Color facade = ctx.pick(pal.facades);
    // Buildings above 70 are always towers, and for them the random draw is skipped.
    const FacadeKind kind =
        lot.h > 70 ? FacadeKind::Tower : (ctx.chance(0.5f) ? FacadeKind::Wall : FacadeKind::WallAlt);
    facadeBlock(ctx, lot, 0, 0, lot.w, lot.d, 0, lot.h, facade, ctx.pick(pal.roofs), kind, lot.row == 0);
    float top = lot.h;
    // Half of the buildings above 45 get a narrower block on top, 10 to 25 percent of the height
    // again. Rooftop plant is the alternative, never an addition, or it would stand inside that
    // block. top remembers the real roof for the sign further down.
    if (lot.h > 45 && ctx.chance(0.5f)) {
        float h2 = lot.h * ctx.rand(0.1f, 0.25f);
        facadeBlock(ctx, lot, 0, 0, lot.w * 0.65f, lot.d * 0.65f, lot.h, lot.h + h2, shade(facade, 1.15f),
                    pal.roofs[0], FacadeKind::Tower, false);
        top = lot.h + h2;
    } else if (lot.detail > 0) {
        // Plant on the roof: cooling units and a lift housing.
        MeshBuilder roof = ctx.sink.detail(Mat::Lit, base(lot));
        // The remainder falls back to the first roof colour when the palette holds just one. The
        // list must not be empty.
        const Color plant = shade(pal.roofs[1 % pal.roofs.size()], 1.3f);
        box(roof, lot, lot.w * 0.2f, -lot.d * 0.15f, lot.w * 0.3f, lot.d * 0.35f, lot.h, lot.h + 3.0f, plant,
            shade(plant, 0.8f));
        box(roof, lot, -lot.w * 0.25f, lot.d * 0.2f, 2.4f, 2.4f, lot.h, lot.h + 1.6f, plant, plant);
    }
    // Neon: a blade sign standing out from the corner, its characters stacked
    // down both faces, and a billboard over the pavement.
    if (lot.row == 0) {
        const Color neon = ctx.chance(0.5f) ? pal.glow : pal.glow2;
        if (ctx.chance(0.7f)) {
            // The length is limited to the height less 4, which keeps the bottom at least 2 m up.
            // On an 18 m building the sign is at most 14 m long and hangs from 16 m down to 2 m.
            const float sh = std::min(lot.h - 4, ctx.rand(8, 18)), y0 = lot.h - sh - 2;
            const float x = lot.w * 0.5f - 1.2f, z = lot.d * 0.5f + 1.1f;
            box(glow, lot, x, z, 0.4f, 2.0f, y0, lot.h - 2, neon, neon);
            const Color ink = shade(neon, 0.18f);
            // Characters 1.2 m tall repeat every 1.8 m, and the test stops them before the top of
            // the blade. A sign from 2 to 16 m carries seven, starting at 2.5 m.
            for (float y = y0 + 0.5f; y + 1.3f < lot.h - 2; y += 1.8f)
                for (float sx : {-1.0f, 1.0f}) {
                    // The blade is 0.4 m thick, so 0.21 from its middle puts the characters 1 cm
                    // in front of its face.
                    const float fx = x + sx * 0.21f;
                    glow.quadFacing(local(lot, fx, y, z - 0.55f), local(lot, fx, y, z + 0.55f),
                                    local(lot, fx, y + 1.2f, z + 0.55f), local(lot, fx, y + 1.2f, z - 0.55f),
                                    yawRot(lot.yaw) * Vec3(sx, 0, 0), ink);
                }
        }
        if (ctx.chance(0.6f)) {
            // The billboard's top is at most 15.5 m, below the 18 m that is the lowest street-row
            // height in this city.
            float y = ctx.rand(7, 12), h = ctx.rand(2.0f, 3.5f);
            const Color face = ctx.chance(0.5f) ? pal.glow2 : pal.accent;
            box(glow, lot, 0, lot.d * 0.5f + 0.3f, lot.w * 0.7f, 0.3f, y, y + h, face, neon);
            // A bright tube round its edge.
            box(glow, lot, 0, lot.d * 0.5f + 0.47f, lot.w * 0.7f + 0.3f, 0.05f, y + h - 0.15f, y + h + 0.15f,
                Color{1, 1, 1, 1}, Color{1, 1, 1, 1});
        }
    }
    if (lot.h > 40 && ctx.chance(0.3f)) {
        // Neon tubes up the front corners, seen across the city.
        MeshBuilder tubes = ctx.sink.at(Mat::Glow, base(lot));
        const Color tube = ctx.chance(0.5f) ? pal.glow : pal.glow2;
        for (float sx : {-1.0f, 1.0f})
            box(tubes, lot, sx * (lot.w * 0.5f + 0.05f), lot.d * 0.5f + 0.05f, 0.3f, 0.3f, 6, lot.h, tube,
                tube);
    }
    if (top > 60 && ctx.chance(0.35f)) {
        // Rooftop sign and a red aircraft light, part of the skyline from afar.
        if (lot.detail == 0) glow = ctx.sink.at(Mat::Glow, base(lot));
        // Sign and light are measured from top, which includes any upper block. For a lot with
        // detail 0 the builder has just been switched to the one that is not limited to close
        // range; nothing after this uses glow, so no other neon moves with it.
        box(glow, lot, 0, 0, lot.w * 0.5f, 0.5f, top + 1, top + 5, ctx.chance(0.5f) ? pal.glow : pal.glow2,
            pal.glow);
        box(glow, lot, 0, 0, 0.8f, 0.8f, top + 5, top + 5.8f, Color{1, 0.1f, 0.1f, 1},
            Color{1, 0.1f, 0.1f, 1});
    }
}

void tokyo(BuildContext& ctx) {
    auto height = [&](const Lot& lot) {
        float d = roadDistance(ctx, lot.centre);
        float h = lot.row == 0 ? ctx.rand(18, 70) : ctx.rand(25, 110);
        if (ctx.chance(0.12f)) h = ctx.rand(110, 190);
        return d > 300 ? h * 1.2f : h;
    };
    // The roadside rows go first and claim their plots; fill then takes what canBuild still
    // allows. Reversed, city blocks could take the ground behind the street.
    frontage(ctx, {16, 32, 14, 24, 3, 0, 2, 6}, height, [&](const Lot& l) { tokyoBuilding(ctx, l); });
    fill(ctx, 62, 320, 20, 34, false, height, [&](const Lot& l) { tokyoBuilding(ctx, l); });
}

// --- Hanoi: narrow shop-houses, trees by the lake --------------------------

void shopHouse(BuildContext& ctx, const Lot& lot) {
    const Palette& pal = ctx.def.palette;
    MeshBuilder lit = ctx.sink.at(Mat::Lit, base(lot));
    Color facade = ctx.pick(pal.facades);
    // Recovers the number of floors from the height hanoi gives, which is 3.4 per floor plus 0.3.
    // Four floors make 13.9, and 13.9 / 3.4 = 4.09 rounds back to 4. The two formulas have to
    // change together.
    const int floors = static_cast<int>(std::lround(lot.h / 3.4f));
    facadeBlock(ctx, lot, 0, 0, lot.w, lot.d, 0, lot.h, facade, shade(facade, 0.8f),
                ctx.chance(0.6f) ? FacadeKind::Wall : FacadeKind::WallAlt, lot.detail > 0);
    if (lot.detail == 0) {
        lit.gableRoof(local(lot, 0, lot.h, 0), lot.w + 0.4f, lot.d, 2.2f, lot.yaw + 90, ctx.pick(pal.roofs),
                      facade);
        return;
    }
    // Balconies and a canvas awning over the shop on the street side.
    MeshBuilder trim = ctx.sink.detail(Mat::Lit, base(lot));
    const float front = lot.d * 0.5f;
    if (lot.detail == 2) {
        // The nested draw makes half of the awnings the first colour and a quarter each of the
        // other two.
        const Color awning = ctx.chance(0.5f) ? pal.kerbA : (ctx.chance(0.5f) ? pal.accent : pal.foliage);
        // The canvas falls from 3.3 m at the wall to 2.6 m at 1.6 m out, so its facing direction
        // points both up and toward the street.
        trim.quadFacing(
            local(lot, -lot.w * 0.5f + 0.2f, 3.3f, front), local(lot, lot.w * 0.5f - 0.2f, 3.3f, front),
            local(lot, lot.w * 0.5f - 0.2f, 2.6f, front + 1.6f),
            local(lot, -lot.w * 0.5f + 0.2f, 2.6f, front + 1.6f), yawRot(lot.yaw) * Vec3(0, 1, 1), awning);
    }
    // Starts at 1, as the ground floor holds the shop. Slabs lie at multiples of the storey
    // height: 3.4, 6.8 and so on.
    for (int f = 1; f < floors; ++f) {
        if (lot.detail < 2 || !ctx.chance(0.55f)) continue;
        const float y = f * 3.4f;
        box(trim, lot, 0, front + 0.5f, lot.w - 0.4f, 1.0f, y, y + 0.25f, shade(facade, 0.9f), facade);
        // The railing stands on the slab with its outer face level with the slab's edge, 1 m from
        // the wall.
        box(trim, lot, 0, front + 0.95f, lot.w - 0.4f, 0.1f, y + 0.25f, y + 1.1f, shade(pal.trunk, 0.8f),
            pal.trunk);
    }
    if (lot.row == 0 && ctx.chance(0.4f)) {
        // A hanging sign board, lit as the sun goes down.
        MeshBuilder glow = ctx.sink.detail(Mat::Glow, base(lot));
        // The board hangs from 6.8 down to 4.2 m, which leaves it clear above the awning.
        box(glow, lot, lot.w * 0.5f - 0.4f, front + 1.0f, 0.2f, 1.4f, 4.2f, 6.8f,
            ctx.chance(0.5f) ? pal.glow2 : pal.accent, pal.glow);
    }
    if (ctx.chance(0.55f)) {
        lit.gableRoof(local(lot, 0, lot.h, 0), lot.w + 0.4f, lot.d, ctx.rand(1.8f, 3.0f), lot.yaw + 90,
                      ctx.pick(pal.roofs), facade);
    } else {
        box(lit, lot, 0, 0, lot.w, lot.d, lot.h, lot.h + 0.8f, shade(facade, 0.9f), shade(facade, 0.7f));
    }
}

void hanoi(BuildContext& ctx) {
    const Palette& pal = ctx.def.palette;
    auto height = [&](const Lot&) { return 3.4f * ctx.randi(3, 6) + 0.3f; };
    frontage(ctx, {4.5f, 7.5f, 12, 18, 0.2f, 0, 2, 3}, height, [&](const Lot& l) { shopHouse(ctx, l); });
    terraces(ctx, 50, 300, height, [&](const Lot& l) { shopHouse(ctx, l); });
    // Trees along the lakeside road, in the park between it and the water.
    const Centreline& main = ctx.L.main;
    for (float s = 0; s < main.length(); s += 15) {
        RoadSample rs = main.at(s);
        for (float side : {-1.0f, 1.0f}) {
            Vec3 p = rs.pos + rs.right * (side * (ctx.L.halfWidth + 9));
            Vec2 at(p.x, p.z);
            // A tree needs park ground, 6 m from water and 5 m from any road. The road test covers
            // all roads, since a point beside this one may lie on another. With no road in reach
            // the clearance is 1e9 and passes.
            if (!ctx.inPark(at) || ctx.inWater(at, 6) || ctx.L.roads.clearance(at) < 5 || ctx.reserved(at))
                continue;
            tree(ctx, Vec3(p.x, GROUND_Y, p.z), ctx.rand(8, 12), shade(pal.foliage, ctx.rand(0.85f, 1.1f)),
                 pal.trunk);
        }
    }
    // Trees round the lake shore.
    for (const WaterBody& w : ctx.def.water) {
        // Open water is skipped: the planting below joins the last point to the first and works
        // outward from a centre, which suits a closed shore.
        if (!w.closed) continue;
        const Vec2 c = w.centre();
        for (size_t i = 0; i < w.points.size(); ++i) {
            Vec2 p = w.points[i], q = w.points[(i + 1) % w.points.size()];
            // Gives three spots per edge, at 0, 0.34 and 0.68. The next value, 1.02, ends the
            // loop, so the edge's far corner is left to the following edge and gets no second
            // tree.
            for (float t = 0; t < 1; t += 0.34f) {
                Vec2 e = p + (q - p) * t;
                Vec2 out = glm::normalize(e - c);
                for (float off : {10.0f, 22.0f}) {
                    Vec2 at = e + out * off;
                    // Outward here means away from the lake's centre, not square to the shore, so
                    // on an inward bend a spot can land back in the water and has to be tested.
                    if (ctx.L.roads.clearance(at) < 5 || ctx.inWater(at, 2)) continue;
                    tree(ctx, Vec3(at.x, GROUND_Y, at.y), ctx.rand(8, 13),
                         shade(pal.foliage, ctx.rand(0.85f, 1.1f)), pal.trunk);
                }
            }
        }
    }
}

// --- New York: a grid of skyscrapers, brick blocks, yellow cabs ------------

void skyscraper(BuildContext& ctx, const Lot& lot) {
    const Palette& pal = ctx.def.palette;
    MeshBuilder lit = ctx.sink.at(Mat::Lit, base(lot));
    Color facade = ctx.pick(pal.facades);
    if (lot.h < 45) {
        // Brick walk-up with window bands and a water tank.
        Color brick = ctx.chance(0.7f) ? pal.facades[2 + ctx.randi(0, 2)] : facade;
        // The brick shades come from the palette's third entry onward, so the New York palette has
        // to keep suitable colours at those positions.
        facadeBlock(ctx, lot, 0, 0, lot.w, lot.d, 0, lot.h, brick, shade(brick, 0.6f), FacadeKind::Wall,
                    lot.row == 0);
        if (lot.detail > 0) {
            // A cornice round the roof line and a fire escape on the front.
            MeshBuilder trim = ctx.sink.detail(Mat::Lit, base(lot));
            const Color stone = shade(pal.facades[0], 1.1f), iron{0.12f, 0.12f, 0.13f, 1};
            // The cornice is 0.8 m wider in total than the building, which makes it stand out 0.4
            // m on each side.
            box(trim, lot, 0, 0, lot.w + 0.8f, lot.d + 0.8f, lot.h - 0.6f, lot.h + 0.3f, stone, stone);
            if (lot.row == 0 && lot.detail == 2 && lot.w > 14) {
                const float x = ctx.chance(0.5f) ? -lot.w * 0.25f : lot.w * 0.25f;
                // Landings start at 7 m, above the shop floor, and stop 3 m short of the roof.
                // They are 1.4 m deep and touch the wall; the two posts below stand at their outer
                // corners.
                for (float y = 7.0f; y < lot.h - 3; y += 3.4f)
                    box(trim, lot, x, lot.d * 0.5f + 0.7f, 4.0f, 1.4f, y, y + 0.15f, iron, iron);
                box(trim, lot, x - 2.0f, lot.d * 0.5f + 1.35f, 0.12f, 0.12f, 7.0f, lot.h - 3, iron, iron);
                box(trim, lot, x + 2.0f, lot.d * 0.5f + 1.35f, 0.12f, 0.12f, 7.0f, lot.h - 3, iron, iron);
            }
        }
        if (ctx.chance(0.5f)) {
            // The tank is built up from this rooftop point in world axes, not turned with the
            // building: legs 3 m tall, a drum 3.5 m tall on them, then a 1.5 m cone, ending 8 m
            // above the roof.
            Vec3 t = local(lot, lot.w * 0.2f, lot.h, lot.d * 0.1f);
            const Color wood{0.45f, 0.32f, 0.22f, 1};
            for (float dx : {-1.2f, 1.2f})
                lit.box(t + Vec3(dx, 1.5f, 0), Vec3(0.15f, 1.5f, 0.15f), Quat(1, 0, 0, 0), wood, wood);
            lit.frustum(t + Vec3(0, 3, 0), 2.2f, 2.2f, 3.5f, 8, wood);
            lit.frustum(t + Vec3(0, 6.5f, 0), 2.4f, 0, 1.5f, 8, shade(wood, 0.7f));
        }
        return;
    }
    // Setback tower: up to three tiers with glass panels on each face.
    float y = 0, w = lot.w, d = lot.d;
    const int tiers = lot.h > 120 ? 3 : 2;
    const bool glassy = facade.b > facade.r;
    for (int t = 0; t < tiers; ++t) {
        // The first tier takes 45 percent of the height, a middle one 30 percent, and the last
        // runs to the exact top. A 150 m tower breaks at 67.5 and 112.5 m; a 100 m one, with two
        // tiers, breaks at 45 m.
        float y1 = t == tiers - 1 ? lot.h : y + lot.h * (t == 0 ? 0.45f : 0.3f);
        facadeBlock(ctx, lot, 0, 0, w, d, y, y1, glassy ? mix(facade, Color{1, 1, 1, 1}, 0.5f) : facade,
                    shade(facade, 0.8f), glassy ? FacadeKind::Tower : FacadeKind::WallAlt,
                    lot.row == 0 && t == 0);
        // w and d have already been reduced for this tier, so dividing by 0.8 brings back the size
        // of the tier below. If that went from 30 to 24, the parapet is 30.4 wide and edges the
        // lower roof.
        if (t > 0 && lot.detail > 0)
            // A parapet at each setback.
            box(ctx.sink.detail(Mat::Lit, base(lot)), lot, 0, 0, w / 0.8f + 0.4f, d / 0.8f + 0.4f, y,
                y + 1.0f, shade(facade, 1.05f), shade(facade, 0.8f));
        y = y1;
        // Runs after the last tier too, so past the loop w and d are one step smaller than the top
        // tier. The spire relies on this to stay within the roof: a 40 m square tower has a 25.6 m
        // top tier and a spire radius of about 9.2 m.
        w *= 0.8f;
        d *= 0.8f;
    }
    if (lot.h > 150 && ctx.chance(0.6f)) {
        lit.frustum(local(lot, 0, lot.h, 0), std::min(w, d) * 0.45f, 0, lot.h * 0.12f, 4, shade(facade, 1.2f),
                    false, 45);
        // The needle begins at the spire's tip. For a 200 m tower the spire ends at 224 m and the
        // needle at 240 m.
        lit.frustum(local(lot, 0, lot.h * 1.12f, 0), 0.5f, 0, lot.h * 0.08f, 4, Color{0.8f, 0.8f, 0.82f, 1},
                    false);
    }
}

void cab(BuildContext& ctx, const Vec3& at, const Vec3& forward) {
    MeshBuilder b = ctx.sink.detail(Mat::Lit, at);
    Quat r = math::lookRotation(forward);
    const Color yellow = ctx.def.palette.accent, glass{0.15f, 0.18f, 0.22f, 1};
    // The body runs from 0.3 to 1.2 m above the given point, which therefore has to be the
    // pavement surface, not the middle of the car.
    b.box(at + Vec3(0, 0.75f, 0), Vec3(0.95f, 0.45f, 2.3f), r, yellow, yellow);
    // Big enough to swallow the camera behind a car pushed against the barrier.
    ctx.solid(at + Vec3(0, 0.9f, 0), Vec3(0.95f, 0.9f, 2.3f), r);
    b.box(at + Vec3(0, 1.45f, 0) - forward * 0.2f, Vec3(0.85f, 0.3f, 1.2f), r, glass, yellow);
}

void newYork(BuildContext& ctx) {
    auto height = [&](const Lot& lot) {
        float d = roadDistance(ctx, lot.centre);
        float h = ctx.chance(0.35f) ? ctx.rand(18, 42) : ctx.rand(50, 160);
        if (ctx.chance(0.1f)) h = ctx.rand(180, 300);
        return d > 250 ? h * 1.15f : h;
    };
    frontage(ctx, {20, 42, 18, 30, 4, 0, 2, 8}, height, [&](const Lot& l) { skyscraper(ctx, l); });
    fill(ctx, 62, 360, 22, 40, false, height, [&](const Lot& l) { skyscraper(ctx, l); });
    // Cabs parked along the pavements.
    const Centreline& line = ctx.L.main;
    for (float s = 40; s < line.length(); s += ctx.rand(60, 140)) {
        RoadSample rs = line.at(s);
        float side = ctx.chance(0.5f) ? 1.0f : -1.0f;
        Vec3 p = rs.pos + rs.right * (side * (ctx.L.halfWidth + 3.2f));
        // Beside its own road a cab has a clearance of about 3.2 m, so less than 2.5 means that
        // another road, or another stretch of this one, comes close and the cab would stand in the
        // way.
        if (ctx.L.roads.nearest(Vec2(p.x, p.z), 40).clearance < 2.5f) continue;
        // Takes its height from the road sample, so the cabs follow the road where it climbs.
        cab(ctx, Vec3(p.x, rs.pos.y + 0.12f, p.z), rs.forward);
    }
}

// --- Nevada: desert, cacti, a few roadside buildings -------------------------

void cactus(BuildContext& ctx, const Vec3& at) {
    MeshBuilder b = ctx.sink.detail(Mat::Lit, at);
    const Color green{0.35f, 0.5f, 0.3f, 1};
    float h = ctx.rand(3, 7);
    b.box(at + Vec3(0, h * 0.5f, 0), Vec3(0.35f, h * 0.5f, 0.35f), Quat(1, 0, 0, 0), green,
          shade(green, 1.1f));
    for (float side : {-1.0f, 1.0f}) {
        if (!ctx.chance(0.7f)) continue;
        float y = h * ctx.rand(0.35f, 0.6f);
        // The arm reaches from 0.3 to 1.3 m out and so starts just inside the trunk, whose half
        // width is 0.35; the upright piece then rises from its outer end.
        b.box(at + Vec3(side * 0.8f, y, 0), Vec3(0.5f, 0.22f, 0.22f), Quat(1, 0, 0, 0), green, green);
        b.box(at + Vec3(side * 1.15f, y + 0.9f, 0), Vec3(0.22f, 0.9f, 0.22f), Quat(1, 0, 0, 0), green, green);
    }
}

void nevada(BuildContext& ctx) {
    const Palette& pal = ctx.def.palette;
    const Vec3& e = ctx.L.worldEnd;
    // Scrub near the road only: beyond the detail distance it would never be seen.
    for (int i = 0; i < 900; ++i) {
        Vec2 p(ctx.rand(-400, e.x + 400), ctx.rand(-400, e.z + 400));
        // Points with no road within 200 m come back as 1e9 and fall to the upper limit below. The
        // 900 tries are therefore an upper bound, and the number of plants depends on how much
        // ground lies 12 to 140 m from a road.
        const float clearance = ctx.L.roads.clearance(p, 200);
        if (clearance < 12 || clearance > 140 || ctx.reserved(p)) continue;
        if (ctx.chance(0.7f)) {
            cactus(ctx, Vec3(p.x, GROUND_Y, p.y));
        } else {
            MeshBuilder b = ctx.sink.detail(Mat::Lit, p);
            float r = ctx.rand(1.5f, 5);
            b.frustum(Vec3(p.x, GROUND_Y, p.y), r, r * 0.55f, r * 0.8f, 5,
                      shade(pal.silhouetteNear, ctx.rand(0.9f, 1.2f)), true, ctx.rand(0, 70));
        }
    }
    // Motels and diners by the road.
    auto height = [&](const Lot&) { return ctx.rand(4, 9); };
    frontage(ctx, {16, 34, 12, 20, 60, 6, 1, 10}, height, [&](const Lot& lot) {
        // The plot has already been claimed and the walk moves on by its width and the 60 m gap
        // whether or not anything is built, so most plots stay empty desert.
        if (!ctx.chance(0.18f)) return;
        Color c = ctx.pick(pal.facades);
        // Motels get rooms, diners a lit front.
        const bool diner = lot.w < 24;
        // Below 24 m wide counts as a diner, and the same flag picks a plain upper wall and turns
        // on the shop front; wider plots become motels.
        facadeBlock(ctx, lot, 0, 0, lot.w, lot.d, 0, lot.h, c, shade(c, 0.8f),
                    diner ? FacadeKind::Plain : FacadeKind::Wall, diner);
        box(ctx.sink.detail(Mat::Lit, base(lot)), lot, 0, lot.d * 0.5f + 1.5f, lot.w, 3.0f,
            std::min(lot.h, 3.6f), std::min(lot.h, 3.6f) + 0.25f, shade(c, 0.7f), shade(c, 0.9f));
        MeshBuilder glow = ctx.sink.at(Mat::Glow, base(lot));
        // The pole stands 4 m in front of the building and ends 6 m above its roof, where the
        // board begins. The front is at least 13 m from the road edge, so the pole keeps about 9
        // m.
        box(glow, lot, lot.w * 0.4f, lot.d * 0.5f + 4, 0.5f, 0.5f, 0, lot.h + 6, pal.glow, pal.glow);
        box(glow, lot, lot.w * 0.4f, lot.d * 0.5f + 4, 4, 0.6f, lot.h + 6, lot.h + 8.5f, pal.glow2, pal.glow);
    });
}

// --- China: modern glass towers, lit bands; traditional halls near the road -

void chinaBuilding(BuildContext& ctx, const Lot& lot) {
    const Palette& pal = ctx.def.palette;
    MeshBuilder lit = ctx.sink.at(Mat::Lit, base(lot));
    MeshBuilder glow = ctx.sink.detail(Mat::Glow, base(lot));
    if (lot.h < 14) {
        // A traditional hall: red walls, dark tiled hipped roof with gold trim.
        const Color red{0.62f, 0.12f, 0.1f, 1}, tile = pal.roofs[0];
        facadeBlock(ctx, lot, 0, 0, lot.w, lot.d, 0, lot.h, red, red, FacadeKind::WallAlt, false);
        // The five columns divide the front into four equal parts. For a width of 20 they stand at
        // -10, -5, 0, 5 and 10.
        if (lot.detail > 0)
            // A stone plinth and red columns along the front.
            for (int k = 0; k <= 4; ++k)
                box(ctx.sink.detail(Mat::Lit, base(lot)), lot, -lot.w * 0.5f + lot.w * k / 4.0f,
                    lot.d * 0.5f + 1.0f, 0.6f, 0.6f, 0, lot.h, red, red);
        lit.hipRoof(local(lot, 0, lot.h, 0), lot.w + 3, lot.d + 3, 3.5f, 3.0f, lot.yaw, tile);
        box(glow, lot, 0, lot.d * 0.5f + 0.6f, lot.w, 0.2f, lot.h - 0.6f, lot.h, pal.glow, pal.glow);
        if (ctx.chance(0.6f))
            for (float x : {-0.3f, 0.3f})
                box(glow, lot, x * lot.w, lot.d * 0.5f + 1.2f, 0.8f, 0.8f, lot.h - 2.4f, lot.h - 1.4f,
                    pal.glow2, pal.glow2);
        return;
    }
    Color facade = ctx.pick(pal.facades);
    facadeBlock(ctx, lot, 0, 0, lot.w, lot.d, 0, lot.h, facade, shade(facade, 0.7f),
                lot.h > 70 || ctx.chance(0.3f) ? FacadeKind::Tower : FacadeKind::Wall, lot.row == 0);
    // In the call below, the spacing of 10 is far more than the 1.4 m between the limits, so there
    // is one band on each face, ending 0.2 m under the roof line.
    if (lot.h > 80) {
        // Crown: a lit band round the roof line and a short mast.
        bands(ctx.sink.at(Mat::Glow, base(lot)), lot, lot.w, lot.d, lot.h - 1.4f, lot.h, 10, 1.2f, 0,
              [&](int) { return pal.glow; });
        if (ctx.chance(0.5f))
            lit.frustum(local(lot, 0, lot.h + 1.2f, 0), 1.2f, 0, lot.h * 0.12f, 4, shade(facade, 1.3f),
                        false);
    }
}

void china(BuildContext& ctx) {
    auto height = [&](const Lot& lot) {
        // These heights lie below the 14 m at which chinaBuilding switches to a traditional hall,
        // and the other draws start at 30. So halls appear in the street row alone; raising this
        // range past 14 would turn some into modern blocks.
        if (lot.row == 0 && ctx.chance(0.35f)) return ctx.rand(7, 11);
        float h = ctx.rand(30, 90);
        // centre.y is world z. This replaces the ordinary height, but halls have already returned
        // above and keep theirs on either side of the limit.
        if (lot.centre.y > 900) h = ctx.rand(90, 260); // the riverside skyline on the far bank
        return h;
    };
    frontage(ctx, {16, 34, 16, 26, 3, 0, 2, 8}, height, [&](const Lot& l) { chinaBuilding(ctx, l); });
    fill(ctx, 58, 420, 20, 36, false, height, [&](const Lot& l) { chinaBuilding(ctx, l); });
}

// --- Paris: uniform stone blocks with mansard roofs --------------------------

void parisBlock(BuildContext& ctx, const Lot& lot) {
    const Palette& pal = ctx.def.palette;
    MeshBuilder lit = ctx.sink.at(Mat::Lit, base(lot));
    Color stone = ctx.pick(pal.facades), roof = ctx.pick(pal.roofs);
    const float h = lot.h;
    facadeBlock(ctx, lot, 0, 0, lot.w, lot.d, 0, h, stone, stone,
                ctx.chance(0.6f) ? FacadeKind::Wall : FacadeKind::WallAlt, lot.detail > 0);
    if (lot.detail == 0) {
        lit.hipRoof(local(lot, 0, h, 0), lot.w, lot.d, 5.0f, 2.6f, lot.yaw, roof);
        return;
    }
    MeshBuilder trim = ctx.sink.detail(Mat::Lit, base(lot));
    // A cornice under the roof; dormers in it on the street side.
    box(trim, lot, 0, 0, lot.w + 0.6f, lot.d + 0.6f, h - 0.5f, h + 0.1f, shade(stone, 1.05f),
        shade(stone, 0.9f));
    if (lot.detail == 2) {
        // One dormer for each full 6 m of front, and at least one. A 20 m front gets three, at
        // -6.67, 0 and 6.67, each in the middle of an equal share.
        const int dormers = std::max(1, static_cast<int>(lot.w / 6.0f));
        for (int k = 0; k < dormers; ++k) {
            float x = -lot.w * 0.5f + (k + 0.5f) * lot.w / dormers;
            // The dormer's face is set 0.3 m back from the front wall, so it rises out of the roof
            // and not out of the cornice.
            box(trim, lot, x, lot.d * 0.5f - 0.9f, 1.4f, 1.2f, h + 0.6f, h + 2.6f, stone, roof);
            trim.gableRoof(local(lot, x, h + 2.6f, lot.d * 0.5f - 0.9f), 1.6f, 1.4f, 0.8f, lot.yaw + 90, roof,
                           stone);
        }
    }
    // Mansard roof and chimneys.
    lit.hipRoof(local(lot, 0, h, 0), lot.w, lot.d, 5.0f, 2.6f, lot.yaw, roof);
    if (lot.detail == 2)
        for (float x : {-0.3f, 0.25f})
            box(trim, lot, x * lot.w, 0, 1.2f, 2.4f, h + 3, h + 6.5f, shade(stone, 0.85f),
                shade(stone, 0.6f));
}

void paris(BuildContext& ctx) {
    // The narrow range is what gives the even roof line; the other built-up cities spread their
    // heights much further.
    auto height = [&](const Lot&) { return ctx.rand(19.5f, 23.0f); };
    frontage(ctx, {18, 30, 16, 22, 0.5f, 0, 2, 10}, height, [&](const Lot& l) { parisBlock(ctx, l); });
    fill(ctx, 46, 320, 20, 30, false, height, [&](const Lot& l) { parisBlock(ctx, l); });
}

} // namespace

void buildScenery(BuildContext& ctx) {
    // There is no default case, so a new style places no scenery until it is added here.
    // buildSkyline has its own switch, where a missing style would leave the blocks with zero
    // height.
    switch (ctx.def.style) {
    case CityStyle::Tokyo:
        tokyo(ctx);
        break;
    case CityStyle::Hanoi:
        hanoi(ctx);
        break;
    case CityStyle::NewYork:
        newYork(ctx);
        break;
    case CityStyle::Nevada:
        nevada(ctx);
        break;
    case CityStyle::China:
        china(ctx);
        break;
    case CityStyle::Paris:
        paris(ctx);
        break;
    }
}

void buildSkyline(BuildContext& ctx) {
    const Palette& pal = ctx.def.palette;
    const Vec3& e = ctx.L.worldEnd;
    const Vec2 centre(e.x * 0.5f, e.z * 0.5f);
    // Half of the world's diagonal reaches its corners from the centre, so a ring with a radius
    // above this encloses the whole rectangle. The nearer ring stays 420 m beyond the corners.
    const float halfDiag = glm::length(Vec2(e.x, e.z)) * 0.5f;
    struct Ring {
        float radius;
        Color color;
        float scale;
    };
    // The far ring stands 230 m behind the near one and is 1.3 times as tall, so it shows above it
    // in places.
    const Ring rings[2] = {{halfDiag + 650, pal.silhouetteFar, 1.3f},
                           {halfDiag + 420, pal.silhouetteNear, 1.0f}};
    const int segments = 90;
    // The night and evening skylines show their lit windows.
    const bool litSkyline = ctx.def.style == CityStyle::Tokyo || ctx.def.style == CityStyle::China;
    for (const Ring& ring : rings) {
        for (int i = 0; i < segments; ++i) {
            float a0 = (i / static_cast<float>(segments)) * 2 * math::PI;
            // Each stretch spans 4 degrees. The last one ends at a full turn, back where the first
            // began, which closes the ring.
            float a1 = ((i + 1) / static_cast<float>(segments)) * 2 * math::PI;
            Vec2 p0 = centre + Vec2(std::cos(a0), std::sin(a0)) * ring.radius;
            Vec2 p1 = centre + Vec2(std::cos(a1), std::sin(a1)) * ring.radius;
            MeshBuilder b = ctx.sink.at(Mat::Glow, p0);
            // Each stretch splits into blocks of the city's profile.
            const int blocks = 3;
            // The blocks divide the straight chord between p0 and p1, not the arc. At a radius of
            // 1500 the chord is about 105 m and a block about 35 m wide.
            for (int k = 0; k < blocks; ++k) {
                Vec2 q0 = p0 + (p1 - p0) * (k / static_cast<float>(blocks));
                Vec2 q1 = p0 + (p1 - p0) * ((k + 1) / static_cast<float>(blocks));
                float h = 0;
                switch (ctx.def.style) {
                case CityStyle::Tokyo:
                    h = ctx.rand(50, 200);
                    break;
                case CityStyle::NewYork:
                    h = ctx.chance(0.15f) ? ctx.rand(180, 320) : ctx.rand(40, 150);
                    break;
                case CityStyle::China:
                    h = ctx.chance(0.2f) ? ctx.rand(150, 280) : ctx.rand(40, 120);
                    break;
                case CityStyle::Hanoi:
                    h = ctx.rand(15, 45);
                    break;
                case CityStyle::Paris:
                    h = ctx.chance(0.1f) ? ctx.rand(45, 70) : ctx.rand(22, 36);
                    break;
                case CityStyle::Nevada:
                    h = ctx.rand(0, 1) < 0.5f ? ctx.rand(60, 160) : ctx.rand(10, 40);
                    break;
                }
                h *= ring.scale;
                Vec3 a(q0.x, GROUND_Y, q0.y), c(q1.x, GROUND_Y, q1.y);
                // Points from the middle of the block to the city centre, because the skyline is
                // seen from inside the ring.
                Vec3 inward(centre.x - (q0.x + q1.x) * 0.5f, 0, centre.y - (q0.y + q1.y) * 0.5f);
                float topL = h, topR = h;
                if (ctx.def.style == CityStyle::Nevada) {
                    // Mesa shoulders slope instead of stepping.
                    topL = h * ctx.rand(0.7f, 1.0f);
                    topR = h * ctx.rand(0.7f, 1.0f);
                }
                if (litSkyline) {
                    // Lit windows on the far towers, in storeys twice as tall so
                    // that they still read as windows at this distance.
                    FacadeCell far = ctx.atlas.cell(FacadeKind::Tower);
                    // The cell is copied first, so the enlarged storeys and bays stay out of the
                    // atlas entry that the ordinary towers use.
                    far.floorHeight *= 2.5f;
                    far.bayWidth *= 2.5f;
                    // The wall has to be given from left to right as seen from the city. The order
                    // is right when UP crossed with its direction points inward: running toward
                    // -x, the cross product is +z. Otherwise the ends are swapped.
                    const bool forward = glm::dot(glm::cross(UP, c - a), inward) > 0;
                    MeshBuilder f = ctx.sink.at(Mat::FacadeGlow, p0);
                    facadeWall(
                        f, ctx.atlas, forward ? a : c, forward ? c : a, h,
                        {&far, shade(mix(Color{1, 1, 1, 1}, ring.color, 0.5f), ring.scale > 1 ? 0.55f : 0.8f),
                         ctx.rand(0, 1), ctx.randi(0, 8), ctx.towardSun, 1.0f});
                    // The window wall takes the place of the plain silhouette below; drawing both
                    // would put two surfaces in the same plane.
                    continue;
                }
                b.quadFacing(a, c, c + Vec3(0, topR, 0), a + Vec3(0, topL, 0), inward, ring.color);
            }
        }
    }
}

} // namespace nc::maps::detail
