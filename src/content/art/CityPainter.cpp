/*
 * Paints a stylised picture of one of six cities as a sprite. A table of looks holds each city's
 * colours, building rows, trees and landmark functions, and paintCity turns one look into pixels
 * by painting from back to front: sky, stars, sun, far landmarks, two rows of buildings, near
 * landmarks, trees, road, and whatever stands over the road. Later layers cover earlier ones, so
 * the order of the calls decides what is visible. Random sizes and colours come from generators
 * seeded by the city, so a map gets the same draws each time it is painted.
 */
#include "content/art/CityPainter.h"

#include "content/art/Shapes.h"
#include "engine/core/RandomGenerator.h"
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
using paint::gradient;
using paint::hex;
using paint::poly;
using paint::rect;

// Painting is done in strip units, with x from 0 to W and y growing down; paintCity converts the
// caller's frame to them.
constexpr float W = CityFrame::STRIP_WIDTH;

// A range to draw a size from; equal ends make the size fixed.
struct Span {
    float min = 0, max = 0;
    float draw(RandomGenerator& rng) const { return rng.range(min, max); }
};

enum class Roof { Flat, Gable, Mansard };
enum class Windows { None, Grid, Bands, Balconies, Rows };

// One row of buildings standing on the horizon, left to right.
struct Skyline {
    // Starting left of 0 lets the frame's edge cut the first building, so the row seems to
    // continue beyond the picture.
    float from = -6, to = W; // the stretch of horizon the row covers
    Span width{}, height{}, gap{};
    // An empty list means the row is not drawn at all, which is how a city goes without one.
    std::vector<Rgba> bodies{}; // one picked for each building
    Rgba edge{};                // a shaded right edge, `edgeWidth` wide
    float edgeWidth = 0;
    Roof roof = Roof::Flat;
    float mastAbove = 0; // buildings taller than this carry a mast (0: none)
    Rgba roofColor{};    // the roof's, or the mast's
    Windows windows = Windows::None;
    // Left empty, no windows are painted; a row with `signs` needs at least one colour here.
    std::vector<Rgba> lights{}; // window colours; bands pick one for each building
    // Consulted for grids and bands only; balconies and rows draw all their windows.
    float lit = 1;              // the share of windows lit
    // Distance from one line of windows to the next. It must be above 0, or the window loops would
    // not end.
    float rowStep = 5;
    bool signs = false; // a lit sign across the top, its colour picked from the lights
    // Lower buildings where a landmark behind must show.
    float dipFrom = 0, dipTo = 0, dip = 0;
};

// A row of round trees along the foot of the skyline.
struct Trees {
    float from = 0;
    // A spacing whose maximum is 0 means the city has no trees.
    Span spacing{}, trunk{};
    Rgba trunkColor{}, crown{}, light{};
};

struct Sun {
    float x = 0, above = 0; // its centre: across, and up from the horizon
    // A radius of 0 leaves out both the disc and its halo.
    float radius = 0, glow = 0;
    Rgba disc{}, halo{};
};

// Where a landmark stands in the frame: y grows down, `base` is the horizon.
struct Place {
    float base, bottom;
    RandomGenerator& rng;
    // The y at a share of the way from the horizon (0) to the bottom edge (1), so things on the
    // ground keep their place at any frame height.
    float down(float share) const { return base + (bottom - base) * share; }
};
using Landmark = void (*)(Raster&, const Place&);

// Everything that makes one city's picture.
struct CityLook {
    uint64_t seed;
    std::vector<Rgba> sky; // top to horizon
    int stars = 0;
    Sun sun;
    Skyline far, near;
    Trees trees;
    Rgba ground, asphalt, lines;
    Landmark behind = nullptr; // before the skyline: far landmarks, clouds
    Landmark front = nullptr;  // in front of the skyline
    Landmark overRoad = nullptr;
};

// One stream of the city's generator for each layer, so a change to one
// layer's draws leaves the others as they were.
enum Stream : uint64_t { STARS = 1, FAR, NEAR, TREES, LANDMARK };

// ---- landmarks ----

