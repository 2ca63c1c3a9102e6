#include "content/ui/FrontendArt.h"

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

constexpr float S = MenuArt::SCALE;
constexpr float TW = FrontendArt::THUMB_W, TH = FrontendArt::THUMB_H;
constexpr float HORIZON = 92; // where the road meets the city in a map picture

Rgba hex(uint32_t v, float a = 1) {
    return Rgba{static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
                static_cast<float>(v & 255) / 255.0f, a};
}

float box(Vec2 p, float x, float y, float w, float h, float radius = 0) {
    return hud::sdRoundRect(p, Vec2(x + w / 2, y + h / 2), Vec2(w / 2, h / 2), radius);
}

void rect(Raster& r, float x, float y, float w, float h, const Rgba& c) {
    r.fill([=](Vec2 p) { return box(p, x, y, w, h); }, c);
}

void poly(Raster& r, std::vector<Vec2> pts, const Rgba& c) {
    r.fill([pts = std::move(pts)](Vec2 p) { return hud::sdPolygon(p, pts); }, c);
}

// Top to bottom through any number of evenly spaced colours.
void gradient(Raster& r, float x, float y, float w, float h, std::vector<Rgba> stops) {
    r.fill([=](Vec2 p) { return box(p, x, y, w, h); },
           [=](Vec2 p) {
               float t = std::clamp((p.y - y) / h, 0.0f, 1.0f) * static_cast<float>(stops.size() - 1);
               size_t i = std::min(static_cast<size_t>(t), stops.size() - 2);
               return hud::mix(stops[i], stops[i + 1], t - static_cast<float>(i));
           });
}

// A fixed sequence of numbers in 0..1 from the seed: the same city every run.
// Float ranges only, whatever the type of the bounds.
struct Dice {
    RandomGenerator rng;
    explicit Dice(uint64_t seed) : rng(seed) {}
    float next() { return rng.value(); }
    float range(float a, float b) { return rng.range(a, b); }
};

// Rows of lit windows over a building's face.
void windows(Raster& r, float x, float y, float w, float h, const Rgba& lit, Dice& dice, float step = 5,
             float chance = 0.7f) {
    for (float wy = y + 3; wy + 2 < y + h - 2; wy += step)
        for (float wx = x + 2; wx + 2 <= x + w - 1.5f; wx += 3.5f)
            if (dice.next() < chance) rect(r, wx, wy, 2, 2.2f, lit);
}

// The road that runs into the picture, with its edge and centre lines.
void road(Raster& r, const Rgba& ground, const Rgba& asphalt, const Rgba& lines) {
    rect(r, 0, HORIZON, TW, TH - HORIZON, ground);
    poly(r, {{TW * 0.44f, HORIZON}, {TW * 0.56f, HORIZON}, {TW * 0.98f, TH}, {TW * 0.02f, TH}}, asphalt);
    float edge = 0.8f;
    r.fill([=](Vec2 p) { return hud::sdCapsule(p, {TW * 0.445f, HORIZON}, {TW * 0.05f, TH}, edge); }, lines);
    r.fill([=](Vec2 p) { return hud::sdCapsule(p, {TW * 0.555f, HORIZON}, {TW * 0.95f, TH}, edge); }, lines);
    for (int i = 0; i < 4; ++i) {
        float t0 = 0.1f + 0.24f * static_cast<float>(i), t1 = t0 + 0.12f;
        float y0 = HORIZON + (TH - HORIZON) * t0, y1 = HORIZON + (TH - HORIZON) * t1;
        float w0 = 0.5f + 1.4f * t0, w1 = 0.5f + 1.4f * t1;
        poly(r, {{TW / 2 - w0, y0}, {TW / 2 + w0, y0}, {TW / 2 + w1, y1}, {TW / 2 - w1, y1}}, lines);
    }
}

std::shared_ptr<ui::Sprite> finish(Raster& r) {
    // Rounded like the panel that holds it; a soft shade at the bottom for the caption.
    r.fill([](Vec2 p) { return box(p, 0, 0, TW, TH); },
           [](Vec2 p) {
               return Rgba{0, 0, 0, 0.35f * std::clamp((p.y - (TH - 34)) / 34, 0.0f, 1.0f)};
           });
    r.mask([](Vec2 p) { return box(p, 0, 0, TW, TH, 12); });
    return ui::Sprite::create(r.toTexture(), S);
}

