/*
 * Paints the garage and shop pictures in code, each as a stack of distance shapes. A shape is a
 * function that gives a negative number inside and a positive one outside, and a Raster fills or
 * strokes it with a flat colour or with one worked out per point. Later shapes cover earlier ones,
 * so the order of the calls is the order of the layers, shadows first and glyphs last. The
 * finished raster becomes a texture wrapped in a sprite, and make() gathers these sprites into one
 * GarageArt. The map postcards take another path, through paintCity and the frame set here.
 */
#include "content/garage/GarageArt.h"

#include "content/art/CityPainter.h"
#include "content/ui/MenuArt.h"
#include "engine/render/text/Font.h"
#include "engine/ui/Sprite.h"
#include "hud/art/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace nc::content {

namespace {

using hud::Raster;
using hud::Rgba;

constexpr float SCALE = MenuArt::SCALE;
const Rgba CYAN{0.1f, 0.85f, 1.0f, 1};
const Rgba WHITE{1, 1, 1, 1};
const Rgba GOLD_TOP{1, 0.9f, 0.42f, 1};
const Rgba GOLD_BOTTOM{0.93f, 0.6f, 0.05f, 1};
const Rgba GOLD_EDGE{0.6f, 0.36f, 0.02f, 1};

// A distance far below zero at every point: the whole raster counts as inside, with no edge
// anywhere.
auto everywhere = [](Vec2) { return -1000.0f; };

// The default scale fits rasters drawn at SCALE; a picture drawn at another resolution has to pass
// its own.
std::shared_ptr<ui::Sprite> sprite(const Raster& r, float scale = SCALE) {
    return ui::Sprite::create(r.toTexture(), scale);
}

// Centres the text by its measured width and sets it 0.36 of its size below the centre, so size 20
// goes 7.2 units lower. Without a valid font it draws nothing, and the picture is still made, only
// without its text.
void label(Raster& r, const std::string& text, Vec2 centre, float size, const Rgba& color) {
    std::shared_ptr<Font> font = Font::defaultFont();
    if (!font || !font->valid()) return;
    float w = r.textWidth(*font, text, size);
    r.text(*font, text, Vec2(centre.x - w / 2, centre.y + size * 0.36f), size, color, true);
}

// A deep navy floor of light with faint slanted streaks, like the other menus.
std::shared_ptr<ui::Sprite> backdropSprite() {
    // Half the 800 x 480 canvas each way, at one pixel per unit: the picture is soft enough to be
    // stretched, hence the 0.5 passed to sprite() below.
    constexpr float W = 400, H = 240;
    Raster r(W, H, 1);
    r.fill(everywhere, [](Vec2 p) {
        return hud::mix(Rgba{0.03f, 0.05f, 0.11f, 1}, Rgba{0.05f, 0.1f, 0.2f, 1}, p.y / H);
    });
    // Each streak crosses the middle column at its y and climbs 0.22 per unit to the right: the
    // one at 52 runs from 96 at the left edge to 8 at the right.
    for (float y : {52.0f, 88.0f, 164.0f, 200.0f})
        r.fill([y](Vec2 p) { return std::abs(p.y - y + (p.x - W / 2) * 0.22f) - 1.6f; },
               hud::withAlpha(CYAN, 0.06f));
    // The light's centre lies 40 units below the picture, so only the upper part of the circle
    // shows.
    r.fill([](Vec2 p) { return hud::sdCircle(p, Vec2(W * 0.75f, H + 40), 230); },
           [](Vec2 p) {
               // 0 at the centre and 1 at the rim, so the alpha has faded to nothing where the
               // circle ends and no edge shows.
               float d = glm::length(p - Vec2(W * 0.75f, H + 40)) / 230;
               return hud::withAlpha(CYAN, 0.1f * std::clamp(1 - d, 0.0f, 1.0f));
           });
    return sprite(r, 0.5f);
}

// Both versions share the same cell geometry, so the lit strip laid over the dark one covers it
// cell for cell.
std::shared_ptr<ui::Sprite> segmentSprite(bool lit) {
    constexpr float W = GarageArt::BAR_W, H = GarageArt::BAR_H, GAP = 4;
    constexpr float SLOT = W / GarageArt::SEGMENTS;
    Raster r(W, H, SCALE);
    for (int i = 0; i < GarageArt::SEGMENTS; ++i) {
        // The gap sits at each slot's right end, so a fill of k / 5 shows k whole cells.
        Vec2 centre(static_cast<float>(i) * SLOT + (SLOT - GAP) / 2, H / 2);
        // Half a unit comes off every side: slots are 21.2 wide, so the first cell runs from 0.5
        // to 16.7 and the second starts at 21.7.
        Vec2 half((SLOT - GAP) / 2 - 0.5f, H / 2 - 0.5f);
        auto cell = [=](Vec2 p) { return hud::sdRoundRect(p, centre, half, 3); };
        if (lit) {
            r.fill(cell, [](Vec2 p) {
                return hud::mix(hud::mix(CYAN, WHITE, 0.35f), Rgba{0, 0.5f, 0.82f, 1}, p.y / H);
            });
        } else {
            r.fill(cell, [](Vec2 p) {
                return hud::mix(Rgba{0.02f, 0.03f, 0.05f, 1}, Rgba{0.11f, 0.13f, 0.18f, 1}, p.y / H);
            });
            r.stroke(cell, 1, Rgba{1, 1, 1, 0.1f});
        }
    }
    return sprite(r);
}

// `direction` is -1 for left and 1 for right; it mirrors the chevron alone, while disc and shadow
// stay the same.
std::shared_ptr<ui::Sprite> arrowSprite(float direction) {
    constexpr float S = GarageArt::ARROW;
    Raster r(S, S, SCALE);
    const Vec2 c(S / 2, S / 2);
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c + Vec2(0, 2), S / 2 - 2); }, Rgba{0, 0, 0, 0.35f});
    auto disc = [=](Vec2 p) { return hud::sdCircle(p, c, S / 2 - 3); };
    r.fill(disc, [](Vec2 p) {
        return hud::mix(Rgba{0.16f, 0.2f, 0.27f, 0.92f}, Rgba{0.06f, 0.08f, 0.12f, 0.92f}, p.y / S);
    });
    r.stroke(disc, 2, hud::withAlpha(CYAN, 0.85f));
    // For direction 1 the tip is at x 35 and both arms start at x 22; for -1 they are at 21 and
    // 34.
    Vec2 tip = c + Vec2(direction * 7, 0), top = c + Vec2(-direction * 6, -12),
         bottom = c + Vec2(-direction * 6, 12);
    r.fill(
        [=](Vec2 p) {
            // The smaller of two distances is the union of both shapes, so the two arms fill as
            // one.
            return std::min(hud::sdCapsule(p, top, tip, 3.2f), hud::sdCapsule(p, tip, bottom, 3.2f));
        },
        WHITE);
    return sprite(r);
}