void tokyoNeon(Raster& r, const Place& at) {
    const float b = at.base;
    rect(r, 40, b - 62, 4, 18, hex(0xff3fb4));
    rect(r, 168, b - 68, 4, 22, hex(0x22e4ff));
    // A faint halo 4 units wider than the sign on every side: the sign at x 40, 4 wide and 18
    // tall, gets a box at x 36, 12 wide and 26 tall.
    r.fill([=](Vec2 p) { return paint::box(p, 36, b - 66, 12, 26, 4); }, hex(0xff3fb4, 0.18f));
    r.fill([=](Vec2 p) { return paint::box(p, 164, b - 72, 12, 30, 4); }, hex(0x22e4ff, 0.16f));
    // The elevated expressway with its lights.
    rect(r, 0, b - 22, W, 5, hex(0x2a2f52));
    rect(r, 0, b - 22, W, 1, hex(0x22e4ff, 0.8f));
    // The pillars start at the underside of the deck, 17 above the horizon, and reach down to it.
    for (float x = 14; x < W; x += 46)
        rect(r, x, b - 17, 4, 17, hex(0x1e2240));
}

void tokyoReflection(Raster& r, const Place& at) {
    // A slanted streak, 0.03 W wide at the horizon and 0.1 W at the bottom, widening as the road
    // does. It has to be painted after the road, which would otherwise cover it.
    poly(r, {{W * 0.47f, at.base + 2}, {W * 0.5f, at.base + 2}, {W * 0.4f, at.bottom}, {W * 0.3f, at.bottom}},
         hex(0xff3fb4, 0.16f));
}

// The lake on the left with its island pavilion.
void hanoiLake(Raster& r, const Place& at) {
    const float b = at.base;
    // The water ends at x 80, just short of the near houses, which begin at 82. The far row begins
    // at 70, so the lake covers the foot of its first buildings.
    rect(r, 0, b - 8, 80, 8, hex(0x5a9aa0));
    rect(r, 0, b - 8, 80, 1, hex(0xfff0c0, 0.6f));
    rect(r, 30, b - 11, 16, 3, hex(0x4f7a3a));
    rect(r, 34, b - 17, 2, 6, hex(0x8a2c1c));
    rect(r, 40, b - 17, 2, 6, hex(0x8a2c1c));
    poly(r, {{28, b - 17}, {38, b - 24}, {48, b - 17}}, hex(0xa8321e));
}

void newYorkClouds(Raster& r, const Place&) {
    r.fill([](Vec2 p) { return paint::box(p, 20, 18, 40, 6, 3); }, hex(0xffffff, 0.7f));
    r.fill([](Vec2 p) { return paint::box(p, 30, 14, 22, 6, 3); }, hex(0xffffff, 0.7f));
    r.fill([](Vec2 p) { return paint::box(p, 150, 24, 30, 5, 2.5f); }, hex(0xffffff, 0.5f));
}

// The river and its suspension bridge.
void newYorkBridge(Raster& r, const Place& at) {
    const float b = at.base, top = b - 80; // the centre of the main cable's curve
    const Rgba steel = hex(0x5a6370);
    rect(r, 150, b - 6, W - 150, 6, hex(0x3d6f9e));
    rect(r, 150, b - 14, W - 150, 2, steel);
    for (float tx : {166.0f, 214.0f}) {
        rect(r, tx - 1.5f, b - 44, 3, 38, steel);
        rect(r, tx - 3, b - 40, 6, 1.5f, steel);
    }
    // The arc is the underside of a circle of radius 38 around (190, b - 80), so the cable sags to
    // b - 42 in the middle. Its ends, 38 * cos(0.88) or about 24 either side of 190, come out over
    // the towers at 166 and 214.
    r.fill([=](Vec2 p) { return hud::sdArc(p, {190, top}, 38, 0.88f, 2.26f, 0.9f); }, hex(0x4a5260));
    for (float cx = 172; cx < 210; cx += 4) {
        // Each hanger starts on the cable's circle, found by Pythagoras: at cx 172 the offset is
        // 18, so dy is about 33.5 and the hanger runs from b - 46.5 down to the deck at b - 14.
        // The max keeps the root real should a hanger ever lie outside the circle.
        float dy = std::sqrt(std::max(0.0f, 38 * 38 - (cx - 190) * (cx - 190)));
        rect(r, cx, top + dy, 0.5f, b - 14 - (top + dy), hex(0x4a5260, 0.8f));
    }
}

