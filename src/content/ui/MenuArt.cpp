/*
 * Draws the menus' button bodies, coin, star and progress bar in code from distance functions.
 * MenuArt::make picks the colours, skinFor turns four sets of them into the looks of one button
 * kind, and the sprite functions paint a Raster and make a texture of it. Shapes are in canvas
 * units, with y growing downwards and distances negative inside. Nothing is kept between calls, so
 * each make() draws the whole set afresh.
 */
#include "content/ui/MenuArt.h"

#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"
#include "engine/ui/Sprite.h"
#include "hud/art/Raster.h"

#include <algorithm>
#include <cmath>

namespace nc::content {

namespace {

using hud::Raster;
using hud::Rgba;

Rgba rgba(const Color& c) {
    return Rgba{c.r, c.g, c.b, c.a};
}

// The fields are filled by position in MenuArt::make, so their order here must match the lists
// there. A sunken button never reads its shine.
struct ButtonColors {
    Rgba top, bottom; // body gradient
    Rgba edge;        // outline
    Rgba shine;       // the highlight along the top edge
    bool sunken;      // pressed: a dark band at the top instead of a shine
};

// A rounded button body, sliced so it stretches to any button size.
std::shared_ptr<ui::Sprite> buttonSprite(const ButtonColors& c) {
    constexpr float R = MenuArt::BUTTON_RADIUS;
    // Just larger than the two corners together: 2 * 14 + 8 = 36 wide and 2 * 14 + 16 = 44 high,
    // which leaves a small middle to stretch.
    constexpr float W = 2 * R + 8, H = 2 * R + 16;
    Raster r(W, H, MenuArt::SCALE);
    // Half sizes of 17 and 21 keep the body one unit away from the picture's border, so its soft
    // edge is not cut off.
    const Vec2 centre(W / 2, H / 2), half(W / 2 - 1, H / 2 - 1);
    auto body = [=](Vec2 p) { return hud::sdRoundRect(p, centre, half, R); };
    r.fill(body, [&](Vec2 p) { return hud::mix(c.top, c.bottom, std::clamp(p.y / H, 0.0f, 1.0f)); });
    if (c.sunken) {
        // The larger of two distances is the overlap of two shapes: here the part of the body
        // above y = 6.
        r.fill([=](Vec2 p) { return std::max(body(p), p.y - 6); }, Rgba{0, 0, 0, 0.25f});
    } else {
        // A thin band of light just inside the top edge.
        r.fill([=](Vec2 p) { return std::max(body(p) + 2, p.y - 0.38f * H); },
               [&](Vec2 p) {
                   // The shine fades with height, from its full alpha at y = 0 to nothing at 0.38
                   // * 44 = 16.72, where the band ends, so no lower edge shows.
                   return hud::withAlpha(c.shine,
                                         c.shine.a * (1 - std::clamp(p.y / (0.38f * H), 0.0f, 1.0f)));
               });
    }
    // Moved in by half the line's width, so that the 1.5 outline lies inside the body instead of
    // across its edge.
    r.stroke([=](Vec2 p) { return body(p) + 0.75f; }, 1.5f, c.edge);
    // The slice border is in texture pixels: (14 + 2) * 2 = 32. The 2 added to the radius takes in
    // the margin and keeps the whole curve out of the stretched middle.
    auto sprite = ui::Sprite::sliced(r.toTexture(), (R + 2) * MenuArt::SCALE, MenuArt::SCALE);
    return sprite;
}

ButtonSkin skinFor(const ButtonColors& normal, const ButtonColors& hover, const ButtonColors& down,
                   const ButtonColors& off, const Color& text, const Color& offText) {
    ButtonSkin s;
    s.normal = ui::ButtonLook{buttonSprite(normal), {1, 1, 1, 1}, text};
    s.highlighted = ui::ButtonLook{buttonSprite(hover), {1, 1, 1, 1}, text};
    s.pressed = ui::ButtonLook{buttonSprite(down), {1, 1, 1, 1}, text};
    // Besides its grey body and own text colour, the disabled look is the one with an alpha below
    // 1.
    s.disabled = ui::ButtonLook{buttonSprite(off), {1, 1, 1, 0.75f}, offText};
    return s;
}

std::shared_ptr<ui::Sprite> coinSprite() {
    constexpr float S = 32;
    Raster r(S, S, MenuArt::SCALE);
    const Vec2 c(S / 2, S / 2);
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, 15); }, Rgba{0.62f, 0.38f, 0.02f, 1});
    // Painted over the darker disc of radius 15, so a rim 1.5 wide is left around the face.
    r.fill([=](Vec2 p) { return hud::sdCircle(p, c, 13.5f); },
           [](Vec2 p) {
               return hud::mix(Rgba{1, 0.9f, 0.38f, 1}, Rgba{0.95f, 0.62f, 0.05f, 1}, p.y / S);
           });
    r.stroke([=](Vec2 p) { return hud::sdCircle(p, c, 10.5f); }, 1.2f, Rgba{0.75f, 0.48f, 0.02f, 0.9f});
    std::shared_ptr<Font> font = Font::defaultFont();
    // Without a usable font the coin is still made, just with no sign on it.
    if (font && font->valid()) {
        float w = r.textWidth(*font, "$", 15);
        // Half the measured width is taken off the centre, so the sign stays in the middle
        // whatever the font.
        r.text(*font, "$", Vec2(c.x - w / 2, c.y + 5.5f), 15, Rgba{0.55f, 0.32f, 0.0f, 1});
    }
    return ui::Sprite::create(r.toTexture(), MenuArt::SCALE);
}

