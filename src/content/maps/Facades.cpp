/*
 * Paints the walls of a city's buildings into one texture and lays that texture onto wall quads.
 * Each city style supplies a list of bands, one per kind of facade, with its measurements and a
 * painter for a single bay. makeFacadeAtlas stacks the bands below a few white rows, runs the
 * painters with one seeded random generator and records where each band lies. facadeWall then fits
 * whole bays and storeys to a wall and picks the matching texture coordinates. Texture rows run
 * downward on a wall, so a band's top storey comes first and its bottom edge has the larger v.
 */
#include "content/maps/Facades.h"

#include "engine/core/RandomGenerator.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace nc::maps {

namespace {

constexpr Vec3 UP(0, 1, 0);
// Several white rows and not just one, so that a sample from their middle stays white under
// texture filtering.
constexpr int PLAIN_ROWS = 4;

// Keeps painters within the texture but not within their bay: a rectangle wider than its bay runs
// into the next one, so each painter has to respect its own w and h.
struct Canvas {
    Texture& t;
    // A filled rectangle, clipped to the texture.
    void rect(int x, int y, int w, int h, const Color& c) {
        for (int j = std::max(0, y); j < std::min(t.height(), y + h); ++j)
            for (int i = std::max(0, x); i < std::min(t.width(), x + w); ++i)
                t.setPixel(i, j, c);
    }
};

// One bay of one storey: its texel rectangle and where it sits in the band.
struct Bay {
    int x, y, w, h;
    int bay, floor; // floor 0 is the band's top storey
};

using Painter = std::function<void(Canvas&, const Bay&, RandomGenerator&)>;

// What one band needs: floors * floorPx is its height in texels and bays divides its width.
// floorHeight and bayWidth are the size of a storey and a bay in the world, which facadeWall uses
// to decide how many fit on a wall.
struct BandSpec {
    FacadeKind kind;
    int floors, floorPx, bays;
    float floorHeight, bayWidth;
    bool glow;
    Color wall;
    Painter paint;
};

Color rgbf(float r, float g, float b) {
    return Color{r, g, b, 1};
}

bool roll(RandomGenerator& rng, float p) {
    return rng.chance(p);
}

// Uses the drawn number as an index, so the list must not be empty and range must leave out its
// upper bound. The result refers into the list: with a temporary list, use or copy it within the
// same expression.
template <class T> const T& pickOf(RandomGenerator& rng, const std::vector<T>& v) {
    return v[static_cast<size_t>(rng.range(0, static_cast<int>(v.size())))];
}

// A window: frame, glass and glazing bars.
void window(Canvas& c, int x, int y, int w, int h, const Color& glass, const Color& bars) {
    c.rect(x, y, w, h, glass);
    // The upright bar stands in the middle and the cross bar a third of the way down: a 10 by 8
    // pane has them at column 5 and row 2.
    c.rect(x + w / 2, y, 1, h, bars);
    c.rect(x, y + h / 3, w, 1, bars);
}

// A shop's sign or awning over the storey, with blocks standing for its lettering.
void signBand(Canvas& c, const Bay& b, int h, const Color& sign, const Color& letters, RandomGenerator& rng) {
    c.rect(b.x + 1, b.y, b.w - 2, h, sign);
    // Blocks start 4 texels in and are 2 texels apart. In a bay 32 wide the last one starts at
    // column 24 at the latest, so it still ends on the sign.
    int x = b.x + 4;
    while (x + 3 < b.x + b.w - 4) {
        int w = rng.range(2, 5);
        // The middle third of the sign carries the lettering, at least one row even when the sign
        // is under 3 rows high.
        c.rect(x, b.y + h / 3, w, std::max(1, h / 3), letters);
        x += w + 2;
    }
}

std::vector<BandSpec> tokyo() {
    // The painters capture these colours by value, here and in the other cities, because they run
    // after the function has returned and its locals are gone.
    const Color wall = rgbf(0.15f, 0.16f, 0.22f), dark = rgbf(0.06f, 0.07f, 0.12f);
    const Color warm = rgbf(1.0f, 0.84f, 0.56f), cool = rgbf(0.68f, 0.86f, 1.0f);
    return {
        {FacadeKind::Wall, 8, 16, 8, 3.6f, 3.2f, true, wall,
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             // The second roll happens only when the first fails: 45 percent warm, 30 percent of
             // the other 55, so 16.5 percent, cool, and the remaining 38.5 percent dark.
             const Color g = roll(rng, 0.45f) ? warm : (roll(rng, 0.3f) ? cool : dark);
             c.rect(b.x + 3, b.y + 4, 10, 8, g);
             // The last two of the storey's 16 rows form a ledge that separates it from the storey
             // below.
             c.rect(b.x, b.y + 14, b.w, 2, rgbf(0.22f, 0.23f, 0.3f));
         }},
        {FacadeKind::WallAlt, 8, 16, 8, 3.4f, 3.0f, true, wall,
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             // Ribbon windows, lit a bay at a time.
             c.rect(b.x + 1, b.y + 5, b.w - 1, 7, roll(rng, 0.55f) ? rgbf(0.82f, 0.92f, 1.0f) : dark);
         }},
        {FacadeKind::Tower, 8, 16, 8, 4.0f, 3.0f, true, rgbf(0.2f, 0.24f, 0.34f),
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             Color g = rgbf(0.08f, 0.11f, 0.19f);
             // About a third of the panes are lit, half of those cool and half warm; the others
             // keep the dark glass set above.
             if (roll(rng, 0.35f)) g = roll(rng, 0.5f) ? rgbf(0.55f, 0.85f, 1.0f) : warm;
             c.rect(b.x + 1, b.y + 1, b.w - 2, b.h - 3, g);
         }},
        {FacadeKind::Shop, 1, 32, 4, 4.5f, 5.0f, true, rgbf(0.1f, 0.1f, 0.14f),
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             const std::vector<Color> neon = {rgbf(1.0f, 0.25f, 0.75f), rgbf(0.3f, 0.95f, 1.0f),
                                              rgbf(1.0f, 0.85f, 0.3f), rgbf(0.95f, 0.95f, 1.0f)};
             signBand(c, b, 9, pickOf(rng, neon), rgbf(0.15f, 0.08f, 0.2f), rng);
             // Covers rows 12 to 30 of 32, which leaves a strip of wall colour above for the
             // sign's lower edge and one row at the pavement.
             c.rect(b.x + 2, b.y + 12, b.w - 4, 19, rgbf(1.0f, 0.93f, 0.8f));
             c.rect(b.x + b.w / 2, b.y + 12, 1, 19, rgbf(0.2f, 0.2f, 0.25f));
             // A door in every second bay, painted last so that it covers the lit window behind it
             // and ends on the same row.
             if (b.bay % 2 == 0) c.rect(b.x + 5, b.y + 16, 7, 15, rgbf(0.25f, 0.2f, 0.2f));
         }},
    };
}