void newYorkTaxi(Raster& r, const Place& at) {
    rect(r, 104, at.down(0.43f), 9, 5, hex(0xffc81e));
}

void nevadaMesas(Raster& r, const Place& at) {
    const float b = at.base;
    // The outlines stand on the horizon and are painted before the casino strip, which starts at x
    // 186 and so covers part of the right-hand mesa.
    poly(r, {{-4, b}, {6, b - 36}, {40, b - 38}, {52, b}}, hex(0x7a3344));
    poly(r, {{150, b}, {160, b - 32}, {178, b - 34}, {186, b - 24}, {214, b - 26}, {226, b}}, hex(0x6a2c48));
    poly(r, {{60, b}, {70, b - 20}, {92, b - 21}, {100, b}}, hex(0x9a4436));
}

// Pebbles on the sand either side of the road.
void nevadaPebbles(Raster& r, const Place& at) {
    for (int i = 0; i < 14; ++i) {
        float x = at.rng.range(0.0f, W), y = at.rng.range(at.base + 3, at.bottom);
        // Drops pebbles that would lie on the road, by a band that widens towards the viewer: 10
        // below the horizon it reaches 32 either side of the centre. Dropped ones are not drawn
        // again, so 14 is the most there can be.
        if (std::abs(x - W / 2) < (y - at.base) * 2.6f + 6) continue;
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x, y}, 0.9f); }, hex(0xa8623a));
    }
}

// The spired tower, a needle through two spheres, and the river embankment.
void chinaTower(Raster& r, const Place& at) {
    const float b = at.base;
    const Rgba frame = hex(0x2a3d4a), pearl = hex(0xd8386a);
    // The shaft and both legs are centred on x 62, as are the two spheres threaded on them.
    rect(r, 61, b - 82, 2, 82, frame);
    rect(r, 57, b - 52, 2, 52, frame);
    rect(r, 65, b - 52, 2, 52, frame);
    r.fill([=](Vec2 p) { return hud::sdCircle(p, {62, b - 30}, 7); }, pearl);
    r.fill([=](Vec2 p) { return hud::sdCircle(p, {62, b - 60}, 5); }, pearl);
    r.fill([=](Vec2 p) { return hud::sdCircle(p, {60, b - 62}, 1.6f); }, hex(0xffb0c8, 0.8f));
    // Painted after the tower, so the water hides the lowest 5 units of its legs.
    rect(r, 0, b - 5, W, 5, hex(0x1a5a66));
    rect(r, 0, b - 5, W, 0.8f, hex(0xffc860, 0.6f));
}

// The traditional gate over the road: red pillars, a gold-edged roof.
void chinaGate(Raster& r, const Place& at) {
    const float b = at.base;
    const Rgba red = hex(0xc42a22), gold = hex(0xf2c14a);
    // The pillars are 46 tall but start 40 above the horizon, so their feet stand 6 below it, on
    // the ground. That is why the gate is painted after the road.
    rect(r, 80, b - 40, 5, 46, red);
    rect(r, 147, b - 40, 5, 46, red);
    rect(r, 76, b - 34, 80, 4, red);
    rect(r, 96, b - 29, 40, 8, gold);
    // The smaller red panel leaves a gold border of 2 at the sides and 1.5 above and below.
    rect(r, 98, b - 27.5f, 36, 5, red);
    // The underside lies at b - 43 but the two outer tips come down to b - 40, which gives the
    // drooping eaves. The gold bar painted next fills the space between them.
    poly(r, {{66, b - 40}, {74, b - 48}, {158, b - 48}, {166, b - 40}, {158, b - 43}, {74, b - 43}},
         hex(0x8a1c18));
    rect(r, 72, b - 43, 88, 3, gold);
}

