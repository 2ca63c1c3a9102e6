#include "content/garage/GarageArt.h"

#include "content/ui/MenuArt.h"
#include "engine/core/RandomGenerator.h"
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

auto everywhere = [](Vec2) { return -1000.0f; };

std::shared_ptr<ui::Sprite> sprite(const Raster& r, float scale = SCALE) {
    return ui::Sprite::create(r.toTexture(), scale);
}

void label(Raster& r, const std::string& text, Vec2 centre, float size, const Rgba& color) {
    std::shared_ptr<Font> font = Font::defaultFont();
    if (!font || !font->valid()) return;
    float w = r.textWidth(*font, text, size);
    r.text(*font, text, Vec2(centre.x - w / 2, centre.y + size * 0.36f), size, color, true);
}

// A deep navy floor of light with faint slanted streaks, like the other menus.
std::shared_ptr<ui::Sprite> backdropSprite() {
    constexpr float W = 400, H = 240;
    Raster r(W, H, 1);
    r.fill(everywhere, [](Vec2 p) {
        return hud::mix(Rgba{0.03f, 0.05f, 0.11f, 1}, Rgba{0.05f, 0.1f, 0.2f, 1}, p.y / H);
    });
    for (float y : {52.0f, 88.0f, 164.0f, 200.0f})
        r.fill([y](Vec2 p) { return std::abs(p.y - y + (p.x - W / 2) * 0.22f) - 1.6f; },
               hud::withAlpha(CYAN, 0.06f));
    r.fill([](Vec2 p) { return hud::sdCircle(p, Vec2(W * 0.75f, H + 40), 230); },
           [](Vec2 p) {
               float d = glm::length(p - Vec2(W * 0.75f, H + 40)) / 230;
               return hud::withAlpha(CYAN, 0.1f * std::clamp(1 - d, 0.0f, 1.0f));
           });
    return sprite(r, 0.5f);
}

std::shared_ptr<ui::Sprite> segmentSprite(bool lit) {
    constexpr float W = GarageArt::BAR_W, H = GarageArt::BAR_H, GAP = 4;
    constexpr float SLOT = W / GarageArt::SEGMENTS;
    Raster r(W, H, SCALE);
    for (int i = 0; i < GarageArt::SEGMENTS; ++i) {
        // The gap sits at each slot's right end, so a fill of k / 5 shows k whole cells.
        Vec2 centre(static_cast<float>(i) * SLOT + (SLOT - GAP) / 2, H / 2);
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
    Vec2 tip = c + Vec2(direction * 7, 0), top = c + Vec2(-direction * 6, -12),
         bottom = c + Vec2(-direction * 6, 12);
    r.fill(
        [=](Vec2 p) {
            return std::min(hud::sdCapsule(p, top, tip, 3.2f), hud::sdCapsule(p, tip, bottom, 3.2f));
        },
        WHITE);
    return sprite(r);
}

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
    r.stroke([=](Vec2 p) { return std::max(hud::sdCircle(p, c + Vec2(0, -5), 9), p.y - (c.y - 2)); }, 4,
             Rgba{0.78f, 0.8f, 0.84f, 1});
    // The shackle's legs down into the body.
    for (float side : {-9.0f, 9.0f})
        r.fill([=](Vec2 p) { return hud::sdCapsule(p, c + Vec2(side, -5), c + Vec2(side, 4), 2); },
               Rgba{0.78f, 0.8f, 0.84f, 1});
    auto body = [=](Vec2 p) { return hud::sdRoundRect(p, c + Vec2(0, 8), Vec2(14, 11), 4); };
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
    for (Vec2 at : {c + Vec2(-8, -4), c + Vec2(-2, 3)}) {
        auto coin = [=](Vec2 p) { return hud::sdCircle(p, at, 10); };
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
            Vec2 cell(9.5f + static_cast<float>(col) * 4.5f, 6.5f + static_cast<float>(row) * 4.5f);
            r.fill([=](Vec2 p) { return hud::sdRoundRect(p, cell, Vec2(2.25f, 2.25f), 0.3f); },
                   (row + col) % 2 ? Rgba{0.1f, 0.12f, 0.16f, 1} : WHITE);
        }
    return sprite(r);
}

