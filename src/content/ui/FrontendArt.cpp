/*
 * Draws the menus' icons, backdrop and emblem in code, and hands out the city pictures and names.
 * Each drawing function paints shapes onto its own raster from back to front, so later fills cover
 * earlier ones and the order of the calls is part of the picture. The fixed art is made together
 * on first use and then shared, while a city picture is painted only when its map is first asked
 * for.
 */
#include "content/ui/FrontendArt.h"

#include "content/art/CityPainter.h"
#include "content/art/Shapes.h"
#include "content/ui/MenuArt.h"
#include "engine/core/RandomGenerator.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "hud/art/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nc::content {

namespace {

using hud::Raster;
using hud::Rgba;

using paint::box;
using paint::gradient;
using paint::hex;
using paint::poly;
using paint::rect;

constexpr float S = MenuArt::SCALE;

// ---- icons, FrontendArt::ICON units square ----

constexpr float I = FrontendArt::ICON;

// The sprite gets the same scale the raster was made with, so the icon keeps its size in canvas
// units whatever the pixel density. The two must change together.
std::shared_ptr<ui::Sprite> icon(Raster& r) {
    return ui::Sprite::create(r.toTexture(), S);
}

std::shared_ptr<ui::Sprite> lockIcon() {
    Raster r(I, I, S);
    // The shackle is the upper half circle, since y grows downwards. Its ends, at x = 12 and x =
    // 28 on the body's top edge, are tidied by the body drawn over them.
    r.fill([](Vec2 p) { return hud::sdArc(p, {20, 17}, 8, math::PI, 2 * math::PI, 3.2f); }, hex(0xc9d2dc));
    r.fill([](Vec2 p) { return box(p, 8, 17, 24, 18, 4); },
           [](Vec2 p) { return hud::mix(hex(0xffd45a), hex(0xe09412), (p.y - 17) / 18); });
    r.stroke([](Vec2 p) { return box(p, 8, 17, 24, 18, 4); }, 1.2f, hex(0x8a5a08));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {20, 24}, 2.6f); }, hex(0x5a3a06));
    r.fill([](Vec2 p) { return hud::sdCapsule(p, {20, 25}, {20, 30}, 1.2f); }, hex(0x5a3a06));
    return icon(r);
}

std::shared_ptr<ui::Sprite> flagIcon() {
    Raster r(I, I, S);
    r.fill([](Vec2 p) { return hud::sdCapsule(p, {9, 6}, {9, 35}, 1.6f); }, hex(0xe8edf2));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col) {
            float x = 11 + static_cast<float>(col) * 4, y = 7 + static_cast<float>(row) * 4;
            // The shift depends on the column alone, so whole columns ripple and the squares
            // within one still meet. Column 0 stays put at the pole and column 2 drops by about
            // 1.5 units.
            float wave = std::sin(static_cast<float>(col) * 0.9f) * 1.5f;
            rect(r, x, y + wave, 4, 4, (row + col) % 2 == 0 ? hex(0xffffff) : hex(0x15171c));
        }
    return icon(r);
}

std::shared_ptr<ui::Sprite> stopwatchIcon() {
    Raster r(I, I, S);
    r.fill([](Vec2 p) { return box(p, 17, 3, 6, 4, 1); }, hex(0xe8edf2));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {20, 22}, 14); }, hex(0xe8edf2));
    // A dark disc of radius 11 over the light one of radius 14 leaves a rim 3 units wide.
    r.fill([](Vec2 p) { return hud::sdCircle(p, {20, 22}, 11); }, hex(0x15202c));
    // Runs clockwise from the top to just past the right-hand side, a little over a quarter turn.
    r.fill([](Vec2 p) { return hud::sdArc(p, {20, 22}, 7.5f, -math::PI / 2, 0.2f, 3); }, hex(0x22d8ff));
    r.fill([](Vec2 p) { return hud::sdCapsule(p, {20, 22}, {20, 14}, 1.2f); }, hex(0xffffff));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {20, 22}, 2); }, hex(0xffffff));
    return icon(r);
}