// The lattice tower behind the city.
void parisTower(Raster& r, const Place& at) {
    const float b = at.base;
    const Rgba iron = hex(0x5d544c);
    // The outline turns in to (160, b - 32) between the feet, which leaves the open arch under the
    // tower.
    poly(r,
         {{140, b}, {156, b - 48}, {160, b - 84}, {164, b - 48}, {180, b}, {172, b}, {160, b - 32}, {148, b}},
         iron);
    rect(r, 150, b - 48, 20, 2, iron);
    rect(r, 146, b - 28, 28, 2, iron);
    for (float y = b - 44; y < b; y += 6) {
        // The braces get wider towards the ground: half a width of 10.8 at b - 44 and 19.2 at b -
        // 2. That last one ends below the horizon, where the ground painted later covers it.
        float spread = (y - (b - 48)) * 0.2f;
        r.stroke(
            [=](Vec2 p) {
                return hud::sdCapsule(p, {150 - spread, y}, {170 + spread, y + 5}, 0.1f);
            },
            0.5f, hex(0x5d544c, 0.6f));
    }
}

// ---- the six cities ----

const CityLook& cityLook(int map) {
    // Built once, on the first call, and shared by later ones. The index is the map number, so the
    // order of the six entries matters. Fields a city does not set keep their defaults, which
    // switch that feature off.
    static const std::vector<CityLook> LOOKS = [] {
        std::vector<CityLook> looks(6);

        CityLook& tokyo = looks[0]; // night: navy sky, magenta and cyan neon
        tokyo.seed = 1001;
        tokyo.sky = {hex(0x070a22), hex(0x151a4a), hex(0x3a1d5e)};
        tokyo.stars = 24;
        // A negative gap lets buildings overlap by up to 3. With a width of 12 the row still moves
        // on by at least 9 each time, which the skyline loop needs in order to end.
        tokyo.far = {
            .from = -4, .width = {12, 12}, .height = {28, 60}, .gap = {-3, 3}, .bodies = {hex(0x1b1f45)}};
        tokyo.near = {.from = -6,
                      .width = {12, 18},
                      .height = {34, 78},
                      .gap = {2, 8},
                      .bodies = {hex(0x10132c)},
                      .windows = Windows::Bands,
                      .lights = {hex(0x22e4ff, 0.75f), hex(0xff3fb4, 0.7f)},
                      .lit = 0.75f,
                      .rowStep = 5};
        tokyo.ground = hex(0x090b18);
        tokyo.asphalt = hex(0x1c1f33);
        tokyo.lines = hex(0xd9e4ff, 0.8f);
        tokyo.front = tokyoNeon;
        tokyo.overRoad = tokyoReflection;

        CityLook& hanoi = looks[1]; // golden hour: ochre shop-houses, green trees
        hanoi.seed = 2002;
        hanoi.sky = {hex(0xe9873a), hex(0xf7b955), hex(0xffe3a0)};
        hanoi.sun = {.x = 176,
                     .above = 34,
                     .radius = 12,
                     .glow = 22,
                     .disc = hex(0xfff6d8),
                     .halo = hex(0xfff2c8, 0.25f)};
        hanoi.far = {.from = 70,
                     .width = {14, 22},
                     .height = {30, 50},
                     .gap = {0, 2},
                     .bodies = {hex(0xe6a860), hex(0xdc9c58)},
                     .roof = Roof::Gable,
                     .roofColor = hex(0xd08a50)};
        hanoi.near = {.from = 82,
                      .width = {11, 16},
                      .height = {24, 44},
                      .gap = {0.5f, 0.5f},
                      .bodies = {hex(0xe7b54a), hex(0xd9953a), hex(0xf0c860), hex(0xc9803a), hex(0xe9c77a)},
                      .roof = Roof::Gable,
                      .roofColor = hex(0x9a3a22),
                      .windows = Windows::Balconies,
                      .lights = {hex(0x5a3a20, 0.75f), hex(0x3a2a1a, 0.6f)},
                      .rowStep = 8};
        hanoi.trees = {.from = 4,
                       .spacing = {20, 34},
                       .trunk = {4, 10},
                       .trunkColor = hex(0x4a3320),
                       .crown = hex(0x3f7f34),
                       .light = hex(0x5fa04a)};
        hanoi.ground = hex(0x7a8a3a);
        hanoi.asphalt = hex(0x5c5550);
        hanoi.lines = hex(0xfff0d0, 0.85f);
        hanoi.front = hanoiLake;

        CityLook& newYork = looks[2]; // bright day: steel, brick and a yellow cab
        newYork.seed = 3003;
        newYork.sky = {hex(0x3d8fe6), hex(0x7fbcf5), hex(0xcfe8ff)};
        // Heights run from 36 to 70, so only buildings above 64 get a mast.
        newYork.far = {.from = -4,
                       .width = {10, 16},
                       .height = {36, 70},
                       .gap = {0, 2},
                       .bodies = {hex(0xa4b6cc), hex(0x98abc2)},
                       .mastAbove = 64,
                       .roofColor = hex(0x98abc2)};
        // The row stops at 150, where the river begins. A building may start just before that and
        // reach over the water, but the bridge and river are painted over it.
        newYork.near = {.from = -3,
                        .to = 150,
                        .width = {12, 20},
                        .height = {30, 82},
                        .gap = {1, 1},
                        .bodies = {hex(0x8a97a8), hex(0xa9b4c2), hex(0x6d7a8c), hex(0xa8483a), hex(0x96a3b3)},
                        .edge = hex(0x000000, 0.15f),
                        .edgeWidth = 3,
                        .mastAbove = 70,
                        .roofColor = hex(0x6d7a8c),
                        .windows = Windows::Grid,
                        .lights = {hex(0xe8f2ff, 0.55f)},
                        .lit = 0.6f,
                        .rowStep = 4.5f};
        newYork.ground = hex(0x6a6e74);
        newYork.asphalt = hex(0x3b3e44);
        newYork.lines = hex(0xffffff, 0.9f);
        newYork.behind = newYorkClouds;
        newYork.front = newYorkBridge;
        newYork.overRoad = newYorkTaxi;

        CityLook& nevada = looks[3]; // sunset: mesas and a short casino strip
        nevada.seed = 4004;
        nevada.sky = {hex(0x4a2470), hex(0xb43e6a), hex(0xf26b3a), hex(0xffb35a)};
        // The centre is 6 above the horizon and the radius 15, so the lowest 9 units fall below it
        // and the ground covers them: a sun half set.
        nevada.sun = {.x = 116,
                      .above = 6,
                      .radius = 15,
                      .glow = 26,
                      .disc = hex(0xffe6a0),
                      .halo = hex(0xffd070, 0.3f)};
        // No far row is set, so the mesas painted behind stay in view across most of the horizon.
        nevada.near = {.from = 186,
                       .width = {10, 10},
                       .height = {10, 22},
                       .gap = {2, 2},
                       .bodies = {hex(0x3a2038)},
                       .windows = Windows::Grid,
                       .lights = {hex(0xffd24a), hex(0xff4a6a)},
                       .lit = 0.5f,
                       .rowStep = 4,
                       .signs = true};
        nevada.ground = hex(0xd89a5a);
        nevada.asphalt = hex(0x4a3a3a);
        nevada.lines = hex(0xfff2d8, 0.85f);
        nevada.behind = nevadaMesas;
        nevada.overRoad = nevadaPebbles;

        CityLook& china = looks[4]; // evening: teal dusk, red and gold
        china.seed = 5005;
        china.sky = {hex(0x0b3a4a), hex(0x1f7a84), hex(0x6fb8a8), hex(0xf0b07a)};
        china.far = {.from = -4,
                     .width = {12, 20},
                     .height = {40, 72},
                     .gap = {0, 3},
                     .bodies = {hex(0x3f8a8e), hex(0x468f90)},
                     .mastAbove = 66,
                     .roofColor = hex(0x3f8a8e)};
        china.near = {.from = -2,
                      .width = {10, 17},
                      .height = {20, 58},
                      .gap = {1.5f, 1.5f},
                      .bodies = {hex(0x123a44)},
                      .windows = Windows::Grid,
                      .lights = {hex(0xffc860, 0.7f)},
                      .lit = 0.45f,
                      .rowStep = 4.5f};
        china.ground = hex(0x163238);
        china.asphalt = hex(0x2c3034);
        china.lines = hex(0xf4e6c8, 0.85f);
        china.front = chinaTower;
        china.overRoad = chinaGate;

        CityLook& paris = looks[5]; // spring morning: cream stone, grey-blue roofs
        paris.seed = 6006;
        paris.sky = {hex(0x8cc4f4), hex(0xbfe0fb), hex(0xeaf5ff)};
        // Buildings that start between 126 and 184 are 14 lower, 24 to 30 instead of 38 to 44, so
        // the 84-unit tower at 140 to 180 rises well clear of them.
        paris.far = {.from = -4,
                     .width = {20, 30},
                     .height = {38, 44},
                     .gap = {0, 1},
                     .bodies = {hex(0xcfd6dc)},
                     .roof = Roof::Mansard,
                     .roofColor = hex(0xb4c0cc),
                     .dipFrom = 126,
                     .dipTo = 184,
                     .dip = 14};
        paris.near = {.from = -4,
                      .width = {26, 36},
                      .height = {30, 36},
                      .gap = {1, 1},
                      .bodies = {hex(0xefe3c8)},
                      .edge = hex(0xc9b898),
                      .edgeWidth = 1,
                      .roof = Roof::Mansard,
                      .roofColor = hex(0x6c7f99),
                      .windows = Windows::Rows,
                      .lights = {hex(0x7a8aa0)},
                      .rowStep = 6,
                      .dipFrom = 120,
                      .dipTo = 190,
                      .dip = 6};
        // Fixed spacing and trunks give an even avenue, unlike Hanoi's scattered trees.
        paris.trees = {.from = 2,
                       .spacing = {18, 18},
                       .trunk = {8, 8},
                       .trunkColor = hex(0x4a3a28),
                       .crown = hex(0x5a9a3a),
                       .light = hex(0x7fbf55)};
        paris.ground = hex(0x8fb060);
        paris.asphalt = hex(0x6a6a70);
        paris.lines = hex(0xffffff, 0.9f);
        paris.behind = parisTower;
        return looks;
    }();
    // A map number outside 0 to 5 gets Hanoi, index 1. The range is tested before the cast, so a
    // negative number cannot become a huge index.
    return LOOKS[static_cast<size_t>(map >= 0 && map < 6 ? map : 1)];
}