std::vector<BandSpec> hanoi() {
    // A white wall leaves the base colour to the tint that comes with each wall, so one band can
    // serve houses of many colours.
    const Color white{1, 1, 1, 1};
    return {
        {FacadeKind::Wall, 4, 16, 8, 3.4f, 2.5f, false, white,
         [=](Canvas& c, const Bay& b, RandomGenerator&) {
             // A tall window between green shutters, a balcony rail under it.
             c.rect(b.x + 3, b.y + 1, 10, 1, rgbf(0.8f, 0.78f, 0.74f));
             // Dark opening in the middle, with 3 texels on either side left for the shutters that
             // follow.
             c.rect(b.x + 5, b.y + 3, 6, 10, rgbf(0.22f, 0.17f, 0.13f));
             c.rect(b.x + 2, b.y + 3, 3, 10, rgbf(0.3f, 0.58f, 0.45f));
             c.rect(b.x + 11, b.y + 3, 3, 10, rgbf(0.3f, 0.58f, 0.45f));
             // Storeys 0 and 2 of the band get a rail. It is painted after the window because its
             // upper row covers the window's last one.
             if (b.floor % 2 == 0) c.rect(b.x, b.y + 12, b.w, 2, rgbf(0.3f, 0.26f, 0.22f));
         }},
        {FacadeKind::WallAlt, 4, 16, 8, 3.4f, 2.5f, false, white,
         [=](Canvas& c, const Bay& b, RandomGenerator&) {
             // Wooden louvred doors under a round head.
             c.rect(b.x + 5, b.y + 2, 6, 1, rgbf(0.4f, 0.26f, 0.18f));
             // Odd and even rows alternate between a light and a dark brown, which reads as slats
             // at this size.
             for (int y = 3; y < 14; ++y)
                 c.rect(b.x + 4, b.y + y, 8, 1, y % 2 ? rgbf(0.5f, 0.32f, 0.2f) : rgbf(0.36f, 0.22f, 0.14f));
             c.rect(b.x + 2, b.y + 14, 12, 1, rgbf(0.75f, 0.72f, 0.68f));
         }},
        {FacadeKind::Tower, 4, 16, 8, 3.3f, 3.0f, false, white,
         [=](Canvas& c, const Bay& b, RandomGenerator&) {
             window(c, b.x + 3, b.y + 4, 10, 8, rgbf(0.26f, 0.3f, 0.32f), rgbf(0.85f, 0.85f, 0.8f));
         }},
        {FacadeKind::Shop, 1, 24, 4, 3.4f, 4.0f, false, white,
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             const std::vector<Color> signs = {rgbf(0.78f, 0.16f, 0.1f), rgbf(0.95f, 0.75f, 0.15f),
                                               rgbf(0.2f, 0.45f, 0.7f)};
             signBand(c, b, 6, pickOf(rng, signs), rgbf(1.0f, 0.95f, 0.8f), rng);
             // The open front reaches the last row of the 24, and the goods below stand on that
             // same row: 18 + 6 = 24.
             c.rect(b.x + 3, b.y + 8, b.w - 6, 16, rgbf(0.2f, 0.15f, 0.1f));
             // Goods piled in the open front.
             for (int x = b.x + 4; x < b.x + b.w - 5; x += 4)
                 c.rect(x, b.y + 18, 3, 6,
                        pickOf(rng, std::vector<Color>{rgbf(0.85f, 0.3f, 0.2f), rgbf(0.9f, 0.8f, 0.3f),
                                                       rgbf(0.4f, 0.6f, 0.3f), rgbf(0.8f, 0.8f, 0.75f)}));
         }},
    };
}