std::shared_ptr<ui::Sprite> checkpointIcon() {
    Raster r(I, I, S);
    r.fill(
        [](Vec2 p) {
            // The same arch as the next one at twice the thickness and a quarter of the opacity,
            // so it shows as a glow on both sides.
            return hud::sdArc(p, {20, 26}, 14, math::PI, 2 * math::PI, 7);
        },
        hex(0x22d8ff, 0.25f));
    r.fill([](Vec2 p) { return hud::sdArc(p, {20, 26}, 14, math::PI, 2 * math::PI, 3.5f); }, hex(0x22d8ff));
    // The posts carry the arch down: its ends lie at 20 - 14 = 6 and 20 + 14 = 34, the middles of
    // these two 3.6 wide boxes.
    r.fill([](Vec2 p) { return box(p, 4.2f, 26, 3.6f, 10, 1); }, hex(0x22d8ff));
    r.fill([](Vec2 p) { return box(p, 32.2f, 26, 3.6f, 10, 1); }, hex(0x22d8ff));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {20, 26}, 4); }, hex(0xffffff));
    return icon(r);
}

std::shared_ptr<ui::Sprite> arrowIcon(bool right) {
    Raster r(I, I, S);
    float d = right ? 1 : -1;
    // Only the sign of d differs between the two arrows, so they are exact mirror images about x =
    // 20. To the right the tip is at x = 25 and the ends at 15, to the left the other way round.
    Vec2 tip(20 + 5 * d, 20), top(20 - 5 * d, 9), bottom(20 - 5 * d, 31);
    r.fill(
        [=](Vec2 p) {
            // The smaller of the two distances joins both strokes into one shape, filled once,
            // with no overlap to show at the tip.
            return std::min(hud::sdCapsule(p, top, tip, 3.4f), hud::sdCapsule(p, bottom, tip, 3.4f));
        },
        hex(0xffffff));
    return icon(r);
}

std::shared_ptr<ui::Sprite> playIcon() {
    Raster r(I, I, S);
    poly(r, {{12, 7}, {33, 20}, {12, 33}}, hex(0x04202c));
    return icon(r);
}

std::shared_ptr<ui::Sprite> gearIcon() {
    Raster r(I, I, S);
    std::vector<Vec2> pts;
    for (int i = 0; i < 32; ++i) {
        float a = static_cast<float>(i) * 2 * math::PI / 32;
        // The radius changes after every two points, which gives flat tooth tips and flat gaps.
        // Points 0 and 1 lie at 15.5, points 2 and 3 at 11.5, and so on: 32 points make 8 teeth.
        float rad = (i / 2) % 2 == 0 ? 15.5f : 11.5f;
        pts.push_back(Vec2(20 + std::cos(a) * rad, 20 + std::sin(a) * rad));
    }
    r.fill(
        [pts](Vec2 p) {
            // Taking the larger of the gear's distance and the negated circle's cuts the hole out
            // of the shape, so it stays transparent instead of being painted in some background
            // colour.
            return std::max(hud::sdPolygon(p, pts), -hud::sdCircle(p, {20, 20}, 5));
        },
        hex(0xe8edf2));
    return icon(r);
}

std::shared_ptr<ui::Sprite> trophyIcon() {
    Raster r(I, I, S);
    const Rgba gold = hex(0xffcc33);
    r.fill([](Vec2 p) { return hud::sdArc(p, {10, 14}, 5, math::PI / 2, 3 * math::PI / 2, 2.4f); }, gold);
    r.fill([](Vec2 p) { return hud::sdArc(p, {30, 14}, 5, -math::PI / 2, math::PI / 2, 2.4f); }, gold);
    poly(r, {{10, 6}, {30, 6}, {28, 18}, {22, 24}, {18, 24}, {12, 18}}, gold);
    rect(r, 18, 23, 4, 6, gold);
    r.fill([](Vec2 p) { return box(p, 12, 29, 16, 5, 1.5f); }, hex(0xe0a010));
    // The highlight is half transparent and must come after the gold it lightens.
    rect(r, 14, 8, 3, 8, hex(0xffffff, 0.45f));
    return icon(r);
}

std::shared_ptr<ui::Sprite> carIcon() {
    Raster r(I, I, S);
    poly(r, {{3, 27}, {4, 21}, {12, 19}, {17, 13}, {27, 13}, {33, 19}, {37, 21}, {37, 27}}, hex(0xe8edf2));
    poly(r, {{14, 19}, {18, 15}, {22, 15}, {22, 19}}, hex(0x15202c));
    poly(r, {{24, 19}, {24, 15}, {27, 15}, {31, 19}}, hex(0x15202c));
    for (float x : {11.0f, 29.0f}) {
        // The wheels go on after the body because they overlap its lower edge: their centres are
        // at y = 28, one unit below it.
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x, 28}, 4.6f); }, hex(0x15202c));
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x, 28}, 2); }, hex(0xe8edf2));
    }
    return icon(r);
}

