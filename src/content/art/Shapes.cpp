/*
 * Rectangles, polygons and gradients each reach the raster's fill as a signed distance function,
 * paired with one colour or, for a gradient, a second function giving the colour at a point.
 */
#include "content/art/Shapes.h"

#include <algorithm>
#include <utility>

namespace nc::content::paint {

hud::Rgba hex(uint32_t rgb, float alpha) {
    return hud::Rgba{static_cast<float>((rgb >> 16) & 255) / 255.0f,
                     static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f,
                     alpha};
}

float box(Vec2 p, float x, float y, float w, float h, float radius) {
    return hud::sdRoundRect(p, Vec2(x + w / 2, y + h / 2), Vec2(w / 2, h / 2), radius);
}

void rect(hud::Raster& r, float x, float y, float w, float h, const hud::Rgba& color) {
    r.fill([=](Vec2 p) { return box(p, x, y, w, h); }, color);
}

void poly(hud::Raster& r, std::vector<Vec2> corners, const hud::Rgba& color) {
    r.fill([corners = std::move(corners)](Vec2 p) { return hud::sdPolygon(p, corners); }, color);
}

void gradient(hud::Raster& r, float x, float y, float w, float h, std::vector<hud::Rgba> stops) {
    // Pads to two stops, so one colour fills flat and size() - 2 below can't wrap round.
    if (stops.size() < 2) stops.resize(2, stops.empty() ? hud::Rgba{} : stops.front());
    r.fill([=](Vec2 p) { return box(p, x, y, w, h); },
           [=](Vec2 p) {
               float t = std::clamp((p.y - y) / h, 0.0f, 1.0f) * static_cast<float>(stops.size() - 1);
               // With three stops, three quarters down gives t = 1.5: halfway from stop 1 to stop
               // 2. At the bottom t = 2, and the cap keeps i + 1 in range.
               size_t i = std::min(static_cast<size_t>(t), stops.size() - 2);
               return hud::mix(stops[i], stops[i + 1], t - static_cast<float>(i));
           });
}

} // namespace nc::content::paint
