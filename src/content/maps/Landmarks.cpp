// The landmarks that tell the cities apart: expressway, lake pavilion,
// suspension bridge, casino strip, spired tower, gate, lattice tower,
// roundabout arch, boulevard trees and mesas.

#include "content/maps/CityGeometry.h"

#include <algorithm>
#include <cmath>

namespace nc::maps::detail {

namespace {

// Together with a flat heading d, glm::cross(UP, d) gives the sideways axis used below: for d =
// (0, 0, 1) it is (1, 0, 0), so side = +1 and -1 pick the two edges of a deck or road.
constexpr Vec3 UP(0, 1, 0);
// Default foot height for landmarks, just under zero, so thin layers are lifted from it by a few
// centimetres: paving at +0.06 ends up at 0.01.
constexpr float GROUND_Y = -0.05f;
// The identity rotation, with w first, for boxes that stay aligned with the world axes.
const Quat NO_TURN(1, 0, 0, 0);

// Map positions are 2D, and their y is the world's z; mixing the two up would mirror or misplace a
// landmark.
Vec3 at3(const Vec2& p, float y = GROUND_Y) {
    return Vec3(p.x, y, p.y);
}
// Height is dropped before normalising, so a sloping road still gives a level heading and decks
// and gates don't tilt.
Vec3 flatDir(const Vec3& v) {
    return math::normalizeSafe(Vec3(v.x, 0, v.z));
}

// The straight stretch of the main road between the points nearest to a and b,
// extended by `extra` at both ends.
void stretch(const BuildContext& ctx, const Vec2& a, const Vec2& b, float extra, Vec3& from, Vec3& to) {
    const Centreline& m = ctx.L.main;
    // Both points are first moved onto the centreline, so they need not lie exactly on the road.
    // The result is a straight chord and ignores bends between them.
    Vec3 p = m.at(m.project(a)).pos, q = m.at(m.project(b)).pos;
    Vec3 d = flatDir(q - p);
    from = p - d * extra;
    to = q + d * extra;
}

bool clearOfRoads(const BuildContext& ctx, const Vec2& p, float gap) {
    return ctx.L.roads.clearance(p, 80) >= gap;
}

// --- Tokyo -------------------------------------------------------------------

void expressway(BuildContext& ctx, const Landmark& lm) {
    const Palette& pal = ctx.def.palette;
    Vec3 a, b;
    stretch(ctx, lm.pos, lm.pos2, 260, a, b);
    // Here size is the deck's height above zero; zero or less falls back to 13 m.
    const float h = lm.size > 0 ? lm.size : 13;
    const float halfDeck = 11;
    const Vec3 d = flatDir(b - a), r = glm::cross(UP, d);
    const Quat rot = math::lookRotation(d);
    const float len = glm::length(b - a);
    const Color concrete{0.32f, 0.33f, 0.37f, 1};
    // The deck is built in 40 m spans, each with builders requested at its own centre, and the
    // last span takes what is left. A length of 530 m gives 13 full spans and one of 10 m.
    for (float t = 0; t < len; t += 40) {
        float seg = std::min(40.0f, len - t);
        Vec3 c = a + d * (t + seg * 0.5f);
        // Replaces the road's height, so the deck stays level even where the road below climbs.
        c.y = h;
        MeshBuilder lit = ctx.sink.at(Mat::Lit, c);
        MeshBuilder glow = ctx.sink.at(Mat::Glow, c);
        // The extra 0.05 m of half length makes neighbouring spans overlap by 0.1 m, which closes
        // the seams between them.
        lit.box(c, Vec3(halfDeck, 0.8f, seg * 0.5f + 0.05f), rot, concrete, shade(concrete, 0.6f), true);
        // Each parapet is centred 10.7 m out with a half width of 0.3 m, so its outer face is
        // flush with the deck's edge at 11 m. Its lower edge, 1.4 - 0.6 = 0.8 m above the deck's
        // centre, rests on the deck's top.
        for (float side : {-1.0f, 1.0f}) {
            lit.box(c + r * (side * (halfDeck - 0.3f)) + Vec3(0, 1.4f, 0), Vec3(0.3f, 0.6f, seg * 0.5f), rot,
                    concrete, concrete);
            // Light strips along the deck edges, cyan below and magenta on the wall.
            glow.box(c + r * (side * (halfDeck + 0.05f)) + Vec3(0, -0.5f, 0), Vec3(0.06f, 0.15f, seg * 0.5f),
                     rot, pal.glow, pal.glow);
            // The parapet's inner face lies 10.4 m out and this strip covers 10.29 to 10.41 m, so
            // it bites in slightly and shows on the side facing the deck.
            glow.box(c + r * (side * (halfDeck - 0.65f)) + Vec3(0, 1.9f, 0), Vec3(0.06f, 0.08f, seg * 0.5f),
                     rot, pal.glow2, pal.glow2);
        }
        // Lamps under the deck light the road below.
        for (float u : {-10.0f, 10.0f})
            glow.box(c + d * u + Vec3(0, -0.85f, 0), Vec3(0.7f, 0.06f, 0.25f), rot, Color{1, 0.92f, 0.75f, 1},
                     Color{1, 0.92f, 0.75f, 1});
        // Pillars on both sides, clear of every road.
        Vec3 base = a + d * t;
        // Pillars stand at the start of a span, not its middle. One that would come within 1.5 m
        // of a road is left out while the deck carries on above, so crossing streets stay open.
        for (float side : {-1.0f, 1.0f}) {
            Vec3 p = base + r * (side * (ctx.L.halfWidth + 3.5f));
            if (!clearOfRoads(ctx, Vec2(p.x, p.z), 1.5f)) continue;
            // The box runs from the ground to the deck's underside: its centre is the mean of the
            // two heights and its half height is half their difference. For h = 13 that is 12.2
            // and -0.05, so the centre is 6.075 and the half height 6.125.
            const Vec3 pillar(p.x, (h - 0.8f + GROUND_Y) * 0.5f, p.z),
                pillarHalf(0.9f, (h - 0.8f - GROUND_Y) * 0.5f, 0.9f);
            lit.box(pillar, pillarHalf, rot, concrete, concrete);
            // Collision uses the same box as the drawn pillar, so change both together. The flared
            // head is drawn only.
            ctx.solid(pillar, pillarHalf, rot);
            // A flared head under the deck.
            lit.box(Vec3(p.x, h - 1.5f, p.z) - r * (side * 0.6f), Vec3(1.6f, 0.7f, 1.3f), rot,
                    shade(concrete, 1.1f), concrete, true);
        }
        // Direction boards on the deck's edge, white on green, lit from below.
        if (static_cast<int>(t / 40) % 4 == 1) {
            // Spans 1, 5, 9 and so on carry a board. It hangs at the start of the span, its top
            // 1.0 m below the deck's centre and so 0.2 m under the deck's underside.
            const Color board{0.1f, 0.45f, 0.3f, 1}, text{0.95f, 0.97f, 0.95f, 1};
            const Vec3 at = c + r * (halfDeck * 0.45f) + Vec3(0, -2.4f, 0) - d * (seg * 0.5f);
            glow.box(at, Vec3(4.5f, 1.4f, 0.1f), rot, board, board);
            // The text bars are moved 0.12 m against d, past the board's 0.1 m half thickness, so
            // they appear on the face met by traffic travelling along d.
            for (float x : {-2.8f, -0.6f, 1.8f})
                glow.box(at + r * x - d * 0.12f, Vec3(0.8f, 0.25f, 0.02f), rot, text, text);
        }
        // Lamps with lit heads every other span.
        if (static_cast<int>(t / 40) % 2 == 0) {
            // The post starts on the deck's top, 0.8 m above its centre, and is 6 m tall, so the
            // head at 6.1 m caps it.
            Vec3 lamp = c + r * (halfDeck - 0.4f) + Vec3(0, 0.8f, 0);
            lit.box(lamp + Vec3(0, 3, 0), Vec3(0.12f, 3, 0.12f), rot, concrete, concrete);
            glow.box(lamp + Vec3(-0.6f, 6.1f, 0), Vec3(0.8f, 0.15f, 0.3f), rot, Color{1, 0.9f, 0.7f, 1},
                     Color{1, 0.9f, 0.7f, 1});
        }
    }
}

// --- Hanoi -------------------------------------------------------------------

void lakePavilion(BuildContext& ctx, const Landmark& lm) {
    const Palette& pal = ctx.def.palette;
    const Vec3 c = at3(lm.pos, 0.1f);
    MeshBuilder lit = ctx.sink.at(Mat::Lit, c);
    const float island = lm.size > 0 ? lm.size : 30;
    // The layers stack upward from c: the bank ends at 0.9 m, the grass adds 0.2 m, and the first
    // storey therefore starts at y = 1.1. Changing a layer means changing that start as well.
    lit.frustum(c - Vec3(0, 0.5f, 0), island, island * 0.92f, 1.4f, 20, Color{0.55f, 0.5f, 0.4f, 1});
    lit.frustum(c + Vec3(0, 0.9f, 0), island * 0.85f, island * 0.8f, 0.2f, 20, shade(pal.foliage, 0.9f));
    // Three storeys, each under its own flared roof.
    const Color wall{0.92f, 0.88f, 0.8f, 1}, roof{0.45f, 0.2f, 0.15f, 1};
    // Running height above c. Each storey adds its walls and then 0.6 m for its roof: 1.1 rises to
    // 5.6 for the first roof, the second storey starts at 6.2, and the finial's base ends up 0.4 m
    // above 13.4.
    float y = 1.1f;
    const float sizes[3] = {7.0f, 5.0f, 3.4f}, heights[3] = {4.5f, 3.2f, 2.8f};
    for (int k = 0; k < 3; ++k) {
        lit.box(c + Vec3(0, y + heights[k] * 0.5f, 0),
                Vec3(sizes[k] * 0.5f, heights[k] * 0.5f, sizes[k] * 0.5f), NO_TURN, wall, wall);
        // Dark arched openings on every face.
        for (int f = 0; f < 4; ++f) {
            // Quarter turns give the outward normal n of each wall and the direction rr along it,
            // so one set of corner formulas serves all four faces. The 0.05 m offset below keeps
            // the opening from flickering against the wall.
            Quat q = math::angleAxis(90.0f * f, UP);
            Vec3 n = q * Vec3(0, 0, 1), rr = q * Vec3(1, 0, 0);
            Vec3 o = c + n * (sizes[k] * 0.5f + 0.05f) + Vec3(0, y + 0.4f, 0);
            float w = sizes[k] * 0.18f;
            lit.quadFacing(o - rr * w, o + rr * w, o + rr * w + Vec3(0, heights[k] * 0.55f, 0),
                           o - rr * w + Vec3(0, heights[k] * 0.55f, 0), n, Color{0.25f, 0.2f, 0.18f, 1});
        }
        y += heights[k];
        lit.hipRoof(c + Vec3(0, y, 0), sizes[k] + 2.2f, sizes[k] + 2.2f, 1.3f, (sizes[k] + 2.2f) * 0.32f, 0,
                    roof);
        // The eaves' corners curl up.
        const float e = (sizes[k] + 2.2f) * 0.5f;
        // The beams start at 80 percent of the way to each corner and end 0.7 m beyond the eaves
        // and 0.75 m higher, which makes the upturned tip.
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                lit.beam(c + Vec3(sx * e * 0.8f, y + 0.15f, sz * e * 0.8f),
                         c + Vec3(sx * (e + 0.7f), y + 0.9f, sz * (e + 0.7f)), 0.3f, 0.2f, roof);
        y += 0.6f;
    }
    lit.frustum(c + Vec3(0, y + 0.4f, 0), 0.35f, 0, 1.6f, 6, Color{0.8f, 0.6f, 0.2f, 1});
    // Trees on the island.
    for (int i = 0; i < 7; ++i) {
        // Seven equal steps round the circle, turned by 0.3 radians. The ring at 0.62 of the
        // island's radius stays inside the grass, whose top has a radius of 0.8.
        float a = i / 7.0f * 2 * math::PI + 0.3f;
        Vec3 t = c + Vec3(std::cos(a), 0, std::sin(a)) * (island * 0.62f) + Vec3(0, 1.0f, 0);
        MeshBuilder b = ctx.sink.at(Mat::Lit, t);
        b.box(t + Vec3(0, 1.6f, 0), Vec3(0.25f, 1.6f, 0.25f), NO_TURN, pal.trunk, pal.trunk);
        b.bicone(t + Vec3(0, 5, 0), 3.2f, 4, 2, 6, pal.foliage, shade(pal.foliage, 0.75f), a * 40);
    }
    // A red arched footbridge from the island toward the nearest shore.
    Vec2 shore = lm.pos + Vec2(-1, -0.4f) * 1.0f;
    // Only the heading of the offset survives normalising, about (-0.93, -0.37); its length has no
    // effect on the bridge.
    Vec2 dir = glm::normalize(shore - lm.pos);
    // Starting at 0.9 of the radius puts the bridge's first end over the bank, whose top reaches
    // 0.92, so there is no gap at the shore.
    Vec3 from = c + Vec3(dir.x, 0, dir.y) * (island * 0.9f);
    const Color red{0.8f, 0.12f, 0.1f, 1};
    const int pieces = 10;
    const float span = 60;
    // Ten straight pieces of 6 m each follow a sine arc that rises from 1 m above c at the ends to
    // 5 m in the middle. Neighbours evaluate p at the same fraction, so their ends meet.
    for (int k = 0; k < pieces; ++k) {
        float t0 = k / static_cast<float>(pieces), t1 = (k + 1) / static_cast<float>(pieces);
        auto p = [&](float t) {
            return from + Vec3(dir.x, 0, dir.y) * (span * t) +
                   Vec3(0, 1.0f + 4.0f * std::sin(t * math::PI), 0);
        };
        MeshBuilder b = ctx.sink.at(Mat::Lit, p(t0));
        b.beam(p(t0), p(t1), 3.0f, 0.4f, red);
        // The rails are 1.4 m from the middle of a deck 3 m wide, just inside its edges.
        Vec3 side = glm::cross(UP, Vec3(dir.x, 0, dir.y)) * 1.4f;
        b.beam(p(t0) + side + Vec3(0, 1, 0), p(t1) + side + Vec3(0, 1, 0), 0.15f, 0.15f, red);
        b.beam(p(t0) - side + Vec3(0, 1, 0), p(t1) - side + Vec3(0, 1, 0), 0.15f, 0.15f, red);
    }
}

// --- New York ----------------------------------------------------------------

void suspensionBridge(BuildContext& ctx, const Landmark& lm) {
    // Height zero is used instead of GROUND_Y because deckY and cableY below give heights measured
    // from zero.
    const Vec3 a = at3(lm.pos, 0), b = at3(lm.pos2, 0);
    const Vec3 d = flatDir(b - a), r = glm::cross(UP, d);
    const float len = glm::length(b - a);
    const Quat rot = math::lookRotation(d);
    const Color stone{0.58f, 0.52f, 0.46f, 1}, steel{0.3f, 0.33f, 0.38f, 1}, deckC{0.35f, 0.35f, 0.37f, 1};
    // Takes a fraction of the bridge's length, not metres. The deck is 2 m high at both ends and
    // 16 m in the middle; the cables and suspenders use the same function, so they follow any
    // change of its shape.
    auto deckY = [&](float t) { return 2.0f + 14.0f * std::sin(t * math::PI); };
    const int pieces = 24;
    for (int k = 0; k < pieces; ++k) {
        float t0 = k / static_cast<float>(pieces), t1 = (k + 1) / static_cast<float>(pieces);
        Vec3 p0 = a + d * (len * t0) + Vec3(0, deckY(t0), 0), p1 = a + d * (len * t1) + Vec3(0, deckY(t1), 0);
        MeshBuilder m = ctx.sink.at(Mat::Lit, p0);
        m.beam(p0, p1, 24, 1.6f, deckC);
        m.beam(p0 + r * 12.0f + Vec3(0, 1.2f, 0), p1 + r * 12.0f + Vec3(0, 1.2f, 0), 0.4f, 0.8f, steel);
        m.beam(p0 - r * 12.0f + Vec3(0, 1.2f, 0), p1 - r * 12.0f + Vec3(0, 1.2f, 0), 0.4f, 0.8f, steel);
    }
    // Two stone towers with gothic openings (a portal beam over each).
    const float towerH = 84;
    // Tower positions as fractions of the length. The cable curve and the range of the suspenders
    // read them too, so moving a tower moves everything that hangs from it.
    const float towerT[2] = {0.2f, 0.8f};
    for (float tt : towerT) {
        Vec3 c = a + d * (len * tt);
        MeshBuilder m = ctx.sink.at(Mat::Lit, c);
        for (float side : {-1.0f, 1.0f}) {
            // The leg's centre is at 36 m and its half height is 48 m, so it runs from 12 m below
            // zero up to towerH. Its inner face is 11 m from the axis and overlaps the deck's edge
            // at 12 m.
            const Vec3 leg = c + r * (side * 13.5f) + Vec3(0, towerH * 0.5f - 6, 0),
                       legHalf(2.5f, towerH * 0.5f + 6, 4);
            m.box(leg, legHalf, rot, stone, stone);
            ctx.solid(leg, legHalf, rot);
        }
        // The lowest beam is placed relative to the deck at this tower, so it keeps its distance
        // above the roadway if the arc changes; the other two hang on the tower's height.
        for (float y : {deckY(tt) + 22, towerH - 6, towerH})
            m.box(c + Vec3(0, y, 0), Vec3(13.5f, 2.2f, 3.5f), rot, stone, stone);
        m.frustum(c + Vec3(0, -6, 0), 18, 16, 6, 4, shade(stone, 0.8f), true, 45);
    }
    // Main cables: anchorage up to the first tower, a sag across, down again.
    auto cableY = [&](float t) {
        // The side cable climbs from 3 m at the anchorage to towerH at the tower, and the power of
        // 1.6 makes it steepen on the way. The far side mirrors it.
        if (t < towerT[0]) return 3 + (towerH - 3) * std::pow(t / towerT[0], 1.6f);
        if (t > towerT[1]) return 3 + (towerH - 3) * std::pow((1 - t) / (1 - towerT[1]), 1.6f);
        // u runs from 0 to 1 between the towers, and sag is 0 at both and 1 midway. The curve
        // therefore joins the side cables at 84 m, and at t = 0.5 it is 84 - (84 - 16 - 5) = 21 m,
        // 5 m above the deck.
        float u = (t - towerT[0]) / (towerT[1] - towerT[0]);
        float sag = 4 * u * (1 - u);
        return towerH - (towerH - deckY(t) - 5) * sag;
    };
    const int cablePieces = 36;
    for (float side : {-1.0f, 1.0f}) {
        for (int k = 0; k < cablePieces; ++k) {
            float t0 = k / static_cast<float>(cablePieces), t1 = (k + 1) / static_cast<float>(cablePieces);
            Vec3 p0 = a + d * (len * t0) + r * (side * 13.5f) + Vec3(0, cableY(t0), 0);
            Vec3 p1 = a + d * (len * t1) + r * (side * 13.5f) + Vec3(0, cableY(t1), 0);
            MeshBuilder m = ctx.sink.at(Mat::Lit, p0);
            m.beam(p0, p1, 0.9f, 0.9f, steel);
            // Suspenders down to the deck.
            float tm = (t0 + t1) * 0.5f;
            // Suspenders hang from the middle of a cable piece, and only between the towers, with
            // a margin of 0.01 of the length. With 36 pieces this leaves k = 8 to 27, twenty on
            // each side.
            if (tm > towerT[0] + 0.01f && tm < towerT[1] - 0.01f) {
                Vec3 top = a + d * (len * tm) + r * (side * 13.5f) + Vec3(0, cableY(tm), 0);
                Vec3 bottom = a + d * (len * tm) + r * (side * 12.5f) + Vec3(0, deckY(tm) + 0.8f, 0);
                m.beam(bottom, top, 0.2f, 0.2f, steel);
            }
        }
    }
    // The anchorage blocks reach from 1 m below zero to 7 m, so the cable ends at 3 m are buried
    // in them.
    for (const Vec3& end : {a, b}) {
        ctx.sink.at(Mat::Lit, end).box(end + Vec3(0, 3, 0), Vec3(16, 4, 10), rot, stone, shade(stone, 0.9f));
        ctx.solid(end + Vec3(0, 3, 0), Vec3(16, 4, 10), rot);
    }
}

// --- Nevada ------------------------------------------------------------------

void casinoStrip(BuildContext& ctx, const Landmark& lm) {
    const Palette& pal = ctx.def.palette;
    const Centreline& m = ctx.L.main;
    // The strip is measured forward along the road from pos to pos2, so the order of the two
    // points matters.
    const float s0 = m.project(lm.pos), len = m.forwardDistance(s0, m.project(lm.pos2));
    // Distance from the centreline to the front faces. Half the depth is added for each lot's
    // centre, so fronts line up however deep the buildings are.
    const float front = ctx.L.halfWidth + 14;
    int k = 0; // casinos placed so far
    for (float side : {-1.0f, 1.0f}) {
        for (float t = 0; t < len;) {
            const float s = s0 + t;
            // Sizes are drawn again on every attempt, including failed ones, so a place that
            // refuses a big lot may take a smaller one 10 m on. Adding or removing a draw here
            // changes everything random that follows.
            float w = ctx.rand(50, 80), dd = ctx.rand(35, 55);
            RoadSample rs = m.at(s + w * 0.5f);
            Vec3 c = rs.pos + rs.right * (side * (front + dd * 0.5f));
            Vec2 c2(c.x, c.z);
            // The local +z axis is turned toward the road, which is what fwd means for the signs
            // and marquees below.
            float yaw = yawOf(rs.right * -side);
            if (!ctx.canBuild(c2, Vec2(w * 0.5f, dd * 0.5f), yaw, 10)) {
                t += 10;
                continue;
            }
            // The footprint is claimed with the same centre, size and yaw that were just tested;
            // keep the two calls in step.
            ctx.claim(c2, Vec2(w * 0.5f, dd * 0.5f), yaw);
            const Quat rot = math::angleAxis(yaw, UP);
            const Vec3 fwd = rot * Vec3(0, 0, 1), rr = rot * Vec3(1, 0, 0);
            Vec3 base(c.x, GROUND_Y, c.z);
            MeshBuilder lit = ctx.sink.at(Mat::Lit, base);
            MeshBuilder glow = ctx.sink.at(Mat::Glow, base);
            // Neon and kind are chosen before k is increased, while the sign's colour further down
            // uses the increased value.
            const Color neon = k % 2 ? pal.glow2 : pal.glow;
            // The second casino placed is the pyramid and the fourth the tower; the rest are
            // hotels. The count runs on across both sides and skips refused places, so each
            // special one appears at most once per strip.
            const int kind = k == 1 ? 0 : (k == 3 ? 1 : 2);
            ++k;
            switch (kind) {
            // Four sides with a radius of w / 2 make a square foot about 0.7 w wide, and the extra
            // 45 degrees turn a flat side to the road. For w = 60 it is 42 m wide and 36 m high,
            // with the solid part ending at 18 m.
            case 0: {
                // A dark glass pyramid with a lit tip.
                lit.frustum(base, w * 0.5f, 0, w * 0.6f, 4, Color{0.12f, 0.12f, 0.16f, 1}, false, yaw + 45);
                // Its lower half, where a camera at road height could meet it.
                ctx.solid(base, yaw, w * 0.7f, w * 0.7f, 0, w * 0.3f);
                glow.ball(base + Vec3(0, w * 0.6f, 0), 1.5f, Color{1, 1, 0.9f, 1});
                break;
            }
            case 1: {
                // The tall tower with its lit pod.
                float h = 180;
                // The parts are stacked: shaft to 180 m, lit pod to 186, its roof to 191 and the
                // mast to 231. Each base repeats the heights below it, so a change has to be
                // carried upward.
                lit.frustum(base, 7, 4.5f, h, 8, Color{0.85f, 0.82f, 0.78f, 1});
                ctx.solid(base, yaw, 12, 12, 0, h);
                glow.frustum(base + Vec3(0, h, 0), 14, 16, 6, 12, neon);
                lit.frustum(base + Vec3(0, h + 6, 0), 16, 10, 5, 12, Color{0.85f, 0.82f, 0.78f, 1});
                lit.frustum(base + Vec3(0, h + 11, 0), 1.2f, 0, 40, 6, Color{0.9f, 0.9f, 0.9f, 1}, false);
                break;
            }
            default: {
                // A hotel block with a huge sign and a marquee over the entrance.
                float h = ctx.rand(30, 75);
                Color c1 = ctx.pick(pal.facades);
                // A podium of bulb-lit casino walls under the hotel's lit rooms.
                facadeBox(ctx, base, yaw, w, dd, 0, 8, c1, shade(c1, 0.7f), FacadeKind::WallAlt, false);
                // The upper block is 0.8 of the depth and moved back by 0.1, so its rear is flush
                // with the podium and its front steps back. For dd = 50 the podium spans -25 to 25
                // and the hotel -25 to 15.
                facadeBox(ctx, base - fwd * (dd * 0.1f), yaw, w * 0.9f, dd * 0.8f, 8, h, c1, shade(c1, 0.7f),
                          FacadeKind::Tower, false);
                glow.box(base + fwd * (dd * 0.5f + 3) + Vec3(0, 5, 0), Vec3(w * 0.35f, 0.8f, 3), rot, neon,
                         neon);
                Vec3 sign = base + fwd * (dd * 0.5f + 6) + rr * (w * 0.4f);
                lit.box(sign + Vec3(0, 10, 0), Vec3(0.8f, 10, 0.8f), rot, Color{0.3f, 0.3f, 0.32f, 1},
                        Color{0.3f, 0.3f, 0.32f, 1});
                // Only the post is solid. The sign's panels start 18 m above the base.
                ctx.solid(sign + Vec3(0, 10, 0), Vec3(0.8f, 10, 0.8f), rot);
                glow.box(sign + Vec3(0, 25, 0), Vec3(1.2f, 7, 6), rot, neon, k % 3 ? pal.glow : pal.glow2);
                glow.box(sign + Vec3(0, 33, 0), Vec3(1.5f, 1.5f, 7), rot, pal.accent, pal.accent);
            }
            }
            // Moves past the finished lot plus a 12 m gap. Both paths through the loop increase t,
            // so it ends even when nothing fits.
            t += w + 12;
        }
    }
}

void mesas(BuildContext& ctx) {
    const Vec3& e = ctx.L.worldEnd;
    // Takes the map as reaching from the origin to worldEnd, so half of that is its middle.
    const Vec2 centre(e.x * 0.5f, e.z * 0.5f);
    const Color rock{0.7f, 0.32f, 0.2f, 1}, band{0.55f, 0.24f, 0.16f, 1}, cap{0.78f, 0.42f, 0.26f, 1};
    int placed = 0;
    // Aims for 16 mesas but gives up after 200 tries, so a map whose roads reach far out gets
    // fewer instead of hanging the load.
    for (int tries = 0; tries < 200 && placed < 16; ++tries) {
        float a = ctx.rand(0, 2 * math::PI);
        float dist = ctx.rand(750, 1300);
        Vec2 p = centre + Vec2(std::cos(a), std::sin(a)) * dist;
        float radius = ctx.rand(60, 170), h = ctx.rand(50, 130);
        // Tested before the outline is drawn. The largest distance needed is 170 + 60 = 230 m,
        // well below the 400 passed to the query.
        if (ctx.L.roads.clearance(p, 400) < radius + 60) continue;
        ++placed;
        // An irregular outline, wider at the foot.
        const int n = 9;
        // Both outlines use the same random radius at each angle, the foot 1.35 times as wide, so
        // the slopes lean evenly without twisting. A radius of 100 gives top points 75 to 115 m
        // from the centre.
        std::vector<Vec2> top, foot;
        for (int i = 0; i < n; ++i) {
            float t = i / static_cast<float>(n) * 2 * math::PI;
            float rr = radius * ctx.rand(0.75f, 1.15f);
            top.push_back(Vec2(std::cos(t), std::sin(t)) * rr);
            foot.push_back(Vec2(std::cos(t), std::sin(t)) * (rr * 1.35f));
        }
        MeshBuilder b = ctx.sink.at(Mat::Lit, p);
        const Vec3 base = at3(p);
        for (int i = 0; i < n; ++i) {
            // Wraps at the last point, so the final face closes the ring.
            int j = (i + 1) % n;
            Vec3 f0 = base + Vec3(foot[i].x, 0, foot[i].y), f1 = base + Vec3(foot[j].x, 0, foot[j].y);
            Vec3 t0 = base + Vec3(top[i].x, h * 0.8f, top[i].y),
                 t1 = base + Vec3(top[j].x, h * 0.8f, top[j].y);
            // The sum of two neighbouring outline points points away from the mesa's middle, which
            // tells quadFacing which side is the outside.
            Vec3 out(top[i].x + top[j].x, 0, top[i].y + top[j].y);
            b.quadFacing(f0, f1, t1, t0, out, i % 2 ? rock : shade(rock, 0.92f));
        }
        // The cliff band and the flat top.
        b.prism(base + Vec3(0, h * 0.8f, 0), top, h * 0.2f, band, cap);
    }
}

// --- China -------------------------------------------------------------------

void spiredTower(BuildContext& ctx, const Landmark& lm) {
    const Palette& pal = ctx.def.palette;
    // Total height to the tip of the spire. The parts are fractions of it, while radii are fixed,
    // so a very small size would look stout.
    const float H = lm.size > 0 ? lm.size : 300;
    const Vec3 c = at3(lm.pos);
    MeshBuilder lit = ctx.sink.at(Mat::Lit, c);
    MeshBuilder glow = ctx.sink.at(Mat::Glow, c);
    const Color white{0.82f, 0.84f, 0.86f, 1}, pink{1.0f, 0.35f, 0.55f, 1};
    // Three splayed legs, then the shaft with two lit spheres, then the spire.
    for (int k = 0; k < 3; ++k) {
        // The legs stand 120 degrees apart, 30 m out, and meet at 0.26 H. For H = 300 that is 78
        // m, inside the first sphere, which spans 62 to 106 m and hides the joint.
        float a = k / 3.0f * 2 * math::PI;
        Vec3 foot = c + Vec3(std::cos(a), 0, std::sin(a)) * 30.0f;
        lit.beam(foot, c + Vec3(0, H * 0.26f, 0), 4.0f, 4.0f, white);
    }
    lit.frustum(c, 8, 6, H * 0.62f, 8, white);
    // The solid box follows the shaft for the lowest 0.3 H only.
    ctx.solid(c, 0, 14, 14, 0, H * 0.3f);
    glow.ball(c + Vec3(0, H * 0.28f, 0), 22, pink);
    glow.ball(c + Vec3(0, H * 0.56f, 0), 13, pink);
    lit.frustum(c + Vec3(0, H * 0.62f, 0), 6, 3.5f, H * 0.14f, 8, white);
    glow.ball(c + Vec3(0, H * 0.77f, 0), 6, pal.glow);
    // The spire begins at the centre of the small sphere, which also covers the gap between the
    // shaft's end at 0.76 H and this base. It adds 0.23 H, which brings the tip to exactly H.
    lit.frustum(c + Vec3(0, H * 0.77f, 0), 2.5f, 0, H * 0.23f, 6, white, false);
    // Rings of light along the shaft.
    for (float y = 0.1f; y < 0.6f; y += 0.08f)
        glow.frustum(c + Vec3(0, H * y, 0), 8.3f, 8.0f, 1.2f, 8, pal.glow, false);
}

void traditionalGate(BuildContext& ctx, const Landmark& lm) {
    const Palette& pal = ctx.def.palette;
    const Centreline& m = ctx.L.main;
    RoadSample rs = m.at(m.project(lm.pos));
    const Vec3 f = flatDir(rs.forward), r = rs.right;
    const Quat rot = math::lookRotation(f);
    // Half the distance between the pillars, which puts each one's centre 3 m beyond the edge of
    // the road whatever its width.
    const float span = ctx.L.halfWidth + 3.0f;
    const Vec3 c(rs.pos.x, GROUND_Y, rs.pos.z);
    MeshBuilder lit = ctx.sink.at(Mat::Lit, c);
    MeshBuilder glow = ctx.sink.at(Mat::Glow, c);
    const Color red{0.72f, 0.08f, 0.06f, 1}, tile{0.12f, 0.32f, 0.3f, 1}, gold{0.95f, 0.72f, 0.2f, 1};
    for (float side : {-1.0f, 1.0f}) {
        Vec3 p = c + r * (side * span);
        lit.box(p + Vec3(0, 0.6f, 0), Vec3(1.4f, 0.6f, 1.4f), rot, Color{0.6f, 0.58f, 0.55f, 1},
                Color{0.6f, 0.58f, 0.55f, 1});
        lit.box(p + Vec3(0, 7.5f, 0), Vec3(0.7f, 7.5f, 0.7f), rot, red, red);
        // Only plinths and pillars are solid; the beams and roofs over the road are drawn without
        // collision.
        ctx.solid(p + Vec3(0, 0.6f, 0), Vec3(1.4f, 0.6f, 1.4f), rot);
        ctx.solid(p + Vec3(0, 7.5f, 0), Vec3(0.7f, 7.5f, 0.7f), rot);
        // Side wings: small roofs over the pillars.
        lit.hipRoof(p + Vec3(0, 10.5f, 0), 5, 3.6f, 1.2f, 1.2f, yawOf(f), tile);
    }
    // From here the parts stack over the road: main beam 10.9 to 12.1 m, gold board 12.1 to 14.3,
    // upper beam 14.2 to 15.0, then the roof at 15. Raising one means raising those above it.
    lit.box(c + Vec3(0, 11.5f, 0), Vec3(span + 1.0f, 0.6f, 0.6f), rot, red, red);
    lit.box(c + Vec3(0, 13.2f, 0), Vec3(span - 2.0f, 1.1f, 0.35f), rot, gold, gold);
    lit.box(c + Vec3(0, 14.6f, 0), Vec3(span + 1.0f, 0.4f, 0.8f), rot, red, red);
    lit.hipRoof(c + Vec3(0, 15.0f, 0), (span + 4) * 2, 5.0f, 2.2f, 1.8f, yawOf(f) + 90, tile);
    lit.box(c + Vec3(0, 17.3f, 0), Vec3(span * 0.7f, 0.25f, 0.25f), rot, gold, gold);
    lit.hipRoof(c + Vec3(0, 17.2f, 0), span * 1.1f, 3.4f, 1.6f, 1.2f, yawOf(f) + 90, tile);
    // Gold ridge ends and a pearl on the ridge, brackets under the main beam.
    for (float side : {-1.0f, 1.0f}) {
        Vec3 end = c + r * (side * (span * 0.55f - 1.7f)) + Vec3(0, 18.8f, 0);
        lit.beam(end, end + r * (side * 0.5f) + Vec3(0, 1.1f, 0), 0.35f, 0.35f, gold);
        for (float x : {0.3f, 0.6f, 0.9f})
            lit.beam(c + r * (side * span * x) + Vec3(0, 11.0f, 0),
                     c + r * (side * (span * x + 0.8f)) + Vec3(0, 11.9f, 0), 0.3f, 0.3f, gold);
    }
    lit.ball(c + Vec3(0, 19.3f, 0), 0.6f, gold);
    // Red lanterns under the beam and gold plaque lights.
    for (float x : {-0.55f, -0.2f, 0.2f, 0.55f}) {
        Vec3 l = c + r * (x * span) + Vec3(0, 10.1f, 0);
        glow.bicone(l, 0.7f, 0.6f, 0.6f, 6, pal.glow2, shade(pal.glow2, 0.8f));
    }
    // The plaque's centre is 0.4 m from the board's middle and the board is 0.35 m deep on each
    // side, so the light sits on its surface. The next line repeats it for traffic from the other
    // direction.
    glow.box(c + Vec3(0, 13.2f, 0) + f * 0.4f, Vec3(2.2f, 0.7f, 0.05f), rot, pal.glow, pal.glow);
    glow.box(c + Vec3(0, 13.2f, 0) - f * 0.4f, Vec3(2.2f, 0.7f, 0.05f), rot, pal.glow, pal.glow);
}

// --- Paris -------------------------------------------------------------------

void latticeTower(BuildContext& ctx, const Landmark& lm) {
    const Palette& pal = ctx.def.palette;
    const float H = lm.size > 0 ? lm.size : 240;
    const Vec3 c = at3(lm.pos);
    const Color bronze{0.42f, 0.36f, 0.28f, 1};
    // The park round its foot: a lawn with rows of trees.
    {
        MeshBuilder lawn = ctx.sink.at(Mat::Lit, c);
        // These are half sizes, so the lawn is 190 by 340 m. The area set aside in
        // reserveLandmarks is sized to hold it; enlarge both together.
        const float w = 95, d = 170;
        lawn.quadFacing(c + Vec3(-w, 0.03f, -d), c + Vec3(w, 0.03f, -d), c + Vec3(w, 0.03f, d),
                        c + Vec3(-w, 0.03f, d), UP, shade(pal.foliage, 0.8f));
        for (float x : {-w + 6, w - 6})
            for (float z = -d + 8; z < d; z += 16) {
                Vec3 t = c + Vec3(x, 0, z);
                MeshBuilder b = ctx.sink.at(Mat::Lit, t);
                b.box(t + Vec3(0, 1.8f, 0), Vec3(0.25f, 1.8f, 0.25f), NO_TURN, pal.trunk, pal.trunk);
                b.bicone(t + Vec3(0, 5.5f, 0), 3.5f, 4.5f, 2.5f, 6, pal.foliage, shade(pal.foliage, 0.75f),
                         z);
            }
    }
    MeshBuilder b = ctx.sink.at(Mat::Lit, c);
    // Half the tower's width at height y: 43.2 m at the ground, narrowing fast at first to about
    // 1.3 m at 0.92 H. y must not exceed H, since a negative base with a fractional power gives
    // NaN.
    auto half = [&](float y) { return 42.0f * std::pow(1.0f - y / H, 2.3f) + 1.2f; };
    const int levels = 14;
    // Level heights from the ground to 0.92 H. The power of 1.25 keeps the lower levels shorter,
    // where the legs curve most: for H = 240 the first is about 8 m and the last about 20 m.
    std::vector<float> ys;
    for (int k = 0; k <= levels; ++k)
        ys.push_back(H * 0.92f * std::pow(k / static_cast<float>(levels), 1.25f));
    // Listed in order round the square, so i and i + 1 are always neighbours; another order would
    // run the bracing through the tower's middle.
    const Vec2 corner[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int k = 0; k < levels; ++k) {
        float y0 = ys[k], y1 = ys[k + 1], h0 = half(y0), h1 = half(y1);
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            Vec3 a0 = c + Vec3(corner[i].x * h0, y0, corner[i].y * h0),
                 a1 = c + Vec3(corner[i].x * h1, y1, corner[i].y * h1);
            Vec3 b0 = c + Vec3(corner[j].x * h0, y0, corner[j].y * h0),
                 b1 = c + Vec3(corner[j].x * h1, y1, corner[j].y * h1);
            // Legs thin out with the tower, from about 4.9 m at the ground to little over 1 m at
            // the top.
            float legW = 1.0f + h0 * 0.09f;
            b.beam(a0, a1, legW, legW, bronze);
            // The box is turned so that its z axis lies along the leg, which is why half the leg's
            // length is the third extent. For H = 240 these three levels reach about 32 m.
            if (k < 3) // the feet, up to where a camera on the road could be
                ctx.solid((a0 + a1) * 0.5f, Vec3(legW * 0.5f, legW * 0.5f, glm::length(a1 - a0) * 0.5f),
                          math::lookRotation(a1 - a0));
            // Cross bracing on each face.
            b.beam(a0, b1, 0.35f, 0.35f, bronze);
            b.beam(b0, a1, 0.35f, 0.35f, bronze);
        }
    }
    // The great arches between the legs and the two platforms.
    const float archTop = H * 0.16f;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        const int pieces = 8;
        for (int k = 0; k < pieces; ++k) {
            // Moves between two corners while y follows a sine arc, and scales by half(y), so the
            // arch lies in the leaning face of the tower. For H = 240 it rises from about 3.8 m to
            // 36.5 m.
            auto p = [&](float t) {
                float y = archTop * std::sin(t * math::PI) * 0.85f + archTop * 0.1f;
                float h = half(y);
                Vec2 q = corner[i] * (1 - t) + corner[j] * t;
                return c + Vec3(q.x * h, y, q.y * h);
            };
            b.beam(p(k / static_cast<float>(pieces)), p((k + 1) / static_cast<float>(pieces)), 0.8f, 1.2f,
                   bronze);
        }
    }
    // Each platform takes the tower's width at its own height plus 2.5 m, so it juts out past the
    // legs on every side.
    for (float py : {H * 0.2f, H * 0.45f}) {
        float h = half(py) + 2.5f;
        b.box(c + Vec3(0, py, 0), Vec3(h, 1.6f, h), NO_TURN, shade(bronze, 0.9f), shade(bronze, 0.8f), true);
    }
    b.box(c + Vec3(0, H * 0.92f, 0), Vec3(3.2f, 2.5f, 3.2f), NO_TURN, bronze, bronze, true);
    b.frustum(c + Vec3(0, H * 0.92f + 2.5f, 0), 1.0f, 0.2f, H * 0.08f, 6, bronze);
}