std::shared_ptr<ui::Sprite> powerIcon() {
    Raster r(I, I, S);
    r.fill(
        [](Vec2 p) {
            // The arc goes almost all the way round and stops 0.7 rad short of the top on either
            // side. That leaves a gap of 1.4 rad, about 80 degrees, for the stem.
            return hud::sdArc(p, {20, 21}, 11, -math::PI / 2 + 0.7f, 3 * math::PI / 2 - 0.7f, 3.2f);
        },
        hex(0xe8edf2));
    r.fill([](Vec2 p) { return hud::sdCapsule(p, {20, 6}, {20, 19}, 1.8f); }, hex(0xe8edf2));
    return icon(r);
}

// The backdrop: a night skyline under a violet glow and a road of light streaks.
std::shared_ptr<ui::Sprite> background() {
    constexpr float W = 800, H = 480, BS = 1;
    Raster r(W, H, BS);
    gradient(r, 0, 0, W, H, {hex(0x050814), hex(0x0c1030), hex(0x22164a), hex(0x0b0d1e)});
    // Everything random below draws from this one sequence, so adding, removing or reordering a
    // draw changes all that is painted after it.
    RandomGenerator rng(97); // the same backdrop every run
    for (int i = 0; i < 70; ++i) {
        float x = rng.range(0.0f, W), y = rng.range(0.0f, 170.0f), s = rng.range(0.4f, 1.1f);
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x, y}, s); }, hex(0xffffff, rng.range(0.25f, 0.7f)));
    }
    float ground = 330;
    // The header adds nothing to x. The body moves it on by the building's width and a gap, and
    // the width of at least 24 is what ends the loop.
    for (float x = -10; x < W; x += 0) {
        float w = rng.range(24.0f, 46.0f), h = rng.range(60.0f, 170.0f);
        rect(r, x, ground - h, w, h, hex(0x141838));
        x += w + rng.range(0.0f, 6.0f);
    }
    for (float x = -10; x < W; x += 0) {
        // The front row is lower and darker than the one behind, so the taller buildings still
        // show above it.
        float w = rng.range(30.0f, 60.0f), h = rng.range(40.0f, 120.0f);
        rect(r, x, ground - h, w, h, hex(0x0c0f26));
        Rgba lit = rng.value() < 0.5f ? hex(0x22d8ff, 0.35f) : hex(0xff4fb4, 0.3f);
        // Windows sit on a grid of 9 by 10 units that starts 8 below the roof. The bounds keep
        // each 4 unit square inside the wall: the last column ends at least 2 units before the
        // right edge. Each cell takes one random draw, lit or not.
        for (float y = ground - h + 8; y < ground - 8; y += 10)
            for (float wx = x + 5; wx < x + w - 6; wx += 9)
                if (rng.value() < 0.45f) rect(r, wx, y, 4, 4, lit);
        x += w + rng.range(2.0f, 10.0f);
    }
    gradient(r, 0, ground, W, H - ground, {hex(0x0a0c1c), hex(0x06070f)});
    // Streaks of tail and head lights running to the horizon.
    for (int i = 0; i < 10; ++i) {
        float t = static_cast<float>(i) / 9;
        // The near ends spread from x = -200 to x = 1000, wider than the canvas, so the outer
        // streaks leave through the sides.
        float xb = -200 + t * 1200;
        Rgba c = i % 2 == 0 ? hex(0x22d8ff, 0.22f) : hex(0xff4f6a, 0.2f);
        r.fill(
            [=](Vec2 p) {
                // The far end keeps 5 % of the near end's distance from the middle, so -200
                // becomes 370 and 1000 becomes 430, which makes the streaks converge. The near end
                // lies 20 units below the canvas, where its round cap is cut off.
                return hud::sdCapsule(p, {400 + (xb - 400) * 0.05f, ground + 4}, {xb, H + 20}, 1.6f);
            },
            c);
    }
    // Painted last, across the seam between buildings and road, and over the far ends of the
    // streaks.
    r.fill([=](Vec2 p) { return box(p, 0, ground - 2, W, 4); }, hex(0x7a4fd8, 0.35f));
    return ui::Sprite::create(r.toTexture(), BS);
}