std::shared_ptr<ui::Sprite> tokyo() {
    Raster r(TW, TH, S);
    gradient(r, 0, 0, TW, HORIZON, {hex(0x070a22), hex(0x151a4a), hex(0x3a1d5e)});
    Dice dice(7);
    for (int i = 0; i < 24; ++i) {
        float x = dice.range(0, TW), y = dice.range(2, 40);
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x, y}, 0.5f); }, hex(0xffffff, 0.8f));
    }
    // Far towers, then near ones with neon window bands.
    for (float x = -4; x < TW; x += dice.range(9, 15)) {
        float h = dice.range(28, 60);
        rect(r, x, HORIZON - h, 12, h, hex(0x1b1f45));
    }
    for (float x = -6; x < TW; x += dice.range(16, 24)) {
        float w = dice.range(12, 18), h = dice.range(34, 78);
        rect(r, x, HORIZON - h, w, h, hex(0x10132c));
        Rgba band = dice.next() < 0.5f ? hex(0x22e4ff, 0.75f) : hex(0xff3fb4, 0.7f);
        for (float y = HORIZON - h + 4; y < HORIZON - 6; y += 5)
            if (dice.next() < 0.75f) rect(r, x + 1.5f, y, w - 3, 1.2f, band);
    }
    // Neon signs.
    rect(r, 40, 30, 4, 18, hex(0xff3fb4));
    rect(r, 168, 24, 4, 22, hex(0x22e4ff));
    r.fill([](Vec2 p) { return box(p, 36, 26, 12, 26, 4); }, hex(0xff3fb4, 0.18f));
    // The elevated expressway with its lights.
    rect(r, 0, 70, TW, 5, hex(0x2a2f52));
    rect(r, 0, 70, TW, 1, hex(0x22e4ff, 0.8f));
    for (float x = 14; x < TW; x += 46)
        rect(r, x, 75, 4, HORIZON - 75, hex(0x1e2240));
    road(r, hex(0x090b18), hex(0x1c1f33), hex(0xd9e4ff, 0.8f));
    poly(r, {{TW * 0.47f, HORIZON + 2}, {TW * 0.5f, HORIZON + 2}, {TW * 0.4f, TH}, {TW * 0.3f, TH}},
         hex(0xff3fb4, 0.16f));
    return finish(r);
}

std::shared_ptr<ui::Sprite> hanoi() {
    Raster r(TW, TH, S);
    gradient(r, 0, 0, TW, HORIZON, {hex(0xe9873a), hex(0xf7b955), hex(0xffe3a0)});
    r.fill([](Vec2 p) { return hud::sdCircle(p, {176, 58}, 22); }, hex(0xfff2c8, 0.25f));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {176, 58}, 12); }, hex(0xfff6d8));
    Dice dice(11);
    const Rgba fronts[] = {hex(0xe7b54a), hex(0xd9953a), hex(0xf0c860), hex(0xc9803a), hex(0xe9c77a)};
    // The lake on the left with the island pavilion.
    rect(r, 0, HORIZON - 8, 80, 8, hex(0x5a9aa0));
    rect(r, 0, HORIZON - 8, 80, 1, hex(0xfff0c0, 0.6f));
    rect(r, 30, HORIZON - 11, 16, 3, hex(0x4f7a3a));
    rect(r, 34, HORIZON - 17, 2, 6, hex(0x8a2c1c));
    rect(r, 40, HORIZON - 17, 2, 6, hex(0x8a2c1c));
    poly(r, {{28, HORIZON - 17}, {38, HORIZON - 24}, {48, HORIZON - 17}}, hex(0xa8321e));
    // Shop-houses: narrow fronts, balconies and tiled roofs.
    for (float x = 82; x < TW; x += 0) {
        float w = dice.range(11, 16), h = dice.range(24, 44);
        Rgba c = fronts[static_cast<int>(dice.range(0, 4.99f))];
        rect(r, x, HORIZON - h, w, h, c);
        for (float y = HORIZON - h + 5; y < HORIZON - 6; y += 8) {
            rect(r, x + 2, y, w - 4, 3.5f, hex(0x5a3a20, 0.75f));
            rect(r, x + 1, y + 4, w - 2, 0.8f, hex(0x3a2a1a, 0.6f));
        }
        poly(r, {{x - 1, HORIZON - h}, {x + w / 2, HORIZON - h - 5}, {x + w + 1, HORIZON - h}},
             hex(0x9a3a22));
        x += w + 0.5f;
    }
    for (float x = 4; x < TW; x += dice.range(20, 34)) {
        float y = HORIZON - dice.range(4, 10);
        rect(r, x + 3.2f, y, 1.6f, HORIZON - y, hex(0x4a3320));
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x + 4, y - 3}, 6); }, hex(0x3f7f34));
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x + 2.5f, y - 4.5f}, 3); }, hex(0x5fa04a));
    }
    road(r, hex(0x7a8a3a), hex(0x5c5550), hex(0xfff0d0, 0.85f));
    return finish(r);
}