std::shared_ptr<ui::Sprite> clockSprite() {
    constexpr float S = 28;
    Raster r(S, S, SCALE);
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

// ---- map postcards ----

struct CityLook {
    Rgba skyTop, skyBottom, far, near, windows, ground, accent;
    float minHeight, maxHeight, minWidth, maxWidth;
    bool stars;
};

CityLook cityLook(int map) {
    switch (map) {
    case 0: // Tokyo by night
        return {{0.02f, 0.03f, 0.12f, 1},
                {0.16f, 0.08f, 0.3f, 1},
                {0.1f, 0.08f, 0.22f, 1},
                {0.05f, 0.05f, 0.1f, 1},
                {0.3f, 0.95f, 1, 1},
                {0.05f, 0.05f, 0.08f, 1},
                {1, 0.2f, 0.75f, 1},
                50,
                130,
                18,
                34,
                true};
    case 1: // Hanoi at golden hour
        return {{0.98f, 0.62f, 0.3f, 1},
                {1, 0.86f, 0.55f, 1},
                {0.78f, 0.52f, 0.3f, 1},
                {0.55f, 0.36f, 0.2f, 1},
                {1, 0.92f, 0.6f, 1},
                {0.22f, 0.4f, 0.24f, 1},
                {1, 0.95f, 0.7f, 1},
                26,
                52,
                16,
                26,
                false};
    case 3: // Nevada at sunset
        return {{0.36f, 0.18f, 0.45f, 1},
                {1, 0.55f, 0.28f, 1},
                {0.62f, 0.25f, 0.2f, 1},
                {0.42f, 0.14f, 0.12f, 1},
                {1, 0.85f, 0.4f, 1},
                {0.82f, 0.6f, 0.38f, 1},
                {1, 0.75f, 0.3f, 1},
                22,
                46,
                40,
                70,
                false};
    case 4: // China in the evening
        return {{0.04f, 0.2f, 0.26f, 1},
                {0.2f, 0.45f, 0.45f, 1},
                {0.08f, 0.22f, 0.26f, 1},
                {0.04f, 0.1f, 0.12f, 1},
                {1, 0.8f, 0.35f, 1},
                {0.08f, 0.12f, 0.13f, 1},
                {0.95f, 0.2f, 0.15f, 1},
                40,
                110,
                16,
                30,
                false};
    case 5: // Paris, a spring morning
        return {{0.55f, 0.75f, 0.95f, 1},
                {0.86f, 0.93f, 1, 1},
                {0.8f, 0.76f, 0.66f, 1},
                {0.52f, 0.58f, 0.66f, 1},
                {0.4f, 0.5f, 0.62f, 1},
                {0.35f, 0.55f, 0.3f, 1},
                {1, 1, 0.9f, 1},
                40,
                52,
                30,
                44,
                false};
    default: // New York, a bright day
        return {{0.2f, 0.5f, 0.92f, 1},
                {0.65f, 0.85f, 1, 1},
                {0.55f, 0.6f, 0.7f, 1},
                {0.45f, 0.25f, 0.22f, 1},
                {1, 0.85f, 0.3f, 1},
                {0.3f, 0.32f, 0.35f, 1},
                {1, 1, 0.85f, 1},
                50,
                140,
                16,
                30,
                false};
    }
}

// A value in 0..1 fixed by (i, salt), so each postcard is the same every run:
// the first draw of the generator seeded with the salt on stream i.
float hash(int i, int salt) {
    return RandomGenerator(static_cast<uint64_t>(static_cast<uint32_t>(salt)),
                           static_cast<uint64_t>(static_cast<uint32_t>(i)))
        .value();
}

void skyline(Raster& r, const CityLook& look, float base, int salt, bool near) {
    constexpr float W = GarageArt::MAP_W;
    float x = -6;
    int i = 0;
    while (x < W) {
        float w = look.minWidth + (look.maxWidth - look.minWidth) * hash(i, salt);
        float h =
            (look.minHeight + (look.maxHeight - look.minHeight) * hash(i, salt + 7)) * (near ? 0.8f : 1.0f);
        Vec2 centre(x + w / 2, base - h / 2);
        Vec2 half(w / 2 - 1, h / 2);
        Rgba body = near ? look.near : look.far;
        r.fill([=](Vec2 p) { return hud::sdRoundRect(p, centre, half, 0.5f); }, body);
        if (near) {
            // Rows of lit windows.
            for (float wy = base - h + 6; wy < base - 6; wy += 7)
                for (float wx = x + 4; wx < x + w - 5; wx += 6) {
                    if (hash(static_cast<int>(wx * 13 + wy), salt) < 0.45f) continue;
                    Vec2 wc(wx + 1.5f, wy + 1.5f);
                    r.fill([=](Vec2 p) { return hud::sdRoundRect(p, wc, Vec2(1.4f, 1.6f), 0.2f); },
                           hud::withAlpha(look.windows, 0.85f));
                }
        }
        x += w + (near ? 2.0f : 0.0f);
        ++i;
    }
}

void landmark(Raster& r, int map, const CityLook& look, float base) {
    constexpr float W = GarageArt::MAP_W;
    switch (map) {
    case 0: // neon signs on the towers
        for (int i = 0; i < 5; ++i) {
            Vec2 at(30 + static_cast<float>(i) * 68, base - 40 - 30 * hash(i, 3));
            r.fill([=](Vec2 p) { return hud::sdRoundRect(p, at, Vec2(7, 3), 1.5f); },
                   i % 2 ? look.accent : look.windows);
        }
        break;
    case 1: { // the lake with its small pavilion
        r.fill([=](Vec2 p) { return hud::sdRoundRect(p, Vec2(W * 0.62f, base + 14), Vec2(90, 9), 9); },
               Rgba{0.5f, 0.72f, 0.75f, 1});
        Vec2 roof(W * 0.62f, base + 1);
        r.fill(
            [=](Vec2 p) {
                return hud::sdPolygon(p, {roof + Vec2(-12, 0), roof + Vec2(0, -9), roof + Vec2(12, 0)});
            },
            Rgba{0.6f, 0.2f, 0.12f, 1});
        r.fill([=](Vec2 p) { return hud::sdRoundRect(p, roof + Vec2(0, 5), Vec2(7, 5), 0.5f); },
               Rgba{0.9f, 0.75f, 0.45f, 1});
        break;
    }
    case 2: { // the suspension bridge
        float y = base - 10;
        for (float tx : {W * 0.55f, W * 0.85f})
            r.fill([=](Vec2 p) { return hud::sdRoundRect(p, Vec2(tx, y - 22), Vec2(3, 26), 0.5f); },
                   Rgba{0.35f, 0.38f, 0.45f, 1});
        r.fill([=](Vec2 p) { return std::abs(p.y - y) - 1.8f; }, Rgba{0.35f, 0.38f, 0.45f, 1});
        // The main cable hangs between the towers.
        const float a = W * 0.55f, b = W * 0.85f, sag = 34;
        const float half = (b - a) / 2, radius = (half * half + sag * sag) / (2 * sag);
        const Vec2 centre((a + b) / 2, y - 48 + sag - radius);
        r.fill(
            [=](Vec2 p) {
                // Only the lower arc, between the tower tops.
                return std::max({std::abs(glm::length(p - centre) - radius) - 0.8f,
                                 std::abs(p.x - (a + b) / 2) - half, (y - 48) - p.y});
            },
            Rgba{0.3f, 0.32f, 0.38f, 1});
        break;
    }
    case 3: // the sun behind the mesas
        r.fill([](Vec2 p) { return hud::sdCircle(p, Vec2(GarageArt::MAP_W * 0.7f, 92), 20); },
               Rgba{1, 0.82f, 0.45f, 0.9f});
        break;
    case 4: { // the spired tower and the gate
        Vec2 t(W * 0.7f, base);
        r.fill(
            [=](Vec2 p) {
                return hud::sdPolygon(p, {t + Vec2(-6, 0), t + Vec2(-2, -120), t + Vec2(0, -150),
                                          t + Vec2(2, -120), t + Vec2(6, 0)});
            },
            Rgba{0.22f, 0.44f, 0.48f, 1});
        r.fill([=](Vec2 p) { return hud::sdCircle(p, t + Vec2(0, -95), 7); }, look.accent);
        Vec2 g(W * 0.25f, base);
        for (float side : {-18.0f, 18.0f})
            r.fill([=](Vec2 p) { return hud::sdRoundRect(p, g + Vec2(side, -14), Vec2(3, 14), 0.5f); },
                   look.accent);
        r.fill(
            [=](Vec2 p) {
                return hud::sdPolygon(p, {g + Vec2(-28, -28), g + Vec2(0, -36), g + Vec2(28, -28),
                                          g + Vec2(24, -26), g + Vec2(-24, -26)});
            },
            Rgba{0.95f, 0.75f, 0.25f, 1});
        break;
    }
    case 5: { // the lattice tower
        Vec2 t(W * 0.72f, base);
        auto tower = [=](Vec2 p) {
            return hud::sdPolygon(p, {t + Vec2(-22, 0), t + Vec2(-5, -70), t + Vec2(-1.5f, -128),
                                      t + Vec2(1.5f, -128), t + Vec2(5, -70), t + Vec2(22, 0),
                                      t + Vec2(12, 0), t + Vec2(0, -22), t + Vec2(-12, 0)});
        };
        r.fill(tower, Rgba{0.38f, 0.36f, 0.34f, 1});
        r.fill([=](Vec2 p) { return hud::sdRoundRect(p, t + Vec2(0, -44), Vec2(12, 1.5f), 0.5f); },
               Rgba{0.38f, 0.36f, 0.34f, 1});
        break;
    }
    default:
        break;
    }
}

} // namespace