std::vector<BandSpec> newYork() {
    return {
        {FacadeKind::Wall, 4, 16, 8, 3.4f, 2.4f, false, rgbf(0.85f, 0.85f, 0.85f),
         [=](Canvas& c, const Bay& b, RandomGenerator&) {
             // Sash windows with stone lintels and sills in the brick.
             c.rect(b.x + 3, b.y + 3, 10, 1, Color{1, 1, 1, 1});
             // Glass goes over the plain wall first, then the rail across its middle and the sill
             // under it.
             c.rect(b.x + 4, b.y + 4, 8, 10, rgbf(0.16f, 0.18f, 0.22f));
             c.rect(b.x + 4, b.y + 8, 8, 1, rgbf(0.6f, 0.6f, 0.6f));
             c.rect(b.x + 3, b.y + 14, 10, 1, Color{1, 1, 1, 1});
         }},
        {FacadeKind::WallAlt, 4, 16, 8, 3.6f, 2.8f, false, rgbf(0.95f, 0.95f, 0.95f),
         [=](Canvas& c, const Bay& b, RandomGenerator&) {
             // Stone piers running up between window columns.
             c.rect(b.x + 3, b.y, 10, 13, rgbf(0.2f, 0.23f, 0.28f));
             c.rect(b.x + 3, b.y + 13, 10, 3, rgbf(0.55f, 0.55f, 0.55f));
             c.rect(b.x + 8, b.y, 1, 13, rgbf(0.5f, 0.5f, 0.5f));
         }},
        {FacadeKind::Tower, 8, 16, 8, 4.0f, 3.0f, false, rgbf(0.72f, 0.76f, 0.82f),
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             // Curtain wall: sky in the glass, lighter toward the top of a pane.
             float k = rng.range(0.85f, 1.1f);
             c.rect(b.x + 1, b.y, b.w - 1, 6, rgbf(0.5f * k, 0.62f * k, 0.78f * k));
             c.rect(b.x + 1, b.y + 6, b.w - 1, 7, rgbf(0.36f * k, 0.47f * k, 0.62f * k));
         }},
        {FacadeKind::Shop, 1, 24, 4, 4.5f, 6.0f, false, rgbf(0.8f, 0.8f, 0.8f),
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             const std::vector<Color> awnings = {rgbf(0.75f, 0.15f, 0.12f), rgbf(0.15f, 0.45f, 0.25f),
                                                 rgbf(0.15f, 0.2f, 0.42f), rgbf(0.95f, 0.75f, 0.15f)};
             const Color a = pickOf(rng, awnings);
             // The awning repeats every 4 texels: 2 of the drawn colour from column 1, then 2 of a
             // paler mix from column 3 in the second loop.
             for (int x = b.x + 1; x < b.x + b.w - 1; x += 4)
                 c.rect(x, b.y, 2, 6, a);
             for (int x = b.x + 3; x < b.x + b.w - 1; x += 4)
                 c.rect(x, b.y, 2, 6, mix(a, Color{1, 1, 1, 1}, 0.7f));
             c.rect(b.x + 2, b.y + 8, b.w - 4, 16, rgbf(0.12f, 0.14f, 0.17f));
             // In a bay 32 texels wide the display covers columns 4 to 21 and the door on the next
             // line columns 23 to 28, so the two do not overlap.
             c.rect(b.x + 4, b.y + 18, b.w - 14, 4, rgbf(0.7f, 0.62f, 0.45f));
             c.rect(b.x + b.w - 9, b.y + 9, 6, 15, rgbf(0.3f, 0.22f, 0.16f));
         }},
    };
}