std::shared_ptr<ui::Sprite> starSprite() {
    constexpr float S = 32;
    Raster r(S, S, MenuArt::SCALE);
    // The centre sits 1.5 low because a five-pointed star reaches further up than down: the top
    // point is at 17.5 - 15.5 = 2 and the lower ones near 30, which leaves about 2 at both ends.
    const Vec2 c(S / 2, S / 2 + 1.5f);
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and turns 36 degrees a step; even steps are the outer points and odd
        // ones the notches between them.
        float a = -math::PI / 2 + static_cast<float>(i) * math::PI / 5;
        float rad = i % 2 == 0 ? 15.5f : 6.6f;
        pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * rad);
    }
    // Shrunk by 0.6, about half the outline's 1.3, so the stroke stays roughly within the points
    // set above.
    auto shape = [pts](Vec2 p) { return hud::sdPolygon(p, pts) + 0.6f; };
    r.fill(shape, [](Vec2 p) {
        return hud::mix(Rgba{1, 0.94f, 0.5f, 1}, Rgba{1, 0.66f, 0.06f, 1}, p.y / S);
    });
    r.stroke(shape, 1.3f, Rgba{0.7f, 0.42f, 0.0f, 0.95f});
    return ui::Sprite::create(r.toTexture(), MenuArt::SCALE);
}

std::shared_ptr<ui::Sprite> barSprite(const Rgba& top, const Rgba& bottom) {
    constexpr float H = 16, W = 40;
    Raster r(W, H, MenuArt::SCALE);
    r.fill(
        [](Vec2 p) {
            return hud::sdRoundRect(p, Vec2(W / 2, H / 2), Vec2(W / 2 - 0.5f, H / 2 - 0.5f), H / 2 - 0.5f);
        },
        [&](Vec2 p) { return hud::mix(top, bottom, p.y / H); });
    // The border of 8 units takes in each round end whole, so a longer bar stretches only the
    // straight part.
    return ui::Sprite::sliced(r.toTexture(), (H / 2) * MenuArt::SCALE, MenuArt::SCALE);
}

} // namespace

MenuArt MenuArt::make() {
    using P = MenuPalette;
    MenuArt art;
    const Rgba cyan = rgba(P::ACCENT);
    const Rgba deep{0.0f, 0.5f, 0.82f, 1};
    const Rgba white{1, 1, 1, 1};
    const Rgba none{0, 0, 0, 0};
    const Rgba greyTop{0.34f, 0.37f, 0.42f, 1}, greyBottom{0.24f, 0.26f, 0.3f, 1},
        greyEdge{0.45f, 0.48f, 0.53f, 1};
    // Each skin lists its colours as normal, hover, pressed, disabled. Mixing in white lightens: a
    // quarter of it takes the accent's red from 0.1 to 0.325.
    art.primary = skinFor(ButtonColors{hud::mix(cyan, white, 0.25f), deep, hud::withAlpha(white, 0.9f),
                                       hud::withAlpha(white, 0.45f), false},
                          ButtonColors{hud::mix(cyan, white, 0.45f), hud::mix(deep, cyan, 0.4f), white,
                                       hud::withAlpha(white, 0.55f), false},
                          ButtonColors{hud::mix(deep, Rgba{0, 0, 0, 1}, 0.25f), hud::mix(cyan, deep, 0.5f),
                                       hud::withAlpha(cyan, 0.9f), none, true},
                          ButtonColors{greyTop, greyBottom, greyEdge, none, false}, P::ON_ACCENT,
                          Color{0.7f, 0.72f, 0.76f, 1});
    const Rgba slateTop{0.16f, 0.2f, 0.27f, 1}, slateBottom{0.08f, 0.1f, 0.15f, 1};
    art.secondary = skinFor(
        ButtonColors{slateTop, slateBottom, hud::withAlpha(cyan, 0.75f), hud::withAlpha(white, 0.12f), false},
        ButtonColors{hud::mix(slateTop, cyan, 0.18f), hud::mix(slateBottom, cyan, 0.1f), cyan,
                     hud::withAlpha(white, 0.18f), false},
        // Lit by the press: the accent shows through, darker at the top edge.
        ButtonColors{Rgba{0.0f, 0.24f, 0.36f, 1}, Rgba{0.03f, 0.42f, 0.56f, 1}, cyan, none, true},
        ButtonColors{greyTop, greyBottom, greyEdge, none, false}, P::TEXT, Color{0.7f, 0.72f, 0.76f, 1});
    const Rgba blueTop{0.16f, 0.62f, 1.0f, 1}, blueBottom{0.02f, 0.34f, 0.78f, 1};
    // Pressing swaps the two blues, so the button is dark at the top and looks pushed in.
    art.choice = skinFor(
        ButtonColors{blueTop, blueBottom, hud::withAlpha(white, 0.85f), hud::withAlpha(white, 0.4f), false},
        ButtonColors{hud::mix(blueTop, white, 0.15f), hud::mix(blueBottom, white, 0.1f), white,
                     hud::withAlpha(white, 0.5f), false},
        ButtonColors{blueBottom, blueTop, white, none, true},
        ButtonColors{greyTop, greyBottom, greyEdge, none, false}, P::TEXT, Color{0.7f, 0.72f, 0.76f, 1});
    art.coin = coinSprite();
    art.star = starSprite();
    art.barTrack = barSprite(Rgba{0.02f, 0.03f, 0.05f, 1}, Rgba{0.1f, 0.12f, 0.16f, 1});
    art.barFill = barSprite(hud::mix(cyan, white, 0.3f), deep);
    return art;
}

} // namespace nc::content
