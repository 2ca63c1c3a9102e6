/*
 * Paints the pictures from signed distance shapes: a helper makes a Raster, fills or strokes
 * shapes on it in back-to-front order, and turns the result into a sprite. A distance below zero
 * means inside the shape, and y grows downward. ProfileArt::make calls the helpers and keeps
 * nothing between calls, so a second call paints everything again.
 */
#include "content/profile/ProfileArt.h"

#include "content/ui/MenuArt.h"
#include "engine/ui/Sprite.h"
#include "hud/art/Raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nc::content {

namespace {

using hud::Raster;
using hud::Rgba;

constexpr float SCALE = MenuArt::SCALE;

// Deep navy to a teal dusk, with a few faint speed lines across it.
std::shared_ptr<ui::Sprite> backgroundSprite() {
    constexpr float W = 400, H = 240;
    Raster r(W, H, 1);
    // A constant distance far below zero puts the whole canvas inside the shape, so the gradient
    // reaches every corner.
    r.fill([](Vec2) { return -1000.0f; },
           [](Vec2 p) {
               float t = std::clamp(p.y / H, 0.0f, 1.0f);
               Rgba top{0.03f, 0.05f, 0.11f, 1}, bottom{0.02f, 0.17f, 0.22f, 1};
               return hud::mix(top, bottom, t);
           });
    struct Line {
        float y, width, alpha;
    };
    // Here y is the height at the middle column and width is half the thickness. With a slope of
    // 0.18, the first streak runs from y 106 at the left edge through 70 in the middle to 34 at
    // the right.
    for (const Line& l : std::vector<Line>{{70, 2.5f, 0.10f},
                                           {96, 1.2f, 0.07f},
                                           {150, 4.0f, 0.06f},
                                           {178, 1.5f, 0.09f},
                                           {210, 2.0f, 0.05f}}) {
        // Slanted, like the streaks of a fast car.
        r.fill([l](Vec2 p) { return std::abs(p.y - l.y + (p.x - W / 2) * 0.18f) - l.width; },
               Rgba{0.1f, 0.85f, 1.0f, l.alpha});
    }
    // A soft glow low in the middle.
    r.fill([](Vec2 p) { return hud::sdCircle(p, Vec2(W / 2, H + 60), 200); },
           [](Vec2 p) {
               // The centre lies 60 units below the canvas, so the full 0.08 alpha is never
               // reached: the middle of the bottom edge has d = 0.3 and alpha 0.056.
               float d = glm::length(p - Vec2(W / 2, H + 60)) / 200;
               return Rgba{0.1f, 0.85f, 1.0f, 0.08f * std::clamp(1 - d, 0.0f, 1.0f)};
           });
    return ui::Sprite::create(r.toTexture(), 1);
}

std::shared_ptr<ui::Sprite> medalSprite() {
    constexpr float S = 36;
    Raster r(S, S, SCALE);
    const Vec2 c(S / 2, S / 2);
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, 17); }, Rgba{0.55f, 0.33f, 0.02f, 1});
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, 15.5f); },
           [](Vec2 p) {
               return hud::mix(Rgba{1, 0.9f, 0.42f, 1}, Rgba{0.92f, 0.58f, 0.05f, 1}, p.y / S);
           });
    // The inner disc runs its gradient dark to light, against the ring's light to dark, which
    // makes it look sunken.
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, 11.5f); },
           [](Vec2 p) {
               return hud::mix(Rgba{0.86f, 0.55f, 0.04f, 1}, Rgba{1, 0.84f, 0.3f, 1}, p.y / S);
           });
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting straight up. Even ones lie on the outer radius 9
        // and odd ones on 3.8, giving a five-pointed star.
        float a = -math::PI / 2 + static_cast<float>(i) * math::PI / 5;
        float rad = i % 2 == 0 ? 9.0f : 3.8f;
        pts.push_back(c + Vec2(0, 0.6f) + Vec2(std::cos(a), std::sin(a)) * rad);
    }
    r.fill([pts](Vec2 p) { return hud::sdPolygon(p, pts); }, Rgba{1, 0.98f, 0.85f, 1});
    return ui::Sprite::create(r.toTexture(), SCALE);
}

std::shared_ptr<ui::Sprite> handleSprite() {
    constexpr float S = 28;
    Raster r(S, S, SCALE);
    const Vec2 c(S / 2, S / 2 + 1);
    // The shadow has to come first, since the knob then covers all but its lower rim.
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c + Vec2(0, 1.5f), 12); }, Rgba{0, 0, 0, 0.35f});
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, 12); },
           [](Vec2 p) {
               return hud::mix(Rgba{1, 1, 1, 1}, Rgba{0.78f, 0.86f, 0.92f, 1}, p.y / S);
           });
    r.stroke([=](Vec2 p) { return hud::sdCircle(p, c, 11.2f); }, 2.0f, Rgba{0.1f, 0.85f, 1.0f, 1});
    return ui::Sprite::create(r.toTexture(), SCALE);
}

// Five bars rising from left to right; filled from the left it reads as a level.
std::shared_ptr<ui::Sprite> levelSprite() {
    constexpr float W = 44, H = 28;
    Raster r(W, H, SCALE);
    for (int i = 0; i < 5; ++i) {
        float x = 2 + static_cast<float>(i) * 8.4f;
        float h = 6 + static_cast<float>(i) * 5;
        // The centre is derived from the height so that all bars stand on y = H - 1. Heights go 6,
        // 11, 16, 21, 26.
        Vec2 centre(x + 3, H - 1 - h / 2);
        // White, so that the tint given to the image decides the colour.
        r.fill([=](Vec2 p) { return hud::sdRoundRect(p, centre, Vec2(3, h / 2), 1.5f); }, Rgba{1, 1, 1, 1});
    }
    return ui::Sprite::create(r.toTexture(), SCALE);
}

std::shared_ptr<ui::Sprite> pill(const Rgba& top, const Rgba& bottom, const Rgba& edge) {
    constexpr float W = 48, H = 32;
    Raster r(W, H, SCALE);
    auto body = [=](Vec2 p) {
        return hud::sdRoundRect(p, Vec2(W / 2, H / 2), Vec2(W / 2 - 1, H / 2 - 1), H / 2 - 1);
    };
    r.fill(body, [&](Vec2 p) { return hud::mix(top, bottom, p.y / H); });
    // Adding 0.75, half the line width, moves the contour inward and keeps the edge within the
    // body.
    r.stroke([=](Vec2 p) { return body(p) + 0.75f; }, 1.5f, edge);
    // The border is half the height, in texture pixels, so the round ends keep their shape when
    // the pill is stretched wider.
    return ui::Sprite::sliced(r.toTexture(), (H / 2) * SCALE, SCALE);
}

} // namespace

ProfileArt ProfileArt::make() {
    ProfileArt art;
    art.background = backgroundSprite();
    art.medal = medalSprite();
    art.handle = handleSprite();
    art.level = levelSprite();
    art.switchOff = pill(Rgba{0.06f, 0.08f, 0.12f, 1}, Rgba{0.12f, 0.15f, 0.2f, 1}, Rgba{1, 1, 1, 0.18f});
    art.switchOn = pill(Rgba{0.45f, 0.92f, 1, 1}, Rgba{0.0f, 0.5f, 0.82f, 1}, Rgba{1, 1, 1, 0.6f});
    art.knob = handleSprite();
    return art;
}

} // namespace nc::content