std::vector<BandSpec> nevada() {
    return {
        {FacadeKind::Wall, 2, 16, 8, 3.5f, 3.5f, false, Color{1, 1, 1, 1},
         [=](Canvas& c, const Bay& b, RandomGenerator&) {
             // Motel rooms: a door and a window each.
             if (b.bay % 2 == 0)
                 c.rect(b.x + 5, b.y + 4, 6, 12, rgbf(0.45f, 0.28f, 0.2f));
             else
                 window(c, b.x + 3, b.y + 5, 10, 6, rgbf(0.2f, 0.25f, 0.3f), rgbf(0.9f, 0.9f, 0.85f));
             // A strip over the top two rows runs the full width of the bay, so it joins up into
             // one line along the storey.
             c.rect(b.x, b.y, b.w, 2, rgbf(0.7f, 0.55f, 0.45f));
         }},
        {FacadeKind::WallAlt, 4, 16, 8, 3.5f, 3.0f, true, rgbf(0.2f, 0.1f, 0.16f),
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             // Casino walls: rows of bulbs round lit panels.
             for (int x = b.x; x < b.x + b.w; x += 2) {
                 // Every second texel from the bay's left edge, so with an even bay width the row
                 // of bulbs carries on evenly across the seams.
                 c.rect(x, b.y + 2, 1, 1, rgbf(1.0f, 0.88f, 0.45f));
                 c.rect(x, b.y + 13, 1, 1, rgbf(1.0f, 0.88f, 0.45f));
             }
             // The panel fills rows 5 to 10, between the bulb rows at 2 and 13, and half the
             // panels take each colour.
             c.rect(b.x + 2, b.y + 5, b.w - 4, 6,
                    roll(rng, 0.5f) ? rgbf(0.95f, 0.3f, 0.7f) : rgbf(1.0f, 0.7f, 0.3f));
         }},
        {FacadeKind::Tower, 8, 16, 8, 3.5f, 3.0f, true, rgbf(0.55f, 0.48f, 0.44f),
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             // Six rooms in ten are lit on average, and the rest show a dark pane.
             c.rect(b.x + 2, b.y + 3, 12, 9,
                    roll(rng, 0.6f) ? rgbf(1.0f, 0.8f, 0.5f) : rgbf(0.28f, 0.22f, 0.24f));
         }},
        {FacadeKind::Shop, 1, 24, 4, 4.0f, 5.0f, true, rgbf(0.25f, 0.2f, 0.22f),
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             signBand(c, b, 7, roll(rng, 0.5f) ? rgbf(1.0f, 0.35f, 0.6f) : rgbf(0.4f, 0.9f, 1.0f),
                      rgbf(1, 1, 0.9f), rng);
             c.rect(b.x + 2, b.y + 9, b.w - 4, 15, rgbf(1.0f, 0.85f, 0.6f));
         }},
    };
}