std::shared_ptr<ui::Sprite> newYork() {
    Raster r(TW, TH, S);
    gradient(r, 0, 0, TW, HORIZON, {hex(0x3d8fe6), hex(0x7fbcf5), hex(0xcfe8ff)});
    r.fill([](Vec2 p) { return box(p, 20, 18, 40, 6, 3); }, hex(0xffffff, 0.7f));
    r.fill([](Vec2 p) { return box(p, 30, 14, 22, 6, 3); }, hex(0xffffff, 0.7f));
    Dice dice(23);
    const Rgba steel[] = {hex(0x8a97a8), hex(0xa9b4c2), hex(0x6d7a8c), hex(0xa8483a), hex(0x96a3b3)};
    for (float x = -3; x < 150; x += 0) {
        float w = dice.range(12, 20), h = dice.range(30, 82);
        Rgba c = steel[static_cast<int>(dice.range(0, 4.99f))];
        rect(r, x, HORIZON - h, w, h, c);
        rect(r, x + w - 3, HORIZON - h, 3, h, hex(0x000000, 0.15f));
        windows(r, x, HORIZON - h, w - 3, h, hex(0xe8f2ff, 0.55f), dice, 4.5f, 0.6f);
        if (h > 70) rect(r, x + w / 2 - 0.6f, HORIZON - h - 10, 1.2f, 10, hex(0x6d7a8c));
        x += w + 1;
    }
    // The river and its suspension bridge.
    rect(r, 150, HORIZON - 6, TW - 150, 6, hex(0x3d6f9e));
    rect(r, 150, HORIZON - 14, TW - 150, 2, hex(0x5a6370));
    for (float tx : {166.0f, 214.0f}) {
        rect(r, tx - 1.5f, HORIZON - 44, 3, 38, hex(0x5a6370));
        rect(r, tx - 3, HORIZON - 40, 6, 1.5f, hex(0x5a6370));
    }
    r.fill([](Vec2 p) { return hud::sdArc(p, {190, 12}, 38, 0.88f, 2.26f, 0.9f); }, hex(0x4a5260));
    for (float cx = 172; cx < 210; cx += 4) {
        float dy = std::sqrt(std::max(0.0f, 38 * 38 - (cx - 190) * (cx - 190)));
        rect(r, cx, 12 + dy, 0.5f, HORIZON - 14 - (12 + dy), hex(0x4a5260, 0.8f));
    }
    road(r, hex(0x6a6e74), hex(0x3b3e44), hex(0xffffff, 0.9f));
    rect(r, 104, 104, 9, 5, hex(0xffc81e));
    return finish(r);
}

std::shared_ptr<ui::Sprite> nevada() {
    Raster r(TW, TH, S);
    gradient(r, 0, 0, TW, HORIZON, {hex(0x4a2470), hex(0xb43e6a), hex(0xf26b3a), hex(0xffb35a)});
    r.fill([](Vec2 p) { return hud::sdCircle(p, {116, HORIZON - 6}, 26); }, hex(0xffd070, 0.3f));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {116, HORIZON - 6}, 15); }, hex(0xffe6a0));
    // Mesas on the horizon.
    poly(r, {{-4, HORIZON}, {6, 56}, {40, 54}, {52, HORIZON}}, hex(0x7a3344));
    poly(r, {{150, HORIZON}, {160, 60}, {178, 58}, {186, 68}, {214, 66}, {226, HORIZON}}, hex(0x6a2c48));
    poly(r, {{60, HORIZON}, {70, 72}, {92, 71}, {100, HORIZON}}, hex(0x9a4436));
    // A short casino strip with its lights.
    Dice dice(31);
    for (float x = 186; x < TW; x += 12) {
        float h = dice.range(10, 22);
        rect(r, x, HORIZON - h, 10, h, hex(0x3a2038));
        rect(r, x + 1, HORIZON - h + 2, 8, 1.5f, dice.next() < 0.5f ? hex(0xffd24a) : hex(0xff4a6a));
        windows(r, x, HORIZON - h + 4, 10, h - 4, hex(0xffd24a, 0.7f), dice, 4, 0.5f);
    }
    road(r, hex(0xd89a5a), hex(0x4a3a3a), hex(0xfff2d8, 0.85f));
    for (int i = 0; i < 14; ++i) {
        float x = dice.range(0, TW), y = dice.range(HORIZON + 3, TH);
        if (std::abs(x - TW / 2) < (y - HORIZON) * 2.6f + 6) continue;
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x, y}, 0.9f); }, hex(0xa8623a));
    }
    return finish(r);
}