void roundaboutIsland(BuildContext& ctx, const Landmark& lm) {
    const Palette& pal = ctx.def.palette;
    const float R = lm.size > 0 ? lm.size : 80;
    // The island ends 7 m short of the road's inner edge, and the paving loop below starts from
    // this same radius, so the two meet.
    const float island = R - ctx.L.halfWidth - 7;
    const Vec3 c = at3(lm.pos);
    MeshBuilder lit = ctx.sink.at(Mat::Lit, c);
    lit.frustum(c, island, island - 0.5f, 0.45f, 28, shade(pal.pavement, 0.95f));
    lit.frustum(c + Vec3(0, 0.4f, 0), island * 0.8f, island * 0.78f, 0.1f, 28, shade(pal.foliage, 0.85f));
    // Paving round the rest of the circle where the circuit does not run.
    const int pieces = 48;
    // The circle is cut into 48 sectors of 7.5 degrees and rings 8 m deep, which are tested tile
    // by tile.
    for (int k = 0; k < pieces; ++k) {
        float a0 = k / static_cast<float>(pieces) * 2 * math::PI,
              a1 = (k + 1) / static_cast<float>(pieces) * 2 * math::PI;
        for (float r0 = island; r0 < R + ctx.L.halfWidth + 8; r0 += 8) {
            float r1 = r0 + 8;
            Vec2 mid =
                lm.pos + Vec2(std::cos((a0 + a1) * 0.5f), std::sin((a0 + a1) * 0.5f)) * ((r0 + r1) * 0.5f);
            // Only the tile's middle is tested, and tiles near a road are dropped, so the paving
            // leaves the circuit and the joining avenues uncovered.
            if (ctx.L.roads.clearance(mid, 60) < 6) continue;
            auto p = [&](float a, float r) { return c + Vec3(std::cos(a) * r, 0.06f, std::sin(a) * r); };
            lit.quadFacing(p(a0, r0), p(a1, r0), p(a1, r1), p(a0, r1), UP, shade(pal.pavement, 0.85f));
        }
    }
    // The triumphal arch: four piers, the vaults between them and the attic.
    const Color stone = pal.facades[0];
    // Widths of the whole arch and its piers, then heights. The main opening is 45 - 2 * 15 = 15 m
    // wide, and the attic stands on the vaults from 30 to 48 m.
    const float W = 45, D = 22, pierW = 15, vaultH = 30, attic = 18;
    // The quarter turn lays the arch's width along the world's z axis, so the main passage runs
    // along x. Offsets across the arch need rot as well; vertical ones do not.
    const Quat rot = math::angleAxis(90, UP);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            // Pier centres are 15 m and 6.5 m from the middle, which puts their outer faces flush
            // with the attic. A cross passage 4 m wide stays open between the front and back
            // piers.
            Vec3 p = c + rot * Vec3(sx * (W * 0.5f - pierW * 0.5f), 0, sz * (D * 0.5f - 4.5f));
            lit.box(p + Vec3(0, vaultH * 0.5f, 0), Vec3(pierW * 0.5f, vaultH * 0.5f, 4.5f), rot, stone,
                    stone);
            ctx.solid(p + Vec3(0, vaultH * 0.5f, 0), Vec3(pierW * 0.5f, vaultH * 0.5f, 4.5f), rot);
        }
    // Fills the top of the cross passage, from 18 to 30 m, between the front and back piers.
    for (float sx : {-1.0f, 1.0f})
        lit.box(c + rot * Vec3(sx * (W * 0.5f - pierW * 0.5f), 0, 0) + Vec3(0, vaultH * 0.8f, 0),
                Vec3(pierW * 0.5f, vaultH * 0.2f, D * 0.5f - 9), rot, stone, stone);
    lit.box(c + Vec3(0, vaultH + attic * 0.5f, 0), Vec3(W * 0.5f, attic * 0.5f, D * 0.5f), rot, stone,
            shade(stone, 0.9f));
    lit.box(c + Vec3(0, vaultH - 3, 0), Vec3(W * 0.5f - pierW, 3, D * 0.5f), rot, stone, stone);
    lit.box(c + Vec3(0, vaultH + attic + 0.6f, 0), Vec3(W * 0.5f + 0.8f, 0.6f, D * 0.5f + 0.8f), rot,
            shade(stone, 0.9f), shade(stone, 0.95f));
    // The great vault's round head, stepped in stone on both faces, and the
    // frieze and cornice round the attic.
    {
        // The curve springs from the piers' inner faces, 7.5 m from the middle. Its spring height
        // is worked back from the crown, 27 - 6.75 = 20.25 m, so the crown always lands 3 m below
        // the attic.
        const float spanX = W * 0.5f - pierW, springY = vaultH - 3 - spanX * 0.9f;
        const int steps = 7;
        for (int k = 0; k < steps; ++k) {
            float a0 = k / static_cast<float>(steps) * math::PI,
                  a1 = (k + 1) / static_cast<float>(steps) * math::PI;
            auto p = [&](float a, float z) {
                return c + rot * Vec3(std::cos(a) * spanX, 0, z) +
                       Vec3(0, springY + std::sin(a) * spanX * 0.9f, 0);
            };
            for (float z : {-D * 0.5f + 0.6f, D * 0.5f - 0.6f})
                lit.beam(p(a0, z), p(a1, z), 1.2f, 1.6f, shade(stone, 0.85f));
        }
        lit.box(c + Vec3(0, vaultH + attic * 0.45f, 0), Vec3(W * 0.5f + 0.3f, 1.0f, D * 0.5f + 0.3f), rot,
                shade(stone, 0.92f), stone);
        for (float sx : {-1.0f, 1.0f})
            lit.box(c + rot * Vec3(sx * (W * 0.5f - pierW * 0.5f), 0, D * 0.5f + 0.4f) +
                        Vec3(0, vaultH * 0.55f, 0),
                    Vec3(pierW * 0.3f, vaultH * 0.2f, 0.4f), rot, shade(stone, 0.9f), stone);
    }
}

