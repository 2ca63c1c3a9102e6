// What stands on the pavement between the road and the buildings: street
// lamps, trees, railings and the small lit things of a night street, each in
// its city's own design. Every kind is one small mesh built once and stamped
// along the road into the merged detail meshes, which drop out at a distance.

#include "content/maps/CityGeometry.h"

#include <cmath>

namespace nc::maps::detail {

namespace {

constexpr Vec3 UP(0, 1, 0);
const Quat NO_TURN(1, 0, 0, 0);
// The pavement runs from the barrier (a metre wide) out to here.
constexpr float PAVEMENT_OUT = 5.0f;
constexpr float PAVEMENT_Y = 0.12f;

// One kind of street furniture in its own frame: y up from the pavement,
// +x toward the road. Parts in the lit material and unlit (lamp heads, signs).
struct Prop {
    Mesh lit, glow;
    bool empty() const { return lit.positions.empty() && glow.positions.empty(); }
};

void stamp(BuildContext& ctx, const Prop& p, const Vec3& at, float yaw) {
    const Mat4 m = glm::translate(Mat4(1.0f), at) * glm::mat4_cast(math::angleAxis(yaw, UP));
    if (!p.lit.positions.empty()) ctx.sink.detail(Mat::Lit, at).mesh().append(p.lit, m);
    if (!p.glow.positions.empty()) ctx.sink.detail(Mat::Glow, at).mesh().append(p.glow, m);
}

Prop lamp(const BuildContext& ctx) {
    const Palette& pal = ctx.def.palette;
    Prop p;
    MeshBuilder b(p.lit), g(p.glow);
    const Color steel{0.35f, 0.36f, 0.4f, 1};
    switch (ctx.def.style) {
    case CityStyle::Tokyo: {
        // A slim mast with a long arm and a cool white head.
        b.frustum(Vec3(0), 0.16f, 0.1f, 9.0f, 6, steel, false);
        b.beam(Vec3(0, 8.8f, 0), Vec3(2.6f, 9.1f, 0), 0.12f, 0.12f, steel);
        g.box(Vec3(2.5f, 8.95f, 0), Vec3(0.7f, 0.08f, 0.22f), NO_TURN, mix(pal.glow, Color{1, 1, 1, 1}, 0.6f),
              mix(pal.glow, Color{1, 1, 1, 1}, 0.6f));
        break;
    }
    case CityStyle::Hanoi: {
        // A green post with two warm lanterns on scrolled arms.
        const Color green{0.18f, 0.32f, 0.24f, 1}, warm{1.0f, 0.85f, 0.55f, 1};
        b.frustum(Vec3(0), 0.28f, 0.2f, 0.8f, 6, green);
        b.frustum(Vec3(0, 0.8f, 0), 0.1f, 0.08f, 4.6f, 6, green, false);
        for (float s : {-1.0f, 1.0f}) {
            b.beam(Vec3(0, 4.8f, 0), Vec3(0, 5.2f, s * 0.9f), 0.08f, 0.08f, green);
            g.bicone(Vec3(0, 5.0f, s * 0.9f), 0.3f, 0.3f, 0.3f, 4, warm, shade(warm, 0.85f));
        }
        b.frustum(Vec3(0, 5.4f, 0), 0.12f, 0, 0.5f, 6, green);
        break;
    }
    case CityStyle::NewYork: {
        // The grey cobra head over the kerb.
        b.frustum(Vec3(0), 0.18f, 0.11f, 8.5f, 6, steel, false);
        b.beam(Vec3(0, 8.3f, 0), Vec3(1.4f, 8.9f, 0), 0.12f, 0.12f, steel);
        b.beam(Vec3(1.4f, 8.9f, 0), Vec3(2.6f, 8.9f, 0), 0.12f, 0.12f, steel);
        b.box(Vec3(2.8f, 8.85f, 0), Vec3(0.45f, 0.12f, 0.22f), NO_TURN, steel, steel);
        g.box(Vec3(2.8f, 8.72f, 0), Vec3(0.38f, 0.02f, 0.16f), NO_TURN, Color{1, 0.95f, 0.85f, 1},
              Color{1, 0.95f, 0.85f, 1});
        break;
    }
    case CityStyle::Nevada: {
        // A tall highway mast with a head over the road, lit at sunset.
        const Color head{1.0f, 0.85f, 0.6f, 1};
        b.frustum(Vec3(0), 0.22f, 0.13f, 11.0f, 6, steel, false);
        b.beam(Vec3(0, 10.8f, 0), Vec3(3.2f, 11.2f, 0), 0.14f, 0.14f, steel);
        g.box(Vec3(3.1f, 11.1f, 0), Vec3(0.6f, 0.1f, 0.25f), NO_TURN, head, head);
        break;
    }
    case CityStyle::China: {
        // A red post hung with two red lanterns under a gold cap.
        const Color red{0.62f, 0.1f, 0.08f, 1}, gold{0.95f, 0.72f, 0.2f, 1};
        b.box(Vec3(0, 0.3f, 0), Vec3(0.35f, 0.3f, 0.35f), NO_TURN, Color{0.55f, 0.53f, 0.5f, 1},
              Color{0.6f, 0.58f, 0.55f, 1});
        b.box(Vec3(0, 3.5f, 0), Vec3(0.13f, 3.0f, 0.13f), NO_TURN, red, red);
        b.beam(Vec3(0, 6.3f, -1.1f), Vec3(0, 6.3f, 1.1f), 0.12f, 0.16f, red);
        b.frustum(Vec3(0, 6.5f, 0), 0.35f, 0, 0.5f, 4, gold, false, 45);
        for (float s : {-1.0f, 1.0f}) {
            g.bicone(Vec3(0, 5.6f, s * 0.95f), 0.38f, 0.32f, 0.32f, 6, pal.glow2, shade(pal.glow2, 0.8f));
            b.box(Vec3(0, 6.05f, s * 0.95f), Vec3(0.03f, 0.2f, 0.03f), NO_TURN, gold, gold);
        }
        break;
    }
    case CityStyle::Paris: {
        // A black cast-iron lantern post.
        const Color iron{0.1f, 0.12f, 0.12f, 1}, glass{0.95f, 0.92f, 0.8f, 1};
        b.frustum(Vec3(0), 0.3f, 0.16f, 1.0f, 8, iron);
        b.frustum(Vec3(0, 1.0f, 0), 0.1f, 0.08f, 3.2f, 6, iron, false);
        b.frustum(Vec3(0, 4.2f, 0), 0.12f, 0.3f, 0.2f, 6, iron);
        b.frustum(Vec3(0, 4.4f, 0), 0.28f, 0.34f, 0.7f, 6, glass);
        b.frustum(Vec3(0, 5.1f, 0), 0.4f, 0.05f, 0.45f, 6, iron);
        break;
    }
    }
    return p;
}

Prop tree(const BuildContext& ctx) {
    const Palette& pal = ctx.def.palette;
    Prop p;
    MeshBuilder b(p.lit);
    const Color leaf = pal.foliage, dark = shade(pal.foliage, 0.72f), bark = pal.trunk;
    switch (ctx.def.style) {
    case CityStyle::Paris:
        // A plane tree pruned round and flat-topped, as the boulevards keep them.
        b.frustum(Vec3(0), 0.26f, 0.2f, 3.8f, 5, bark, false);
        b.frustum(Vec3(0, 3.6f, 0), 1.2f, 2.0f, 0.8f, 7, dark, false, 10);
        b.frustum(Vec3(0, 4.4f, 0), 2.0f, 2.0f, 1.8f, 7, leaf, false, 10);
        b.frustum(Vec3(0, 6.2f, 0), 2.0f, 1.1f, 0.8f, 7, shade(leaf, 1.1f), true, 10);
        // A cast-iron grille round its foot.
        b.box(Vec3(0, 0.02f, 0), Vec3(0.8f, 0.03f, 0.8f), NO_TURN, Color{0.1f, 0.12f, 0.12f, 1},
              Color{0.1f, 0.12f, 0.12f, 1});
        break;
    case CityStyle::Nevada: {
        // A palm: a leaning trunk and drooping fronds.
        const Color frond{0.3f, 0.5f, 0.25f, 1};
        b.frustum(Vec3(0), 0.3f, 0.2f, 9.0f, 5, Color{0.5f, 0.38f, 0.26f, 1}, false);
        for (int k = 0; k < 6; ++k) {
            float a = k / 6.0f * 2 * math::PI;
            Vec3 tip(std::cos(a) * 3.2f, 7.6f, std::sin(a) * 3.2f);
            b.beam(Vec3(0, 9.0f, 0), tip, 0.8f, 0.1f, frond);
        }
        break;
    }
    case CityStyle::China:
        // A willow: a tall crown hanging low.
        b.frustum(Vec3(0), 0.25f, 0.18f, 3.0f, 5, bark, false);
        b.bicone(Vec3(0, 4.4f, 0), 2.2f, 2.2f, 1.0f, 7, shade(leaf, 1.35f), shade(leaf, 1.1f), 10);
        b.frustum(Vec3(0, 2.0f, 0), 1.9f, 2.2f, 2.4f, 7, shade(leaf, 1.15f), false, 35);
        break;
    default:
        // A round crown over a straight trunk.
        b.frustum(Vec3(0), 0.24f, 0.18f, 3.4f, 5, bark, false);
        b.bicone(Vec3(0, 5.4f, 0), 2.6f, 2.6f, 1.4f, 7, leaf, dark, 15);
        b.bicone(Vec3(0.8f, 6.4f, 0.5f), 1.6f, 1.6f, 0.9f, 6, shade(leaf, 1.08f), dark, 40);
        break;
    }
    return p;
}

// A stretch of railing along the pavement's outer edge, `length` long along +z.
Prop railing(const BuildContext& ctx, float length) {
    Prop p;
    MeshBuilder b(p.lit);
    switch (ctx.def.style) {
    case CityStyle::Tokyo: {
        // A guard rail: white posts and a pale rail.
        const Color rail{0.75f, 0.78f, 0.82f, 1};
        b.box(Vec3(0, 0.8f, 0), Vec3(0.05f, 0.1f, length * 0.5f), NO_TURN, rail, rail);
        for (float z = -length * 0.5f + 0.5f; z < length * 0.5f; z += 4.0f)
            b.box(Vec3(0, 0.4f, z), Vec3(0.05f, 0.4f, 0.05f), NO_TURN, rail, rail);
        break;
    }
    case CityStyle::China: {
        // A stone balustrade.
        const Color stone{0.72f, 0.7f, 0.66f, 1};
        b.box(Vec3(0, 0.85f, 0), Vec3(0.16f, 0.08f, length * 0.5f), NO_TURN, stone, shade(stone, 1.05f));
        b.box(Vec3(0, 0.08f, 0), Vec3(0.16f, 0.08f, length * 0.5f), NO_TURN, stone, stone);
        for (float z = -length * 0.5f + 0.3f; z < length * 0.5f; z += 2.0f)
            b.box(Vec3(0, 0.45f, z), Vec3(0.09f, 0.35f, 0.09f), NO_TURN, shade(stone, 0.92f), stone);
        break;
    }
    default: {
        // Low black iron railings on thin posts.
        const Color iron{0.12f, 0.13f, 0.14f, 1};
        b.box(Vec3(0, 0.95f, 0), Vec3(0.04f, 0.04f, length * 0.5f), NO_TURN, iron, iron);
        b.box(Vec3(0, 0.35f, 0), Vec3(0.03f, 0.03f, length * 0.5f), NO_TURN, iron, iron);
        for (float z = -length * 0.5f + 0.5f; z < length * 0.5f; z += 4.0f)
            b.box(Vec3(0, 0.5f, z), Vec3(0.04f, 0.5f, 0.04f), NO_TURN, iron, iron);
        break;
    }
    }
    return p;
}

// A pair of lit vending machines, Tokyo's kerbside glow at night.
Prop vendingMachines(const BuildContext& ctx) {
    Prop p;
    MeshBuilder b(p.lit), g(p.glow);
    const Color body{0.85f, 0.87f, 0.9f, 1};
    for (float z : {-0.55f, 0.55f}) {
        b.box(Vec3(0, 0.95f, z), Vec3(0.4f, 0.95f, 0.5f), NO_TURN, body, body);
        g.quadFacing(Vec3(0.41f, 0.7f, z - 0.4f), Vec3(0.41f, 0.7f, z + 0.4f), Vec3(0.41f, 1.75f, z + 0.4f),
                     Vec3(0.41f, 1.75f, z - 0.4f), Vec3(1, 0, 0),
                     z < 0 ? ctx.def.palette.glow : Color{1, 1, 0.95f, 1});
    }
    return p;
}

struct Plan {
    float lampEvery = 40;
    float treeEvery = 0;    // 0: no street trees
    float treeShare = 1;    // of the places left between lamps
    bool railings = false;  // along every straight, else only by the water
    float vendingEvery = 0; // 0: none
};

Plan planFor(CityStyle style) {
    switch (style) {
    case CityStyle::Tokyo:
        return {34, 0, 0, true, 55};
    case CityStyle::Hanoi:
        return {38, 13, 0.8f, false, 0};
    case CityStyle::NewYork:
        return {36, 18, 0.35f, false, 0};
    case CityStyle::Nevada:
        return {55, 22, 1, false, 0}; // palms on the casino strip only
    case CityStyle::China:
        return {30, 15, 0.6f, false, 0};
    case CityStyle::Paris:
        return {30, 15, 0.9f, false, 0};
    }
    return {};
}

} // namespace

void buildStreets(BuildContext& ctx) {
    const CityLayout& L = ctx.L;
    const Plan plan = planFor(ctx.def.style);
    const Prop lampProp = lamp(ctx), treeProp = tree(ctx), vending = vendingMachines(ctx);
    const float railLength = 8.0f;
    const Prop railProp = railing(ctx, railLength);
    const Centreline& line = L.main;
    const float len = line.length();
    // Nevada's palms stand along the casino strip, nowhere else in the desert.
    float palmsFrom = 0, palmsLength = len;
    if (ctx.def.style == CityStyle::Nevada) {
        palmsLength = 0;
        for (const Landmark& lm : ctx.def.landmarks)
            if (lm.kind == LandmarkKind::CasinoStrip) {
                palmsFrom = line.project(lm.pos);
                palmsLength = line.forwardDistance(palmsFrom, line.project(lm.pos2));
            }
    }
    // A spot on the pavement at `off` metres from the road edge, if it is
    // clear of the other roads, the reserves and the grid.
    auto spot = [&](float s, float side, float off, Vec3& at, float& yaw) {
        RoadSample rs = line.at(s);
        at = rs.pos + rs.right * (side * (L.halfWidth + off));
        const Vec2 p(at.x, at.z);
        // Nearer to some road than to this one's edge: another road, or the
        // far side of a hairpin.
        if (L.roads.clearance(p, 60) < off - 1.0f || ctx.reserved(p) || ctx.inWater(p, 1)) return false;
        at.y = rs.pos.y + PAVEMENT_Y - 0.02f;
        // The prop's +x toward the road.
        yaw = yawOf(rs.right * -side) - 90;
        return true;
    };
    for (float side : {-1.0f, 1.0f}) {
        const float phase = side > 0 ? 0.0f : plan.lampEvery * 0.5f;
        for (float s = 20 + phase; s < len - 20; s += plan.lampEvery) {
            Vec3 at;
            float yaw;
            if (spot(s, side, 2.4f, at, yaw)) stamp(ctx, lampProp, at, yaw);
        }
        if (plan.treeEvery > 0)
            for (float s = 12 + phase; s < len - 12; s += plan.treeEvery) {
                // Trees keep their distance from the lamps' arms.
                float fromLamp = std::fmod(s - 20 - phase + plan.lampEvery * 10, plan.lampEvery);
                if (fromLamp < 6 || fromLamp > plan.lampEvery - 6 || !ctx.chance(plan.treeShare)) continue;
                if (line.forwardDistance(palmsFrom, s) > palmsLength) continue;
                Vec3 at;
                float yaw;
                if (spot(s, side, 3.8f, at, yaw)) stamp(ctx, treeProp, at, yaw + ctx.rand(0, 90));
            }
        for (float s = 0; s < len; s += railLength) {
            Vec3 at;
            float yaw;
            if (!spot(s + railLength * 0.5f, side, PAVEMENT_OUT - 0.2f, at, yaw)) continue;
            if (!plan.railings && !ctx.inPark(Vec2(at.x, at.z))) continue;
            // Only on the straights: a rail of straight pieces shows its joints on a bend.
            if (std::fabs(line.at(s).curvature) > 1.0f / 300.0f) continue;
            stamp(ctx, railProp, at, yaw);
        }
        if (plan.vendingEvery > 0)
            for (float s = 30 + phase; s < len - 30; s += plan.vendingEvery) {
                Vec3 at;
                float yaw;
                if (ctx.chance(0.6f) && spot(s, side, 4.2f, at, yaw)) stamp(ctx, vending, at, yaw);
            }
    }
}

} // namespace nc::maps::detail
