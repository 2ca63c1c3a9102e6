#include "hud/art/HudArt.h"

#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"
#include "hud/MenuRenderer.h"
#include "hud/art/Raster.h"

#include <algorithm>
#include <cmath>

namespace nc::hud {

namespace {

using S = HudArtSizes;

// The HUD palette: dark see-through panels, one cyan accent, red warnings.
constexpr Rgba PANEL{0.035f, 0.05f, 0.075f, 1.0f};
constexpr Rgba PANEL_LOW{0.05f, 0.08f, 0.12f, 1.0f};
constexpr Rgba CYAN{0.1f, 0.85f, 1.0f, 1.0f};
constexpr Rgba DEEP_BLUE{0.0f, 0.32f, 0.95f, 1.0f};
constexpr Rgba ICE{0.85f, 1.0f, 1.0f, 1.0f};
constexpr Rgba WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba RED{1.0f, 0.24f, 0.2f, 1.0f};
constexpr Rgba AMBER{1.0f, 0.45f, 0.22f, 1.0f};
constexpr Rgba YELLOW{1.0f, 0.86f, 0.12f, 1.0f};
constexpr Rgba FLAME_TOP{1.0f, 0.33f, 0.08f, 1.0f};
constexpr Rgba FLAME_CORE{1.0f, 0.97f, 0.78f, 1.0f};
constexpr Rgba PLAYER_GREEN{0.35f, 1.0f, 0.2f, 1.0f};
constexpr Rgba GROOVE{0.08f, 0.1f, 0.14f, 1.0f};

constexpr float DEG = math::DEG2RAD;

// A convex polygon moved inward by `d` (corners in either order).
std::vector<Vec2> insetConvex(const std::vector<Vec2>& v, float d) {
    size_t n = v.size();
    float area = 0;
    // The shoelace sum gives twice the signed area, and its sign tells which way the corners run.
    // For the unit square (0,0), (1,0), (1,1), (0,1) it is 2, so side is 1.
    for (size_t i = 0; i < n; ++i)
        area += v[i].x * v[(i + 1) % n].y - v[(i + 1) % n].x * v[i].y;
    float side = area > 0 ? 1.0f : -1.0f;
    std::vector<Vec2> out(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 &a0 = v[(i + n - 1) % n], &a1 = v[i], &b1 = v[(i + 1) % n];
        auto inward = [&](Vec2 p, Vec2 q) {
            // Neighbouring corners must differ: an edge of zero length has no direction to
            // normalise.
            Vec2 e = glm::normalize(q - p);
            return Vec2(-e.y, e.x) * side;
        };
        Vec2 na = inward(a0, a1), nb = inward(a1, b1);
        // p and q lie on the two edges after each has moved inward; the new corner is where those
        // lines cross. For a 10-unit square moved in by 2, the corner (0,0) has p = (2,0), q =
        // (0,2) and t = -0.2, which gives (2,2).
        Vec2 p = a1 + na * d, q = a1 + nb * d;
        Vec2 da = a1 - a0, db = b1 - a1;
        float den = da.x * db.y - da.y * db.x;
        // Edges in one straight line have no single crossing point, so the corner just moves
        // inward to p.
        float t = std::fabs(den) > 1e-6f ? ((q - p).x * db.y - (q - p).y * db.x) / den : 0.0f;
        out[i] = p + da * t;
    }
    return out;
}

// A convex polygon with all corners rounded by `radius`.
Raster::Distance roundedPolygon(std::vector<Vec2> corners, float radius) {
    // Shrinking by the radius and then growing by it again leaves the straight sides where they
    // were and rounds the corners. The radius must be small enough that the shrunken polygon does
    // not turn inside out.
    std::vector<Vec2> inner = insetConvex(corners, radius);
    // The polygon is captured by value because the function outlives this call.
    return [inner, radius](Vec2 p) { return sdPolygon(p, inner) - radius; };
}

Raster::Distance circle(Vec2 c, float r) {
    return [c, r](Vec2 p) { return sdCircle(p, c, r); };
}

// A teardrop flame with its tip up, leaning a little to the right.
std::vector<Vec2> flameOutline(Vec2 centre, float halfWidth, float halfHeight, float lean) {
    std::vector<Vec2> pts;
    constexpr int STEPS = 40;
    for (int i = 0; i < STEPS; ++i) {
        // Goes once round from the tip (t = 0) through the base (t = PI). The last step stops
        // short of the full circle, so the first point is not repeated.
        float t = 2 * math::PI * i / STEPS;
        // The power term pinches the outline near the tip and leaves it widest below the middle.
        // sin(t / 2) is not negative over the full turn, so pow gets a valid base.
        float x = halfWidth * std::sin(t) * std::pow(std::sin(t / 2), 1.3f);
        float y = -halfHeight * std::cos(t);
        float tipWeight = (1 + std::cos(t)) / 2; // 1 at the tip, 0 at the base
        // Squaring the weight keeps the lean near the tip: the tip moves by the full lean, the
        // points at mid height by a quarter of it and the base not at all.
        pts.push_back(centre + Vec2(x + lean * tipWeight * tipWeight, y));
    }
    return pts;
}

void drawFlame(Raster& r, Vec2 centre, float scale, bool bright) {
    auto outer = flameOutline(centre, 17 * scale, 26 * scale, 5 * scale);
    float top = centre.y - 26 * scale, bottom = centre.y + 26 * scale;
    Rgba base = bright ? FLAME_CORE : YELLOW;
    r.fill([outer](Vec2 p) { return sdPolygon(p, outer); },
           [=](Vec2 p) { return mix(FLAME_TOP, base, (p.y - top) / (bottom - top) * 1.3f); });
    // The bright core sits low in the flame: at scale 1 it reaches from 6 above the centre to 24
    // below, inside the outer flame's 26.
    auto inner = flameOutline(centre + Vec2(0, 9 * scale), 8.5f * scale, 15 * scale, 3 * scale);
    r.fill([inner](Vec2 p) { return sdPolygon(p, inner); }, bright ? WHITE : FLAME_CORE);
}

// A round touch button's disc and ring.
Raster roundButton(float size, float scale, const Rgba& fill, const Rgba& ring, float ringWidth) {
    Raster r(size, size, scale);
    Vec2 c(size / 2);
    float radius = size / 2 - 1;
    r.fill(circle(c, radius), [&](Vec2 p) {
        // A touch lighter towards the top: the disc reads as a button, not a hole.
        float t = (p.y - c.y) / radius;
        // t runs from -1 at the top to 1 at the bottom; halving it and adding 0.5 turns it into a
        // blend factor of 0 to 1.
        return withAlpha(mix(mix(fill, WHITE, 0.08f), fill, t * 0.5f + 0.5f), fill.a);
    });
    // The ring's middle line lies half its width inside the disc, so their outer edges meet:
    // radius 39 and width 3 cover 36 to 39.
    r.stroke(circle(c, radius - ringWidth / 2), ringWidth, ring);
    return r;
}

std::shared_ptr<Texture> banner(float k, Font* font) {
    Raster r(S::BANNER_W, S::BANNER_H, k);
    const float w = S::BANNER_W, h = S::BANNER_H, slant = 26;
    // The sides run from the top corners in to the bottom; the top edge lies
    // above the image so only the bottom corners show rounded.
    float over = 30, dx = slant * over / h;
    // dx continues the slope of the sides above the image, so they cross its top edge close to x =
    // 0 and x = w. With a height of 60, dx would be 26 * 30 / 60 = 13.
    auto shape =
        roundedPolygon({{-dx, -over}, {w + dx, -over}, {w - slant, h - 0.5f}, {slant, h - 0.5f}}, 12);
    r.fill(shape, [&](Vec2 p) { return withAlpha(mix(PANEL, PANEL_LOW, p.y / h), 0.8f - 0.16f * p.y / h); });
    // Taking the absolute distance turns the panel into an outline 2 units wide, from 0.2 to 2.2
    // inside the edge. It is invisible down to y = 10 and reaches full strength at y = 50.
    r.fill([&](Vec2 p) { return std::fabs(shape(p) + 1.2f) - 1.0f; },
           [&](Vec2 p) { return withAlpha(CYAN, 0.9f * std::clamp((p.y - 10) / 40, 0.0f, 1.0f)); });

    // The nitro gauge's empty track, under the fill image at canvas x 270.
    const float trackX = 270 - (800 - w) / 2;
    // trackX converts canvas x 270 to the banner's own coordinates: a banner 600 units wide starts
    // at canvas x 100, so the track starts at 170. It must stay in step with nitroBarPos in
    // InfoRenderer and with the bar in gauge(), which has the same height and centre line.
    Vec2 trackCentre(trackX + S::GAUGE_W / 2, 11);
    auto track = [=](Vec2 p) { return sdRoundRect(p, trackCentre, Vec2(S::GAUGE_W / 2, 6), 6); };
    r.fill(track, withAlpha(Rgba{0, 0, 0, 1}, 0.55f));
    r.stroke(track, 1.0f, withAlpha(CYAN, 0.35f));
    if (font) {
        r.text(*font, "N2O", Vec2(trackX + S::GAUGE_W + 8, 16), 11, withAlpha(CYAN, 0.85f), true);
    }
    return r.toTexture();
}

// The speed bar's row of slanted segments with its top-left at `at`: blue
// to cyan, the last three red (only nitro reaches them).
void drawSpeedSegments(Raster& r, Vec2 at, float alpha) {
    const int n = S::SPEED_SEGMENTS;
    const float pitch = S::SPEED_BAR_W / n, segW = pitch - 2.2f, segH = 6, y0 = at.y + 1;
    for (int i = 0; i < n; ++i) {
        float x = at.x + i * pitch + 1.5f;
        float t = i / static_cast<float>(n - 1);
        Rgba colour = i >= n - 3 ? RED : mix(DEEP_BLUE, CYAN, t * 1.2f);
        std::vector<Vec2> seg = {
            {x + 1.5f, y0}, {x + segW + 1.5f, y0}, {x + segW - 1.5f, y0 + segH}, {x - 1.5f, y0 + segH}};
        r.fill([seg](Vec2 p) { return sdPolygon(p, seg); }, withAlpha(colour, alpha));
    }
}

std::shared_ptr<Texture> speedBar(float k) {
    Raster r(S::SPEED_BAR_W, S::SPEED_BAR_H, k);
    drawSpeedSegments(r, Vec2(0.0f), 0.95f);
    return r.toTexture();
}

// A small solid triangle, pointing up (the car ahead) or down (the car behind).
std::shared_ptr<Texture> gapIcon(float k, bool up, const Rgba& colour) {
    const float s = S::GAP_ICON;
    Raster r(s, s, k);
    std::vector<Vec2> tri = up ? std::vector<Vec2>{{s / 2, 1}, {s - 1, s - 1.5f}, {1, s - 1.5f}}
                               : std::vector<Vec2>{{1, 1.5f}, {s - 1, 1.5f}, {s / 2, s - 1}};
    r.fill([tri](Vec2 p) { return sdPolygon(p, tri); }, colour);
    return r.toTexture();
}

std::shared_ptr<Texture> dial(float k) {
    // The speedometer pod hangs from the banner's middle: the speed reads in
    // its upper part, the race clock below the hairline, and the speed bar
    // runs along the bottom.
    const float w = S::DIAL_W, h = S::DIAL_H, inset = 14;
    Raster r(w, h, k);
    auto body = roundedPolygon({{0.5f, -20}, {w - 0.5f, -20}, {w - inset, h - 0.5f}, {inset, h - 0.5f}}, 14);
    r.fill(body, [&](Vec2 p) { return withAlpha(mix(PANEL, PANEL_LOW, p.y / h), 0.9f); });
    r.fill([&](Vec2 p) { return std::fabs(body(p) + 1.0f) - 0.8f; },
           [&](Vec2 p) { return withAlpha(CYAN, 0.85f * std::clamp(p.y / 30, 0.0f, 1.0f)); });
    r.fill([&](Vec2 p) { return sdCapsule(p, Vec2(w / 2 - 34, 44), Vec2(w / 2 + 34, 44), 0.5f); },
           withAlpha(CYAN, 0.5f));
    // The speed bar's segments, dim: the lit ones are drawn over them as the car goes.
    drawSpeedSegments(r, Vec2(S::SPEED_BAR_X, S::SPEED_BAR_Y), 0.2f);
    return r.toTexture();
}

std::shared_ptr<Texture> gauge(float k) {
    Raster r(S::GAUGE_W, S::GAUGE_H, k);
    // The bar must match the empty track painted in banner(), which shows wherever the charge does
    // not reach.
    Vec2 centre(S::GAUGE_W / 2, 11);
    auto bar = [=](Vec2 p) { return sdRoundRect(p, centre, Vec2(S::GAUGE_W / 2, 6), 6); };
    r.fill(bar, [](Vec2 p) {
        float t = p.x / S::GAUGE_W;
        // Two gradients joined at 70% of the width, both cyan there, so no seam shows. At 35% the
        // colour is halfway from blue to cyan.
        return t < 0.7f ? mix(DEEP_BLUE, CYAN, t / 0.7f) : mix(CYAN, ICE, (t - 0.7f) / 0.3f);
    });
    // Slanted bands give the fill a sense of motion.
    r.fill(bar, [](Vec2 p) {
        // Each 14-unit period has a dark band 5 units wide, and the y term slants it. Inside the
        // bar y stays below 20, which keeps the sum positive; fmod would return negative values
        // for a negative one.
        float band = std::fmod(p.x + (20 - p.y) * 0.8f, 14.0f);
        return withAlpha(Rgba{0, 0.1f, 0.3f, 1}, band < 5 ? 0.18f : 0.0f);
    });
    r.fill([=](Vec2 p) { return sdRoundRect(p, Vec2(centre.x, 7.5f), Vec2(S::GAUGE_W / 2 - 4, 1.6f), 1.6f); },
           withAlpha(WHITE, 0.35f));
    return r.toTexture();
}

std::shared_ptr<Texture> caption(float k, Font* font, const std::string& text, float width) {
    // Without a font the caption stays blank but keeps its size, so the layout does not change.
    Raster r(width, S::CAPTION_H, k);
    if (font) {
        // Long words shrink to fit the caption.
        float size = 15, room = width - 8;
        float tw = r.textWidth(*font, text, size);
        if (tw > room) {
            // With 56 units of room, a word 70 wide at size 15 is drawn at size 12. tw then
            // becomes the room, so the underline fits the shrunken word.
            size *= room / tw;
            tw = room;
        }
        // The dark copy goes first, one unit right and down, so the cyan text covers it and leaves
        // a shadow.
        r.text(*font, text, Vec2(3.5f, 17.5f), size, withAlpha(Rgba{0, 0, 0, 1}, 0.5f), true);
        r.text(*font, text, Vec2(2.5f, 16.5f), size, CYAN, true);
        r.fill([=](Vec2 p) { return sdCapsule(p, Vec2(2, 20.2f), Vec2(2 + tw, 20.2f), 0.7f); },
               withAlpha(CYAN, 0.55f));
    }
    return r.toTexture();
}

std::shared_ptr<Texture> brake(float k, bool held) {
    const float size = S::PEDAL_BUTTON;
    Raster r =
        held ? roundButton(size, k, withAlpha(Rgba{0.8f, 0.1f, 0.08f, 1}, 0.78f), withAlpha(RED, 1.0f), 3.5f)
             : roundButton(size, k, withAlpha(PANEL, 0.55f), withAlpha(WHITE, 0.75f), 3.0f);
    Rgba icon = withAlpha(WHITE, held ? 1.0f : 0.92f);
    Rgba groove = withAlpha(held ? Rgba{0.7f, 0.08f, 0.06f, 1} : GROOVE, 0.9f);
    // A pedal seen from the driver's seat: a wide ribbed pad on a short,
    // strong arm that goes down into the floor mount.
    const Vec2 pad(size / 2, size / 2 - 7);
    r.fill([=](Vec2 p) { return sdCapsule(p, pad + Vec2(0, 10), Vec2(size / 2, size / 2 + 21), 5.0f); },
           icon);
    r.fill([=](Vec2 p) { return sdRoundRect(p, Vec2(size / 2, size / 2 + 25), Vec2(13, 3.5f), 2.5f); }, icon);
    // The pad is 42 units wide at the top and 34 at the bottom. It is painted after the arm and so
    // covers the arm's upper end.
    std::vector<Vec2> outline = {pad + Vec2(-21, -14), pad + Vec2(21, -14), pad + Vec2(17, 14),
                                 pad + Vec2(-17, 14)};
    r.fill(roundedPolygon(outline, 5), icon);
    // Four ribs at -7.5, -2.5, 2.5 and 7.5 from the pad's centre, each shorter than the one above
    // to follow the taper.
    for (int g = 0; g < 4; ++g) {
        float y = -7.5f + g * 5.0f, half = 14.5f - g * 0.8f;
        r.fill([=](Vec2 p) { return sdCapsule(p, pad + Vec2(-half, y), pad + Vec2(half, y), 1.2f); }, groove);
    }
    return r.toTexture();
}

std::shared_ptr<Texture> nitro(float k, bool on) {
    const float size = S::PEDAL_BUTTON;
    Raster r =
        on ? roundButton(size, k, withAlpha(Rgba{0.0f, 0.5f, 0.95f, 1}, 0.8f), withAlpha(ICE, 1.0f), 3.5f)
           : roundButton(size, k, withAlpha(PANEL, 0.55f), withAlpha(CYAN, 0.9f), 3.0f);
    // The flame's centre is 2 units left of the button's, which offsets the lean of its tip to the
    // right.
    drawFlame(r, Vec2(size / 2 - 2, size / 2 + 2), on ? 1.12f : 1.0f, on);
    return r.toTexture();
}

std::shared_ptr<Texture> pause(float k, bool pressed) {
    const float size = S::PAUSE_BUTTON;
    Raster r = pressed ? roundButton(size, k, withAlpha(CYAN, 0.85f), withAlpha(WHITE, 1.0f), 2.0f)
                       : roundButton(size, k, withAlpha(PANEL, 0.6f), withAlpha(WHITE, 0.7f), 2.0f);
    Vec2 c(size / 2);
    // Each bar spans 2.8 to 8.2 units from the centre, leaving a gap of 5.6 between them.
    for (float side : {-1.0f, 1.0f})
        r.fill([=](Vec2 p) { return sdRoundRect(p, c + Vec2(side * 5.5f, 0), Vec2(2.7f, 9), 1.4f); }, WHITE);
    return r.toTexture();
}

std::shared_ptr<Texture> respawn(float k, bool pressed) {
    const float size = S::RESPAWN_BUTTON;
    Raster r = pressed ? roundButton(size, k, withAlpha(Rgba{0.85f, 0.16f, 0.1f, 1}, 0.85f), WHITE, 3.0f)
                       : roundButton(size, k, withAlpha(PANEL, 0.62f), AMBER, 3.0f);
    Vec2 c(size / 2, size / 2 + 1);
    // With y pointing down, growing angles run clockwise on screen. The arc covers 285 degrees and
    // leaves its gap of 75 at the top.
    const float radius = 16, from = -50 * DEG, to = 235 * DEG;
    r.fill([=](Vec2 p) { return sdArc(p, c, radius, from, to, 5.5f); }, WHITE);
    // The arrow head at the end of the arc, pointing on round the circle.
    Vec2 radial(std::cos(to), std::sin(to)), tangent(-std::sin(to), std::cos(to));
    Vec2 end = c + radial * radius;
    // The tip is 8.5 units ahead along the tangent, the direction of growing angle. The base is 15
    // wide and starts 1.5 behind the arc's end, so the two overlap without a gap.
    std::vector<Vec2> head = {end + tangent * 8.5f, end + radial * 7.5f - tangent * 1.5f,
                              end - radial * 7.5f - tangent * 1.5f};
    r.fill([head](Vec2 p) { return sdPolygon(p, head); }, WHITE);
    return r.toTexture();
}

std::shared_ptr<Texture> dot(float k, const Rgba& colour) {
    // Drawn small on screen: render finer than the rest for a round edge.
    Raster r(S::DOT, S::DOT, k * 4);
    // The finer raster does not enlarge the dot on screen, because PlayMenu draws it in a fixed 4
    // by 4 rectangle instead of using the image's size.
    Vec2 c(S::DOT / 2);
    // The dark disc reaches 0.6 units beyond the coloured one, which leaves a thin rim around the
    // dot.
    r.fill(circle(c, S::DOT / 2 - 0.1f), withAlpha(Rgba{0.02f, 0.02f, 0.03f, 1}, 0.9f));
    r.fill(circle(c, S::DOT / 2 - 0.7f), colour);
    return r.toTexture();
}

} // namespace

void assignHudArt(MenuRenderer& hud, float scale,
                  const std::function<std::string(const std::string&)>& localise) {
    auto shown = [&](const char* text) { return localise ? localise(text) : std::string(text); };
    float k = scale > 0 ? scale : 1.0f;
    std::shared_ptr<Font> font = Font::defaultFont();
    Font* f = font && font->valid() ? font.get() : nullptr;
    hud.artScale = k;
    hud.numberFont = font;
    hud.textFont = font;
    hud.topMenu = banner(k, f);
    hud.speedMeter = dial(k);
    hud.nitroBar = gauge(k);
    hud.speedBar = speedBar(k);
    hud.aheadIcon = gapIcon(k, true, WHITE);
    hud.behindIcon = gapIcon(k, false, CYAN);
    hud.posImage = caption(k, f, shown("POS"), S::CAPTION_W);
    hud.lapImage = caption(k, f, shown("LAP"), S::CAPTION_W);
    hud.checksImage = caption(k, f, shown("CHECKPOINT"), S::CHECKS_CAPTION_W);
    hud.brakeUp = brake(k, false);
    hud.brakeDown = brake(k, true);
    hud.nitroUp = nitro(k, false);
    hud.nitroDown = nitro(k, true);
    hud.pauseUp = pause(k, false);
    hud.pauseDown = pause(k, true);
    hud.respawnUp = respawn(k, false);
    hud.respawnDown = respawn(k, true);
    // The player's dot in a green no other dot or road of the minimap has.
    hud.playerIndicator = dot(k, PLAYER_GREEN);
    hud.enemyIndicator = dot(k, RED);
}

std::shared_ptr<Texture> minimapTexture(int width, int height, const std::vector<uint8_t>& rgba,
                                        float scale) {
    float k = scale > 0 ? scale : 1.0f;
    // The cast makes the product a size_t, so large dimensions do not overflow int. A 256 by 256
    // map needs 262144 bytes; a longer buffer is accepted, a shorter one gives null.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return nullptr;
    Raster r = Raster::fromPixels(width, height, rgba, k);
    // The source size is in pixels, so dividing by k gives canvas units: 512 pixels at scale 2 is
    // 256 units, half of it 128.
    Vec2 half(width / k / 2, height / k / 2);
    auto frame = [half](Vec2 p) { return sdRoundRect(p, half, half, 7); };
    r.mask(frame);
    // Drawn after the mask so that the mask does not cut it. Adding 1 moves the line one unit
    // inside the rounded edge.
    r.stroke([&](Vec2 p) { return frame(p) + 1.0f; }, 1.3f, withAlpha(CYAN, 0.6f));
    return r.toTexture();
}

std::shared_ptr<Texture> appIcon(int pixels) {
    // Drawn on a 64-unit square, whatever the pixel size.
    const float size = 64;
    Raster r(size, size, static_cast<float>(pixels) / size);
    const Vec2 c(size / 2);
    r.fill([=](Vec2 p) { return sdRoundRect(p, c, Vec2(size / 2), 0); }, Rgba{0.063f, 0.075f, 0.11f, 1});
    r.fill([=](Vec2 p) { return sdCircle(p, c, 25); }, withAlpha(PANEL, 0.9f));
    r.stroke([=](Vec2 p) { return sdCircle(p, c, 25); }, 2.5f, withAlpha(CYAN, 0.95f));
    drawFlame(r, Vec2(c.x - 1, c.y + 1), 0.72f, true);
    return r.toTexture();
}

} // namespace nc::hud