void boulevard(BuildContext& ctx, const Landmark& lm) {
    const Palette& pal = ctx.def.palette;
    const Centreline& m = ctx.L.main;
    float s0 = m.project(lm.pos), s1 = m.project(lm.pos2);
    float len = m.forwardDistance(s0, s1);
    // Trees stand every 12 m in two rows on each side, 3 m and 10 m beyond the edge of the road.
    for (float t = 0; t < len; t += 12) {
        RoadSample rs = m.at(s0 + t);
        for (float side : {-1.0f, 1.0f})
            for (float off : {ctx.L.halfWidth + 3.0f, ctx.L.halfWidth + 10.0f}) {
                Vec3 p = rs.pos + rs.right * (side * off);
                // Tests against whichever road is nearest, not only the boulevard, so trees are
                // left out where a side street joins.
                if (ctx.L.roads.nearest(Vec2(p.x, p.z), 60).clearance < 2.0f) continue;
                Vec3 base(p.x, rs.pos.y + 0.12f, p.z);
                MeshBuilder b = ctx.sink.at(Mat::Lit, base);
                // Heights from 10 to 13 m come from the position, not ctx.rand, so the trees don't
                // disturb the random sequence. At t = 12 and off = 11 the remainder of 15.44 by 3
                // is 0.44, giving 10.44 m.
                float h = 10 + std::fmod(t * 0.37f + off, 3.0f);
                b.box(base + Vec3(0, h * 0.22f, 0), Vec3(0.28f, h * 0.22f, 0.28f), NO_TURN, pal.trunk,
                      pal.trunk);
                b.bicone(base + Vec3(0, h * 0.6f, 0), h * 0.32f, h * 0.42f, h * 0.2f, 6, pal.foliage,
                         shade(pal.foliage, 0.75f), t);
            }
    }
}

} // namespace