std::vector<BandSpec> china() {
    const Color warm = rgbf(1.0f, 0.82f, 0.5f);
    return {
        {FacadeKind::Wall, 8, 16, 8, 3.2f, 3.0f, true, rgbf(0.42f, 0.44f, 0.48f),
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             // Nearly half of the windows are lit; each bay draws its own roll.
             c.rect(b.x + 3, b.y + 4, 10, 8, roll(rng, 0.45f) ? warm : rgbf(0.12f, 0.15f, 0.2f));
             c.rect(b.x, b.y + 13, b.w, 1, rgbf(0.62f, 0.62f, 0.62f));
         }},
        {FacadeKind::WallAlt, 2, 16, 8, 4.0f, 3.5f, false, Color{1, 1, 1, 1},
         [=](Canvas& c, const Bay& b, RandomGenerator&) {
             // A hall's lattice windows in gold frames.
             c.rect(b.x + 2, b.y + 2, 12, 12, rgbf(1.0f, 0.8f, 0.35f));
             // The brown field is one texel smaller on each side than the gold rectangle under it,
             // which leaves the frame showing.
             c.rect(b.x + 3, b.y + 3, 10, 10, rgbf(0.5f, 0.3f, 0.15f));
             // Bars at 0, 3, 6 and 9 in both directions: the first and last lie on the field's
             // edges, with 2 texels of brown between bars.
             for (int k = 0; k < 10; k += 3) {
                 c.rect(b.x + 3 + k, b.y + 3, 1, 10, rgbf(0.95f, 0.75f, 0.35f));
                 c.rect(b.x + 3, b.y + 3 + k, 10, 1, rgbf(0.95f, 0.75f, 0.35f));
             }
         }},
        {FacadeKind::Tower, 8, 16, 8, 4.0f, 3.0f, true, rgbf(0.14f, 0.26f, 0.3f),
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             Color g = rgbf(0.09f, 0.2f, 0.24f);
             // 30 percent of the panes are lit, split evenly between a cool and a warm light.
             if (roll(rng, 0.3f)) g = roll(rng, 0.5f) ? rgbf(0.55f, 0.92f, 0.92f) : warm;
             c.rect(b.x + 1, b.y + 1, b.w - 2, 12, g);
             // A gold line on row 14 marks each storey; the row below it keeps the wall colour.
             c.rect(b.x, b.y + 14, b.w, 1, rgbf(1.0f, 0.78f, 0.35f));
         }},
        {FacadeKind::Shop, 1, 24, 4, 4.5f, 5.0f, true, rgbf(0.3f, 0.12f, 0.1f),
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             signBand(c, b, 7, rgbf(0.85f, 0.1f, 0.08f), rgbf(1.0f, 0.82f, 0.3f), rng);
             c.rect(b.x + 2, b.y + 9, b.w - 4, 15, rgbf(1.0f, 0.88f, 0.62f));
             c.rect(b.x + b.w / 2, b.y + 9, 1, 15, rgbf(0.35f, 0.15f, 0.1f));
         }},
    };
}

std::vector<BandSpec> paris() {
    const Color stone = rgbf(0.92f, 0.92f, 0.92f), glass = rgbf(0.22f, 0.26f, 0.33f);
    const Color iron = rgbf(0.12f, 0.12f, 0.14f), shutter = rgbf(0.45f, 0.53f, 0.62f);
    // Shared by the three wall bands, which differ only in which bays have shutters: none, all, or
    // bays 0, 3 and 6. It draws surround, window, shutters and rails in that order, so the iron
    // lies over the glass. Floors count from the top, so in these four-storey bands floor 2 is the
    // second from the bottom.
    auto french = [=](Canvas& c, const Bay& b, bool shutters) {
        c.rect(b.x + 3, b.y + 1, 10, 13, Color{1, 1, 1, 1});
        window(c, b.x + 4, b.y + 2, 8, 11, glass, rgbf(0.85f, 0.85f, 0.85f));
        if (shutters) {
            c.rect(b.x + 1, b.y + 2, 2, 11, shutter);
            c.rect(b.x + 13, b.y + 2, 2, 11, shutter);
        }
        // The second storey's long balcony, a rail at every other window.
        if (b.floor == 2)
            c.rect(b.x, b.y + 11, b.w, 2, iron);
        else
            c.rect(b.x + 3, b.y + 11, 10, 2, iron);
        c.rect(b.x, b.y + 15, b.w, 1, rgbf(0.8f, 0.8f, 0.8f));
    };
    return {
        {FacadeKind::Wall, 4, 16, 8, 3.3f, 2.9f, false, stone,
         [=](Canvas& c, const Bay& b, RandomGenerator&) { french(c, b, false); }},
        {FacadeKind::WallAlt, 4, 16, 8, 3.3f, 2.9f, false, stone,
         [=](Canvas& c, const Bay& b, RandomGenerator&) { french(c, b, true); }},
        {FacadeKind::Tower, 4, 16, 8, 3.3f, 2.9f, false, stone,
         [=](Canvas& c, const Bay& b, RandomGenerator&) { french(c, b, b.bay % 3 == 0); }},
        {FacadeKind::Shop, 1, 24, 4, 4.2f, 5.8f, false, stone,
         [=](Canvas& c, const Bay& b, RandomGenerator& rng) {
             // Rusticated stone round an arched shop window under its awning.
             for (int y = 3; y < 24; y += 4)
                 c.rect(b.x, b.y + y, b.w, 1, rgbf(0.78f, 0.78f, 0.78f));
             const std::vector<Color> awnings = {rgbf(0.6f, 0.1f, 0.12f), rgbf(0.12f, 0.32f, 0.2f),
                                                 rgbf(0.12f, 0.15f, 0.32f)};
             // The stone joints were drawn over the whole bay, so awning and window have to follow
             // to cover them.
             c.rect(b.x + 3, b.y + 4, b.w - 6, 4, pickOf(rng, awnings));
             c.rect(b.x + 5, b.y + 8, b.w - 10, 16, rgbf(0.13f, 0.15f, 0.18f));
             c.rect(b.x + 6, b.y + 18, b.w - 12, 3, rgbf(0.75f, 0.65f, 0.45f));
         }},
    };
}