// Painted in white and greys only, so that the tint alone decides the hue. Its radius of 18 leaves
// 1.5 units of the rim sprite's 19.5 disc in sight all round.
std::shared_ptr<ui::Sprite> swatchSprite() {
    constexpr float S = GarageArt::SWATCH;
    Raster r(S, S, SCALE);
    const Vec2 c(S / 2, S / 2);
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, S / 2 - 4); },
           [](Vec2 p) {
               return hud::mix(WHITE, Rgba{0.72f, 0.72f, 0.72f, 1}, p.y / S);
           });
    // Gloss: a soft light on the upper left.
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c + Vec2(-5, -6), 7); }, Rgba{1, 1, 1, 0.35f});
    return sprite(r);
}

std::shared_ptr<ui::Sprite> swatchRimSprite() {
    constexpr float S = GarageArt::SWATCH;
    Raster r(S, S, SCALE);
    const Vec2 c(S / 2, S / 2);
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c + Vec2(0, 1.5f), S / 2 - 2); }, Rgba{0, 0, 0, 0.4f});
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, S / 2 - 2.5f); }, Rgba{0.62f, 0.68f, 0.76f, 1});
    return sprite(r);
}

std::shared_ptr<ui::Sprite> markerSprite() {
    constexpr float S = GarageArt::MARKER;
    Raster r(S, S, SCALE);
    const Vec2 c(S / 2, S / 2);
    r.stroke([=](Vec2 p) { return hud::sdCircle(p, c, S / 2 - 3); }, 3.5f, CYAN);
    // The tick in a small badge on the lower right.
    Vec2 b = c + Vec2(16, 16);
    // The badge's centre is about 22.6 from the middle and the ring's radius is 24, so the badge
    // sits on the ring.
    r.fill([=](Vec2 p) { return hud::sdCircle(p, b, 8.5f); }, CYAN);
    Vec2 a = b + Vec2(-4, 0), m = b + Vec2(-1, 3.5f), e = b + Vec2(4.5f, -3.5f);
    r.fill([=](Vec2 p) { return std::min(hud::sdCapsule(p, a, m, 1.5f), hud::sdCapsule(p, m, e, 1.5f)); },
           Rgba{0.02f, 0.09f, 0.14f, 1});
    return sprite(r);
}