// Adds strips given by two end points and a half width; equal end points make a circle. The sizes
// repeat what the build functions draw, so a landmark that grows there must grow here too.
void reserveLandmarks(BuildContext& ctx) {
    const CityLayout& L = ctx.L;
    // The grandstand beside the grid and the gantry's feet stay clear.
    auto at2 = [&](float s) {
        // Distances count from the start of the centreline, and the calls below pass negative ones
        // for the stretch behind it.
        Vec3 p = L.main.at(s).pos;
        return Vec2(p.x, p.z);
    };
    ctx.reserves.push_back({at2(-58), at2(-6), L.halfWidth + 22});
    ctx.reserves.push_back({at2(-6), at2(6), L.halfWidth + 8});
    for (const Landmark& lm : ctx.def.landmarks) {
        switch (lm.kind) {
        case LandmarkKind::Expressway: {
            Vec3 a, b;
            // Uses the same 260 m extension as expressway(); with a different value the reserved
            // strip would no longer match the deck.
            stretch(ctx, lm.pos, lm.pos2, 260, a, b);
            ctx.reserves.push_back({Vec2(a.x, a.z), Vec2(b.x, b.z), 16});
            break;
        }
        case LandmarkKind::SuspensionBridge:
            ctx.reserves.push_back({lm.pos, lm.pos2, 24});
            break;
        case LandmarkKind::SpiredTower:
            ctx.reserves.push_back({lm.pos, lm.pos, 45});
            break;
        case LandmarkKind::TraditionalGate:
            ctx.reserves.push_back({lm.pos, lm.pos, L.halfWidth + 14});
            break;
        case LandmarkKind::LatticeTower:
            ctx.reserves.push_back({lm.pos - Vec2(0, 170), lm.pos + Vec2(0, 170), 100});
            break;
        case LandmarkKind::RoundaboutIsland:
            ctx.reserves.push_back({lm.pos, lm.pos, lm.size + L.halfWidth + 10});
            break;
        case LandmarkKind::Boulevard: {
            const Centreline& m = L.main;
            float s0 = m.project(lm.pos), len = m.forwardDistance(s0, m.project(lm.pos2));
            // The street is followed in chords of 40 m, because one strip from end to end would
            // cut its bends. A length of 100 m gives 0 to 40, 40 to 80 and 80 to 100.
            for (float t = 0; t < len; t += 40) {
                Vec3 p = m.at(s0 + t).pos, q = m.at(s0 + std::min(len, t + 40)).pos;
                // Three metres wider than the outer row of trees, which leaves room for part of
                // their crowns.
                ctx.reserves.push_back({Vec2(p.x, p.z), Vec2(q.x, q.z), L.halfWidth + 13});
            }
            break;
        }
        // The other kinds reserve nothing here. Casinos test and claim each lot as they are
        // placed, and mesas check their distance from the roads.
        default:
            break;
        }
    }
}