std::vector<BandSpec> bandsFor(CityStyle style) {
    switch (style) {
    case CityStyle::Tokyo:
        return tokyo();
    case CityStyle::Hanoi:
        return hanoi();
    case CityStyle::NewYork:
        return newYork();
    case CityStyle::Nevada:
        return nevada();
    case CityStyle::China:
        return china();
    case CityStyle::Paris:
        return paris();
    }
    // Reached only by a value outside the cases above, which then gets the Tokyo bands and not an
    // empty atlas.
    return tokyo();
}

} // namespace

Vec2 FacadeAtlas::plainUV() const {
    const FacadeCell& p = cell(FacadeKind::Plain);
    // The middle of the white rows in v, so that filtering does not pick up the band below. Any u
    // would do, as the rows are white across the whole width.
    return Vec2(0.5f, (p.v0 + p.v1) * 0.5f);
}

FacadeAtlas makeFacadeAtlas(CityStyle style) {
    const std::vector<BandSpec> specs = bandsFor(style);
    // The height has to be known before the texture is made. For Tokyo it is 4 white rows, three
    // bands of 8 * 16 = 128 and one of 32, 420 in all.
    int height = PLAIN_ROWS;
    for (const BandSpec& s : specs)
        height += s.floors * s.floorPx;
    FacadeAtlas atlas;
    atlas.texture = std::make_shared<Texture>(FACADE_ATLAS_WIDTH, height);
    // Window grids repeat along a wall; mipmaps keep far ones from shimmering.
    atlas.texture->repeat = true;
    atlas.texture->smooth = true;
    Texture& t = *atlas.texture;
    Canvas canvas{t};
    canvas.rect(0, 0, FACADE_ATLAS_WIDTH, PLAIN_ROWS, Color{1, 1, 1, 1});
    FacadeCell& plain = atlas.cells[static_cast<int>(FacadeKind::Plain)];
    plain.top = 0;
    plain.height = PLAIN_ROWS;
    // The seed depends only on the style, so a city gets the same picture each time. All bands
    // draw from this one generator, so an extra roll in one painter changes the random details of
    // the bays painted after it.
    RandomGenerator rng(1234u + static_cast<unsigned>(style));
    int y = PLAIN_ROWS;
    for (const BandSpec& s : specs) {
        FacadeCell& c = atlas.cells[static_cast<int>(s.kind)];
        c.top = y;
        c.height = s.floors * s.floorPx;
        c.floors = s.floors;
        c.bays = s.bays;
        c.floorHeight = s.floorHeight;
        c.bayWidth = s.bayWidth;
        c.glow = s.glow;
        // Lays the wall colour first; the painters draw only what stands out from it.
        canvas.rect(0, y, FACADE_ATLAS_WIDTH, c.height, s.wall);
        // Whole-number division: the atlas width should be a multiple of the bay count, or a strip
        // at the right edge would keep only the wall colour.
        const int bayPx = FACADE_ATLAS_WIDTH / s.bays;
        for (int f = 0; f < s.floors; ++f)
            for (int b = 0; b < s.bays; ++b)
                s.paint(canvas, Bay{b * bayPx, y + f * s.floorPx, bayPx, s.floorPx, b, f}, rng);
        y += c.height;
    }
    // Turns rows into fractions of the final height. Tokyo's first band, at row 4 and 128 high,
    // gets v0 = 4 / 420 and v1 = 132 / 420.
    for (FacadeCell& c : atlas.cells) {
        c.v0 = static_cast<float>(c.top) / static_cast<float>(height);
        c.v1 = static_cast<float>(c.top + c.height) / static_cast<float>(height);
    }
    return atlas;
}