std::shared_ptr<ui::Sprite> lockSprite() {
    constexpr float S = 40;
    Raster r(S, S, SCALE);
    const Vec2 c(S / 2, S / 2);
    // The larger of two distances is the overlap: the circle is cut off below y 18. The stroke
    // also follows that cut, but the body starts at y 17 and is painted later, so it hides the
    // line.
    r.stroke([=](Vec2 p) { return std::max(hud::sdCircle(p, c + Vec2(0, -5), 9), p.y - (c.y - 2)); }, 4,
             Rgba{0.78f, 0.8f, 0.84f, 1});
    // The shackle's legs down into the body.
    for (float side : {-9.0f, 9.0f})
        r.fill([=](Vec2 p) { return hud::sdCapsule(p, c + Vec2(side, -5), c + Vec2(side, 4), 2); },
               Rgba{0.78f, 0.8f, 0.84f, 1});
    auto body = [=](Vec2 p) { return hud::sdRoundRect(p, c + Vec2(0, 8), Vec2(14, 11), 4); };
    // The body spans y 17 to 39, so the ramp from 16 to 40 uses nearly the full range of gold.
    r.fill(body, [](Vec2 p) { return hud::mix(GOLD_TOP, GOLD_BOTTOM, (p.y - 16) / 24); });
    r.stroke(body, 1.4f, GOLD_EDGE);
    r.fill(
        [=](Vec2 p) {
            return std::min(hud::sdCircle(p, c + Vec2(0, 6), 3),
                            hud::sdCapsule(p, c + Vec2(0, 6), c + Vec2(0, 12), 1.4f));
        },
        Rgba{0.45f, 0.26f, 0.0f, 1});
    return sprite(r);
}

// The round plate every boost icon sits on.
Raster iconPlate(const Rgba& glow) {
    // The raster is returned unfinished, so that each boost paints its own symbol on the plate
    // before turning it into a sprite.
    constexpr float S = GarageArt::ICON;
    Raster r(S, S, SCALE);
    const Vec2 c(S / 2, S / 2);
    auto plate = [=](Vec2 p) { return hud::sdCircle(p, c, S / 2 - 2); };
    r.fill(plate, [=](Vec2 p) {
        float d = glm::length(p - c) / (S / 2);
        return hud::mix(hud::withAlpha(glow, 0.45f), Rgba{0.05f, 0.07f, 0.11f, 1}, d);
    });
    r.stroke(plate, 2, hud::withAlpha(glow, 0.9f));
    return r;
}

std::shared_ptr<ui::Sprite> firstPlaceSprite() {
    Raster r = iconPlate(GOLD_TOP);
    const Vec2 c(GarageArt::ICON / 2, GarageArt::ICON / 2);
    // A podium with the top step in the middle.
    r.fill([=](Vec2 p) { return hud::sdRoundRect(p, c + Vec2(0, 10), Vec2(7, 9), 1.5f); },
           [](Vec2 p) { return hud::mix(GOLD_TOP, GOLD_BOTTOM, (p.y - 28) / 20); });
    // The side steps end at y 47 like the middle one and touch it at x 21 and 35. Moving or
    // resizing one step means adjusting the others.
    for (float side : {-13.0f, 13.0f})
        r.fill([=](Vec2 p) { return hud::sdRoundRect(p, c + Vec2(side, 13.5f), Vec2(6, 5.5f), 1.5f); },
               Rgba{0.62f, 0.68f, 0.76f, 1});
    label(r, "1", c + Vec2(0, -9), 20, WHITE);
    return sprite(r);
}

std::shared_ptr<ui::Sprite> fullNitroSprite() {
    Raster r = iconPlate(CYAN);
    const Vec2 c(GarageArt::ICON / 2, GarageArt::ICON / 2);
    // The flame out of the bottle's neck, then the bottle over it.
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c + Vec2(0, -13), 6) - 0.0f; },
           Rgba{1, 0.55f, 0.12f, 0.95f});
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c + Vec2(0, -13), 3.2f); }, Rgba{1, 0.9f, 0.5f, 1});
    // Neck and body overlap between y 21 and 25; joined into one shape, they get a single outline
    // with no line across the shoulder.
    auto bottle = [=](Vec2 p) {
        return std::min(hud::sdRoundRect(p, c + Vec2(0, 6), Vec2(9, 13), 5),
                        hud::sdRoundRect(p, c + Vec2(0, -7), Vec2(3.5f, 4), 1.5f));
    };
    r.fill(bottle, [](Vec2 p) {
        return hud::mix(Rgba{0.55f, 0.85f, 1, 1}, Rgba{0.0f, 0.42f, 0.78f, 1}, (p.y - 14) / 30);
    });
    r.stroke(bottle, 1.2f, Rgba{0.0f, 0.2f, 0.35f, 1});
    label(r, "N", c + Vec2(0, 7), 13, WHITE);
    return sprite(r);
}