// ---- painting ----

const Rgba& pick(const std::vector<Rgba>& colors, RandomGenerator& rng) {
    // The result is an index, so the list must not be empty; callers test for that, or, for signs,
    // rely on the row having lights.
    return colors[static_cast<size_t>(rng.range(0, static_cast<int>(colors.size())))];
}

// Fills one building's front, from `top` down to `base`, in the row's style. The loops stop short
// of `base` so that no window touches the ground.
void windows(Raster& r, const Skyline& row, float x, float top, float w, float base, RandomGenerator& rng) {
    if (row.lights.empty()) return;
    switch (row.windows) {
    case Windows::None:
        break;
    case Windows::Grid: {
        const Rgba& light = row.lights.front();
        // Columns are 3.5 apart and stay off the shaded edge: a building 10 wide without an edge
        // gets two, at offsets 2 and 5.5. Chance is asked once for each window, so a change to
        // these bounds also shifts the draws for the buildings after it.
        for (float wy = top + 3; wy + 4 < base; wy += row.rowStep)
            for (float wx = x + 2; wx + 3.5f <= x + w - row.edgeWidth; wx += 3.5f)
                if (rng.chance(row.lit)) rect(r, wx, wy, 2, 2.2f, light);
        break;
    }
    case Windows::Bands: {
        // Picked once, before the loop, so a building keeps one colour while chance decides which
        // of its bands are lit.
        const Rgba band = pick(row.lights, rng);
        for (float wy = top + 4; wy < base - 6; wy += row.rowStep)
            if (rng.chance(row.lit)) rect(r, x + 1.5f, wy, w - 3, 1.2f, band);
        break;
    }
    case Windows::Balconies:
        for (float wy = top + 5; wy < base - 6; wy += row.rowStep) {
            // The first colour paints the window and the last one the railing, half a unit below
            // it; with a single colour both look alike.
            rect(r, x + 2, wy, w - 4, 3.5f, row.lights[0]);
            rect(r, x + 1, wy + 4, w - 2, 0.8f, row.lights.back());
        }
        break;
    case Windows::Rows:
        for (float wy = top + 4; wy < base - 5; wy += row.rowStep)
            for (float wx = x + 3; wx < x + w - 3; wx += 4.5f)
                rect(r, wx, wy, 2.2f, 3.5f, row.lights.front());
        break;
    }
}