std::shared_ptr<ui::Sprite> china() {
    Raster r(TW, TH, S);
    gradient(r, 0, 0, TW, HORIZON, {hex(0x0b3a4a), hex(0x1f7a84), hex(0x6fb8a8), hex(0xf0b07a)});
    Dice dice(41);
    for (float x = -2; x < TW; x += 0) {
        float w = dice.range(10, 17), h = dice.range(20, 58);
        rect(r, x, HORIZON - h, w, h, hex(0x123a44));
        windows(r, x, HORIZON - h, w, h, hex(0xffc860, 0.7f), dice, 4.5f, 0.45f);
        x += w + 1.5f;
    }
    // The spired tower: a needle through two spheres.
    rect(r, 61, 10, 2, HORIZON - 10, hex(0x2a3d4a));
    rect(r, 57, 40, 2, HORIZON - 40, hex(0x2a3d4a));
    rect(r, 65, 40, 2, HORIZON - 40, hex(0x2a3d4a));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {62, 62}, 7); }, hex(0xd8386a));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {62, 32}, 5); }, hex(0xd8386a));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {60, 30}, 1.6f); }, hex(0xffb0c8, 0.8f));
    // The river embankment.
    rect(r, 0, HORIZON - 5, TW, 5, hex(0x1a5a66));
    rect(r, 0, HORIZON - 5, TW, 0.8f, hex(0xffc860, 0.6f));
    road(r, hex(0x163238), hex(0x2c3034), hex(0xf4e6c8, 0.85f));
    // The traditional gate over the road: red pillars, a gold-edged roof.
    const Rgba red = hex(0xc42a22), gold = hex(0xf2c14a);
    rect(r, 80, 52, 5, HORIZON + 6 - 52, red);
    rect(r, 147, 52, 5, HORIZON + 6 - 52, red);
    rect(r, 76, 58, 80, 4, red);
    rect(r, 96, 63, 40, 8, gold);
    rect(r, 98, 64.5f, 36, 5, red);
    poly(r, {{66, 52}, {74, 44}, {158, 44}, {166, 52}, {158, 49}, {74, 49}}, hex(0x8a1c18));
    rect(r, 72, 49, 88, 3, gold);
    return finish(r);
}

std::shared_ptr<ui::Sprite> paris() {
    Raster r(TW, TH, S);
    gradient(r, 0, 0, TW, HORIZON, {hex(0x8cc4f4), hex(0xbfe0fb), hex(0xeaf5ff)});
    // The lattice tower behind the city.
    const Rgba iron = hex(0x5d544c);
    poly(r,
         {{140, HORIZON},
          {156, 44},
          {160, 8},
          {164, 44},
          {180, HORIZON},
          {172, HORIZON},
          {160, 60},
          {148, HORIZON}},
         iron);
    rect(r, 150, 44, 20, 2, iron);
    rect(r, 146, 64, 28, 2, iron);
    for (float y = 48; y < HORIZON; y += 6)
        r.stroke(
            [=](Vec2 p) {
                return hud::sdCapsule(p, {150 - (y - 44) * 0.2f, y}, {170 + (y - 44) * 0.2f, y + 5}, 0.1f);
            },
            0.5f, hex(0x5d544c, 0.6f));
    // Even rows of cream stone buildings under grey-blue roofs.
    Dice dice(53);
    for (float x = -4; x < TW; x += 0) {
        float w = dice.range(26, 36), h = dice.range(30, 36);
        if (x > 120 && x < 190) h -= 6;
        rect(r, x, HORIZON - h, w, h, hex(0xefe3c8));
        rect(r, x + w - 1, HORIZON - h, 1, h, hex(0xc9b898));
        poly(r,
             {{x, HORIZON - h}, {x + 3, HORIZON - h - 7}, {x + w - 3, HORIZON - h - 7}, {x + w, HORIZON - h}},
             hex(0x6c7f99));
        for (float y = HORIZON - h + 4; y < HORIZON - 5; y += 6)
            for (float wx = x + 3; wx < x + w - 3; wx += 4.5f)
                rect(r, wx, y, 2.2f, 3.5f, hex(0x7a8aa0));
        x += w + 1;
    }
    for (float x = 2; x < TW; x += 18) {
        rect(r, x + 2.4f, HORIZON - 8, 1.2f, 8, hex(0x4a3a28));
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x + 3, HORIZON - 11}, 6); }, hex(0x5a9a3a));
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x + 1.5f, HORIZON - 12.5f}, 3); }, hex(0x7fbf55));
    }
    road(r, hex(0x8fb060), hex(0x6a6a70), hex(0xffffff, 0.9f));
    return finish(r);
}