std::shared_ptr<ui::Sprite> emblem() {
    constexpr float E = 120;
    Raster r(E, E, S);
    const Vec2 c(60, 60);
    // A wider, fainter arc that also reaches 0.2 rad further at each end than the bright one on
    // top of it, as its glow.
    r.fill([=](Vec2 p) { return hud::sdArc(p, c, 52, -2.7f, -0.2f, 5); }, hex(0x22d8ff, 0.35f));
    r.fill([=](Vec2 p) { return hud::sdArc(p, c, 52, -2.5f, -0.5f, 2.4f); }, hex(0x22d8ff));
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, 40); }, hex(0x14161c));
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, 28); },
           [](Vec2 p) { return hud::mix(hex(0xf4f7fa), hex(0x8a96a4), p.y / E); });
    for (int i = 0; i < 5; ++i) {
        float a = -math::PI / 2 + static_cast<float>(i) * 2 * math::PI / 5;
        // The spokes are 72 degrees apart, the first pointing straight up. Length 23 plus the cap
        // of 4.5 comes to 27.5, just inside the rim disc of 28.
        Vec2 end = c + Vec2(std::cos(a), std::sin(a)) * 23.0f;
        r.fill([=](Vec2 p) { return hud::sdCapsule(p, c, end, 4.5f); }, hex(0x2a2f3a));
    }
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, 7); }, hex(0xd8dee6));
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, 3); }, hex(0x22d8ff));
    r.stroke([=](Vec2 p) { return hud::sdCircle(p, c, 40); }, 1.5f, hex(0x3a3f4a));
    // Speed lines off the back of the wheel.
    for (int i = 0; i < 3; ++i) {
        float y = 44 + static_cast<float>(i) * 16;
        r.fill(
            [=](Vec2 p) {
                // The middle line stops at x = 10 and the other two at 16, all short of the tyre,
                // whose left edge is at 60 - 40 = 20.
                return hud::sdCapsule(p, {2, y}, {16 - static_cast<float>(i % 2) * 6, y}, 2.2f);
            },
            hex(0xff4fb4, 0.9f));
    }
    return ui::Sprite::create(r.toTexture(), S);
}

FrontendArt make() {
    FrontendArt art;
    art.lock = lockIcon();
    art.modeNormal = flagIcon();
    art.modeTimeTrial = stopwatchIcon();
    art.modeCheckPoint = checkpointIcon();
    art.arrowLeft = arrowIcon(false);
    art.arrowRight = arrowIcon(true);
    art.play = playIcon();
    art.gear = gearIcon();
    art.trophy = trophyIcon();
    art.car = carIcon();
    art.power = powerIcon();
    art.background = background();
    art.emblem = emblem();
    return art;
}

} // namespace

const FrontendArt& FrontendArt::get() {
    // Built by the first call, which therefore pays for all the drawing. Later calls return the
    // same object, and the reference stays valid until the program ends.
    static const FrontendArt art = make();
    return art;
}

CityFrame FrontendArt::mapFrame() {
    CityFrame frame;
    frame.width = THUMB_W;
    frame.height = THUMB_H;
    frame.pixelsPerUnit = MenuArt::SCALE;
    frame.horizon = 92 / THUMB_H;
    frame.cornerRadius = 12; // the panel's own
    frame.captionShade = 0.35f;
    return frame;
}

std::shared_ptr<ui::Sprite> FrontendArt::mapPicture(int map) {
    static std::array<std::shared_ptr<ui::Sprite>, 6> pictures;
    // An unknown map falls back to index 1, as the city's name does, so picture and name still
    // agree. Adding a city means changing the 6 here, the array's size, and the list and check of
    // the names.
    size_t i = map >= 0 && map < 6 ? static_cast<size_t>(map) : 1;
    // Each picture is kept after it is painted, so callers asking for the same map share one
    // sprite.
    if (!pictures[i]) pictures[i] = paintCity(static_cast<int>(i), mapFrame());
    return pictures[i];
}

const char* FrontendArt::cityName(int map) {
    static const char* const NAMES[] = {"TOKYO", "HANOI", "NEW YORK", "NEVADA", "CHINA", "PARIS"};
    return map >= 0 && map < 6 ? NAMES[map] : NAMES[1];
}

} // namespace nc::content