void skyline(Raster& r, const Skyline& row, float base, RandomGenerator& rng) {
    if (row.bodies.empty()) return;
    // Places buildings until one would start past `to`; the last may extend beyond it. Width,
    // height, colour, windows and gap are drawn in this order from one generator, so adding or
    // moving a draw changes all that follows in the row.
    for (float x = row.from; x < row.to;) {
        const float w = row.width.draw(rng);
        float h = row.height.draw(rng);
        // Only the building's left edge is tested, so one that starts just before the dip keeps
        // its full height inside it. With both limits at 0 no building is lowered.
        if (x > row.dipFrom && x < row.dipTo) h -= row.dip;
        const float top = base - h;
        rect(r, x, top, w, h, pick(row.bodies, rng));
        if (row.edgeWidth > 0) rect(r, x + w - row.edgeWidth, top, row.edgeWidth, h, row.edge);
        if (row.roof == Roof::Gable)
            poly(r, {{x - 1, top}, {x + w / 2, top - 5}, {x + w + 1, top}}, row.roofColor);
        else if (row.roof == Roof::Mansard)
            poly(r, {{x, top}, {x + 3, top - 7}, {x + w - 3, top - 7}, {x + w, top}}, row.roofColor);
        // The height is compared after any dip, so a lowered building can lose its mast.
        if (row.mastAbove > 0 && h > row.mastAbove)
            rect(r, x + w / 2 - 0.6f, top - 10, 1.2f, 10, row.roofColor);
        if (row.signs) {
            rect(r, x + 1, top + 2, w - 2, 1.5f, pick(row.lights, rng));
            // The windows start 4 lower, which keeps them clear of the sign that ends 3.5 below
            // the roof.
            windows(r, row, x, top + 4, w, base, rng);
        } else {
            windows(r, row, x, top, w, base, rng);
        }
        x += w + row.gap.draw(rng);
    }
}