// Covers a wall from its bottom edge, a to right, up to the given height, with one quad for each
// run of storeys the band can supply.
void facadeWall(MeshBuilder& b, const FacadeAtlas& atlas, const Vec3& a, const Vec3& right, float height,
                const WallSpec& spec) {
    const FacadeCell& cell = spec.cell ? *spec.cell : atlas.cell(FacadeKind::Plain);
    const Vec3 along = right - a;
    const float width = glm::length(along);
    // Slivers are dropped before their direction is normalised, as an edge of zero length has
    // none.
    if (width < 0.05f || height < 0.05f) return;
    // Up cross along: an edge running toward +x faces -z. Swapping a and right turns the wall to
    // face the other way.
    const Vec3 outward = math::normalizeSafe(glm::cross(UP, along));
    Color color = spec.tint;
    if (cell.glow) {
        // Only glow cells have the light worked into their tint here. With an ambient share of
        // 0.4, a wall facing the light gets 1, one turned away from it 0.4.
        float k = spec.ambient + (1 - spec.ambient) * std::max(0.0f, glm::dot(outward, spec.towardLight));
        color = shade(color, k);
    }
    const Vec2 pad = atlas.plainUV();
    // Rounds to whole bays so that no window is cut at a corner, and stretches them to fit: 20 m
    // with 3.2 m bays gives 6.25, so 6 bays of about 3.33 m.
    const int bays = std::max(1, static_cast<int>(std::lround(width / cell.bayWidth)));
    // Six of a band's eight bays make u run 0.75 further. A wall with more bays than the band goes
    // past 1 and relies on the texture repeating sideways.
    const float u0 = spec.u0, u1 = spec.u0 + static_cast<float>(bays) / cell.bays;
    // Storeys are rounded the same way: a height of 40 with storeys of 3.6 gives 11, each about
    // 3.64 high.
    const int floors = std::max(1, static_cast<int>(std::lround(height / cell.floorHeight)));
    const float storey = height / floors;
    const float floorV = (cell.v1 - cell.v0) / cell.floors;
    // Half a texel in from the band's ends, so its neighbours do not bleed in.
    const float inset = 0.5f / static_cast<float>(atlas.texture ? atlas.texture->height() : 256);
    // Other bands lie above and below in the texture, so v cannot repeat as u does. A tall wall is
    // split from the ground up: 11 storeys on a band of 8 become a quad of 8 and one of 3.
    for (int k = 0; k < floors;) {
        const int m = std::min(cell.floors, floors - k);
        // A full run has to use the whole band. A shorter one may start higher up, chosen by
        // floorOffset: for 3 of 8 storeys the remainder of 6 gives 0 to 5, so the start plus 3
        // never passes 8. An offset of 7 starts at storey 1.
        const int r0 = m == cell.floors ? 0 : spec.floorOffset % (cell.floors - m + 1);
        // Counts up from the band's lower edge, v1, so going up the wall makes v smaller.
        float vBottom = cell.v1 - r0 * floorV, vTop = vBottom - m * floorV;
        // The inset applies only where the run touches an end of the band; a cut inside it borders
        // on storeys of the same facade.
        if (r0 == 0) vBottom -= inset;
        if (r0 + m == cell.floors) vTop += inset;
        const Vec3 lift0(0, k * storey, 0), lift1(0, (k + m) * storey, 0);
        b.quadUV(a + lift0, right + lift0, right + lift1, a + lift1, Vec2(u0, vBottom), Vec2(u1, vBottom),
                 Vec2(u1, vTop), Vec2(u0, vTop), outward, color, pad);
        // m is at least 1 while storeys remain, so the loop ends exactly at the roof.
        k += m;
    }
}

} // namespace nc::maps