// ---- icons, FrontendArt::ICON units square ----

constexpr float I = FrontendArt::ICON;

std::shared_ptr<ui::Sprite> icon(Raster& r) {
    return ui::Sprite::create(r.toTexture(), S);
}

std::shared_ptr<ui::Sprite> lockIcon() {
    Raster r(I, I, S);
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
            float wave = std::sin(static_cast<float>(col) * 0.9f) * 1.5f;
            rect(r, x, y + wave, 4, 4, (row + col) % 2 == 0 ? hex(0xffffff) : hex(0x15171c));
        }
    return icon(r);
}

std::shared_ptr<ui::Sprite> stopwatchIcon() {
    Raster r(I, I, S);
    r.fill([](Vec2 p) { return box(p, 17, 3, 6, 4, 1); }, hex(0xe8edf2));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {20, 22}, 14); }, hex(0xe8edf2));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {20, 22}, 11); }, hex(0x15202c));
    r.fill([](Vec2 p) { return hud::sdArc(p, {20, 22}, 7.5f, -math::PI / 2, 0.2f, 3); }, hex(0x22d8ff));
    r.fill([](Vec2 p) { return hud::sdCapsule(p, {20, 22}, {20, 14}, 1.2f); }, hex(0xffffff));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {20, 22}, 2); }, hex(0xffffff));
    return icon(r);
}

std::shared_ptr<ui::Sprite> checkpointIcon() {
    Raster r(I, I, S);
    r.fill(
        [](Vec2 p) {
            return hud::sdArc(p, {20, 26}, 14, math::PI, 2 * math::PI, 7);
        },
        hex(0x22d8ff, 0.25f));
    r.fill([](Vec2 p) { return hud::sdArc(p, {20, 26}, 14, math::PI, 2 * math::PI, 3.5f); }, hex(0x22d8ff));
    r.fill([](Vec2 p) { return box(p, 4.2f, 26, 3.6f, 10, 1); }, hex(0x22d8ff));
    r.fill([](Vec2 p) { return box(p, 32.2f, 26, 3.6f, 10, 1); }, hex(0x22d8ff));
    r.fill([](Vec2 p) { return hud::sdCircle(p, {20, 26}, 4); }, hex(0xffffff));
    return icon(r);
}

std::shared_ptr<ui::Sprite> arrowIcon(bool right) {
    Raster r(I, I, S);
    float d = right ? 1 : -1;
    Vec2 tip(20 + 5 * d, 20), top(20 - 5 * d, 9), bottom(20 - 5 * d, 31);
    r.fill(
        [=](Vec2 p) {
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
        float rad = (i / 2) % 2 == 0 ? 15.5f : 11.5f;
        pts.push_back(Vec2(20 + std::cos(a) * rad, 20 + std::sin(a) * rad));
    }
    r.fill(
        [pts](Vec2 p) {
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
    rect(r, 14, 8, 3, 8, hex(0xffffff, 0.45f));
    return icon(r);
}

std::shared_ptr<ui::Sprite> carIcon() {
    Raster r(I, I, S);
    poly(r, {{3, 27}, {4, 21}, {12, 19}, {17, 13}, {27, 13}, {33, 19}, {37, 21}, {37, 27}}, hex(0xe8edf2));
    poly(r, {{14, 19}, {18, 15}, {22, 15}, {22, 19}}, hex(0x15202c));
    poly(r, {{24, 19}, {24, 15}, {27, 15}, {31, 19}}, hex(0x15202c));
    for (float x : {11.0f, 29.0f}) {
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x, 28}, 4.6f); }, hex(0x15202c));
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x, 28}, 2); }, hex(0xe8edf2));
    }
    return icon(r);
}