void trees(Raster& r, const Trees& row, float base, RandomGenerator& rng) {
    // Besides leaving the trees out, this prevents an endless loop, since a spacing of 0 would
    // never move x on.
    if (row.spacing.max <= 0) return;
    for (float x = row.from; x < W; x += row.spacing.draw(rng)) {
        const float y = base - row.trunk.draw(rng);
        rect(r, x + 3.2f, y, 1.6f, base - y, row.trunkColor);
        // The crown is centred over the trunk at x + 4. The lighter circle sits 1.5 up and to the
        // left, and being only 3 in radius it stays inside the crown.
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x + 4, y - 3}, 6); }, row.crown);
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x + 2.5f, y - 4.5f}, 3); }, row.light);
    }
}

// The road that runs into the picture, with its edge and centre lines.
void road(Raster& r, const CityLook& look, float base, float bottom) {
    // The ground fills everything below the horizon, hiding whatever earlier layers painted there.
    rect(r, 0, base, W, bottom - base, look.ground);
    poly(r, {{W * 0.44f, base}, {W * 0.56f, base}, {W * 0.98f, bottom}, {W * 0.02f, bottom}}, look.asphalt);
    const Rgba lines = look.lines;
    r.fill([=](Vec2 p) { return hud::sdCapsule(p, {W * 0.445f, base}, {W * 0.05f, bottom}, 0.8f); }, lines);
    r.fill([=](Vec2 p) { return hud::sdCapsule(p, {W * 0.555f, base}, {W * 0.95f, bottom}, 0.8f); }, lines);
    for (int i = 0; i < 4; ++i) {
        // Four dashes, each 0.12 of the road's depth long, start at 0.1, 0.34, 0.58 and 0.82.
        // Their half width grows from 0.64 to about 1.8 so that they seem to come nearer.
        float t0 = 0.1f + 0.24f * static_cast<float>(i), t1 = t0 + 0.12f;
        float y0 = base + (bottom - base) * t0, y1 = base + (bottom - base) * t1;
        float w0 = 0.5f + 1.4f * t0, w1 = 0.5f + 1.4f * t1;
        poly(r, {{W / 2 - w0, y0}, {W / 2 + w0, y0}, {W / 2 + w1, y1}, {W / 2 - w1, y1}}, lines);
    }
}

} // namespace