std::shared_ptr<ui::Sprite> GarageArt::mapPicture(int map) {
    if (map < 0 || map > 5) map = 2;
    constexpr float W = MAP_W, H = MAP_H;
    const CityLook look = cityLook(map);
    Raster r(W, H, 1);
    const float horizon = H * 0.72f;
    r.fill(everywhere, [&](Vec2 p) { return hud::mix(look.skyTop, look.skyBottom, p.y / horizon); });
    if (look.stars)
        for (int i = 0; i < 40; ++i) {
            Vec2 s(hash(i, 91) * W, hash(i, 92) * horizon * 0.6f);
            r.fill([=](Vec2 p) { return hud::sdCircle(p, s, 0.7f); }, Rgba{1, 1, 1, 0.6f});
        }
    // The sun and the neon go behind the buildings, the landmarks in front.
    bool behind = map == 0 || map == 3;
    if (map == 3) landmark(r, map, look, horizon);
    skyline(r, look, horizon, map * 17 + 1, false);
    if (map == 0) landmark(r, map, look, horizon);
    skyline(r, look, horizon + 4, map * 17 + 5, true);
    if (!behind) landmark(r, map, look, horizon);
    // The ground, and the road running into the picture.
    r.fill([=](Vec2 p) { return horizon + 2 - p.y; }, look.ground);
    r.fill(
        [=](Vec2 p) {
            return hud::sdPolygon(p, {Vec2(W * 0.5f - 14, horizon + 2), Vec2(W * 0.5f + 14, horizon + 2),
                                      Vec2(W * 0.5f + 130, H), Vec2(W * 0.5f - 130, H)});
        },
        Rgba{0.16f, 0.17f, 0.2f, 1});
    for (int i = 0; i < 4; ++i) {
        float t0 = 0.12f + static_cast<float>(i) * 0.24f, t1 = t0 + 0.12f;
        float y0 = horizon + 2 + (H - horizon - 2) * t0, y1 = horizon + 2 + (H - horizon - 2) * t1;
        float w0 = 0.6f + 3 * t0, w1 = 0.6f + 3 * t1;
        r.fill(
            [=](Vec2 p) {
                return hud::sdPolygon(p, {Vec2(W / 2 - w0, y0), Vec2(W / 2 + w0, y0), Vec2(W / 2 + w1, y1),
                                          Vec2(W / 2 - w1, y1)});
            },
            Rgba{1, 0.85f, 0.3f, 0.9f});
    }
    // A soft shade at the bottom where the caption sits.
    r.fill(everywhere, [=](Vec2 p) {
        return Rgba{0, 0, 0, 0.5f * std::clamp((p.y - H * 0.7f) / (H * 0.3f), 0.0f, 1.0f)};
    });
    return sprite(r, 1);
}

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