std::shared_ptr<ui::Sprite> doubleRewardSprite() {
    Raster r = iconPlate(Rgba{0.45f, 1, 0.5f, 1});
    const Vec2 c(GarageArt::ICON / 2, GarageArt::ICON / 2);
    // The rear coin is finished, sign included, before the front one covers part of it.
    for (Vec2 at : {c + Vec2(-8, -4), c + Vec2(-2, 3)}) {
        auto coin = [=](Vec2 p) { return hud::sdCircle(p, at, 10); };
        // The ramp is tied to the picture, not to the coin: it runs from y 14, the top of the rear
        // coin, to 42, just under the front one.
        r.fill(coin, [](Vec2 p) { return hud::mix(GOLD_TOP, GOLD_BOTTOM, (p.y - 14) / 28); });
        r.stroke(coin, 1.4f, GOLD_EDGE);
        label(r, "$", at, 11, Rgba{0.55f, 0.32f, 0, 1});
    }
    label(r, "x2", c + Vec2(12, 13), 15, WHITE);
    return sprite(r);
}

std::shared_ptr<ui::Sprite> flagSprite() {
    constexpr float S = 28;
    Raster r(S, S, SCALE);
    r.fill([](Vec2 p) { return hud::sdCapsule(p, Vec2(6, 4), Vec2(6, 25), 1.3f); },
           Rgba{0.8f, 0.84f, 0.9f, 1});
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            // The spacing of 4.5 is twice the half size of 2.25, so the squares meet without gaps,
            // and the first column touches the pole.
            Vec2 cell(9.5f + static_cast<float>(col) * 4.5f, 6.5f + static_cast<float>(row) * 4.5f);
            r.fill([=](Vec2 p) { return hud::sdRoundRect(p, cell, Vec2(2.25f, 2.25f), 0.3f); },
                   (row + col) % 2 ? Rgba{0.1f, 0.12f, 0.16f, 1} : WHITE);
        }
    return sprite(r);
}

std::shared_ptr<ui::Sprite> clockSprite() {
    constexpr float S = 28;
    Raster r(S, S, SCALE);
    // Moved down by 2 to make room for the button, whose lower edge at y 6 meets the top of the
    // ring.
    const Vec2 c(S / 2, S / 2 + 2);
    r.fill([=](Vec2 p) { return hud::sdRoundRect(p, c + Vec2(0, -12), Vec2(3, 2), 0.8f); },
           Rgba{0.8f, 0.84f, 0.9f, 1});
    r.stroke([=](Vec2 p) { return hud::sdCircle(p, c, 10); }, 2.4f, Rgba{0.8f, 0.84f, 0.9f, 1});
    r.fill(
        [=](Vec2 p) {
            return std::min(hud::sdCapsule(p, c, c + Vec2(0, -6.5f), 1.3f),
                            hud::sdCapsule(p, c, c + Vec2(4.5f, 0), 1.3f));
        },
        CYAN);
    return sprite(r);
}

std::shared_ptr<ui::Sprite> rivalsSprite() {
    constexpr float S = 28;
    Raster r(S, S, SCALE);
    // Two cars from above, one behind the other.
    for (Vec2 at : {Vec2(9, 15), Vec2(19, 13)}) {
        r.fill([=](Vec2 p) { return hud::sdRoundRect(p, at, Vec2(4.5f, 9), 3); }, Rgba{0.8f, 0.84f, 0.9f, 1});
        r.fill([=](Vec2 p) { return hud::sdRoundRect(p, at + Vec2(0, -2), Vec2(3, 2.5f), 1); },
               Rgba{0.1f, 0.12f, 0.16f, 1});
    }
    return sprite(r);
}

} // namespace

CityFrame GarageArt::mapFrame() {
    CityFrame frame;
    frame.width = MAP_W;
    frame.height = MAP_H;
    frame.pixelsPerUnit = 1;
    frame.horizon = 0.72f;
    frame.captionShade = 0.5f;
    return frame;
}

std::shared_ptr<ui::Sprite> GarageArt::mapPicture(int map) {
    // Any number outside 0 to 5 is replaced before it reaches paintCity: both -1 and 6 give city
    // 2.
    return paintCity(map >= 0 && map <= 5 ? map : 2, mapFrame());
}

// Paints all the pictures anew on every call and keeps none, so hold on to the result. The font
// has to be valid by then, or the boost icons come out without their text.
GarageArt GarageArt::make() {
    GarageArt art;
    art.backdrop = backdropSprite();
    art.segmentTrack = segmentSprite(false);
    art.segmentFill = segmentSprite(true);
    art.arrowLeft = arrowSprite(-1);
    art.arrowRight = arrowSprite(1);
    art.swatch = swatchSprite();
    art.swatchRim = swatchRimSprite();
    art.marker = markerSprite();
    art.lock = lockSprite();
    art.firstPlace = firstPlaceSprite();
    art.fullNitro = fullNitroSprite();
    art.doubleReward = doubleRewardSprite();
    art.flag = flagSprite();
    art.clock = clockSprite();
    art.rivals = rivalsSprite();
    return art;
}

} // namespace nc::content