std::shared_ptr<ui::Sprite> paintCity(int map, const CityFrame& frame) {
    const CityLook& look = cityLook(map);
    // The strip's units: STRIP_WIDTH across whatever the frame's width.
    const float k = W / std::max(frame.width, 1.0f);
    // For a frame twice as wide as the strip, k is 0.5: a height of 100 becomes 50, and a horizon
    // of 0.6 puts the base at 30. The clamp keeps some sky above the base and the base inside the
    // picture.
    const float height = frame.height * k, base = std::clamp(frame.horizon, 0.1f, 1.0f) * height;
    // Dividing by k cancels the change of units, so the raster is frame.width * pixelsPerUnit
    // pixels across.
    Raster r(W, height, frame.pixelsPerUnit / k);
    // Each call returns a new generator at the start of its stream, so a stream should be taken
    // once per picture and then passed on.
    auto stream = [&](Stream s) { return RandomGenerator(look.seed, s); };

    gradient(r, 0, 0, W, base, look.sky);
    RandomGenerator stars = stream(STARS);
    for (int i = 0; i < look.stars; ++i) {
        // Stars keep to the upper part of the sky, from 2% to 43% of the way down to the horizon.
        float x = stars.range(0.0f, W), y = stars.range(0.02f, 0.43f) * base;
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x, y}, 0.5f); }, hex(0xffffff, 0.8f));
    }
    if (look.sun.radius > 0) {
        const Vec2 centre(look.sun.x, base - look.sun.above);
        r.fill([=](Vec2 p) { return hud::sdCircle(p, centre, look.sun.glow); }, look.sun.halo);
        r.fill([=](Vec2 p) { return hud::sdCircle(p, centre, look.sun.radius); }, look.sun.disc);
    }
    RandomGenerator landmarks = stream(LANDMARK);
    // The place holds a reference to the generator, which the three landmark functions share, so
    // draws in an earlier one affect those that follow.
    const Place place{base, height, landmarks};
    if (look.behind) look.behind(r, place);
    RandomGenerator far = stream(FAR), near = stream(NEAR), greenery = stream(TREES);
    skyline(r, look.far, base, far);
    skyline(r, look.near, base, near);
    if (look.front) look.front(r, place);
    // Painted after the front landmark, so that Hanoi's trees stand before the lake.
    trees(r, look.trees, base, greenery);
    road(r, look, base, height);
    if (look.overRoad) look.overRoad(r, place);

    // A soft shade at the bottom for the caption, then the frame's corners.
    const float shadeFrom = height * 0.72f, shade = std::clamp(frame.captionShade, 0.0f, 1.0f);
    // Black that fades in over the lowest 28%: with a height of 100 it is clear down to 72, at
    // half strength at 86 and full at 100. A caption shade of 0 leaves the picture unchanged.
    r.fill([=](Vec2 p) { return paint::box(p, 0, 0, W, height); },
           [=](Vec2 p) {
               return Rgba{0, 0, 0, shade * std::clamp((p.y - shadeFrom) / (height - shadeFrom), 0.0f, 1.0f)};
           });
    // Cut last, so that the corners remove every layer, the shade included. The radius is given in
    // the frame's units and scaled to the strip's.
    if (frame.cornerRadius > 0) {
        const float radius = frame.cornerRadius * k;
        r.mask([=](Vec2 p) { return paint::box(p, 0, 0, W, height, radius); });
    }
    // The sprite takes the frame's own pixels per unit, not the raster's, so it measures
    // frame.width units across.
    return ui::Sprite::create(r.toTexture(), frame.pixelsPerUnit);
}

} // namespace nc::content