// Builds in the order of the city's list. Casinos and mesas draw from ctx.rand, so reordering the
// list can change their shapes. A kind with no case here draws nothing.
void buildLandmarks(BuildContext& ctx) {
    for (const Landmark& lm : ctx.def.landmarks) {
        switch (lm.kind) {
        case LandmarkKind::Expressway:
            expressway(ctx, lm);
            break;
        case LandmarkKind::LakePavilion:
            lakePavilion(ctx, lm);
            break;
        case LandmarkKind::SuspensionBridge:
            suspensionBridge(ctx, lm);
            break;
        case LandmarkKind::CasinoStrip:
            casinoStrip(ctx, lm);
            break;
        case LandmarkKind::SpiredTower:
            spiredTower(ctx, lm);
            break;
        case LandmarkKind::TraditionalGate:
            traditionalGate(ctx, lm);
            break;
        case LandmarkKind::LatticeTower:
            latticeTower(ctx, lm);
            break;
        case LandmarkKind::RoundaboutIsland:
            roundaboutIsland(ctx, lm);
            break;
        case LandmarkKind::Boulevard:
            boulevard(ctx, lm);
            break;
        case LandmarkKind::Mesas:
            // Takes no landmark, since the mesas are spread round the whole map and ignore the
            // entry's position and size.
            mesas(ctx);
            break;
        }
    }
}

} // namespace nc::maps::detail