std::shared_ptr<ui::Sprite> powerIcon() {
    Raster r(I, I, S);
    r.fill(
        [](Vec2 p) {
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
    Dice dice(97);
    for (int i = 0; i < 70; ++i) {
        float x = dice.range(0, W), y = dice.range(0, 170), s = dice.range(0.4f, 1.1f);
        r.fill([=](Vec2 p) { return hud::sdCircle(p, {x, y}, s); }, hex(0xffffff, dice.range(0.25f, 0.7f)));
    }
    float ground = 330;
    for (float x = -10; x < W; x += 0) {
        float w = dice.range(24, 46), h = dice.range(60, 170);
        rect(r, x, ground - h, w, h, hex(0x141838));
        x += w + dice.range(0, 6);
    }
    for (float x = -10; x < W; x += 0) {
        float w = dice.range(30, 60), h = dice.range(40, 120);
        rect(r, x, ground - h, w, h, hex(0x0c0f26));
        Rgba lit = dice.next() < 0.5f ? hex(0x22d8ff, 0.35f) : hex(0xff4fb4, 0.3f);
        for (float y = ground - h + 8; y < ground - 8; y += 10)
            for (float wx = x + 5; wx < x + w - 6; wx += 9)
                if (dice.next() < 0.45f) rect(r, wx, y, 4, 4, lit);
        x += w + dice.range(2, 10);
    }
    gradient(r, 0, ground, W, H - ground, {hex(0x0a0c1c), hex(0x06070f)});
    // Streaks of tail and head lights running to the horizon.
    for (int i = 0; i < 10; ++i) {
        float t = static_cast<float>(i) / 9;
        float xb = -200 + t * 1200;
        Rgba c = i % 2 == 0 ? hex(0x22d8ff, 0.22f) : hex(0xff4f6a, 0.2f);
        r.fill(
            [=](Vec2 p) {
                return hud::sdCapsule(p, {400 + (xb - 400) * 0.05f, ground + 4}, {xb, H + 20}, 1.6f);
            },
            c);
    }
    r.fill([=](Vec2 p) { return box(p, 0, ground - 2, W, 4); }, hex(0x7a4fd8, 0.35f));
    return ui::Sprite::create(r.toTexture(), BS);
}

std::shared_ptr<ui::Sprite> emblem() {
    constexpr float E = 120;
    Raster r(E, E, S);
    const Vec2 c(60, 60);
    r.fill([=](Vec2 p) { return hud::sdArc(p, c, 52, -2.7f, -0.2f, 5); }, hex(0x22d8ff, 0.35f));
    r.fill([=](Vec2 p) { return hud::sdArc(p, c, 52, -2.5f, -0.5f, 2.4f); }, hex(0x22d8ff));
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, 40); }, hex(0x14161c));
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, 28); },
           [](Vec2 p) { return hud::mix(hex(0xf4f7fa), hex(0x8a96a4), p.y / E); });
    for (int i = 0; i < 5; ++i) {
        float a = -math::PI / 2 + static_cast<float>(i) * 2 * math::PI / 5;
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
    static const FrontendArt art = make();
    return art;
}

std::shared_ptr<ui::Sprite> FrontendArt::mapPicture(int map) {
    static std::array<std::shared_ptr<ui::Sprite>, 6> pictures;
    using Painter = std::shared_ptr<ui::Sprite> (*)();
    static const Painter PAINTERS[] = {tokyo, hanoi, newYork, nevada, china, paris};
    size_t i = map >= 0 && map < 6 ? static_cast<size_t>(map) : 1;
    if (!pictures[i]) pictures[i] = PAINTERS[i]();
    return pictures[i];
}

const char* FrontendArt::cityName(int map) {
    static const char* const NAMES[] = {"TOKYO", "HANOI", "NEW YORK", "NEVADA", "CHINA", "PARIS"};
    return map >= 0 && map < 6 ? NAMES[map] : NAMES[1];
}

} // namespace nc::content
