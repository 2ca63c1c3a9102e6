/*
 * Turns a car's body stations into two layered side-view sprites and keeps them for later calls. A
 * lookup by index draws the car on first request, reading its shape once; the painter maps metres
 * to canvas units and fills signed-distance shapes into two rasters of equal size. The white body
 * and the fixed-colour parts line up because both rasters share that one mapping.
 */
#include "content/ui/CarSideViews.h"

#include "content/cars/CarModels.h"
#include "engine/ui/Sprite.h"
#include "hud/art/Raster.h"

#include <algorithm>
#include <array>
#include <vector>

namespace nc::content {

namespace {

using hud::Raster;
using hud::Rgba;

constexpr float K = CarSideView::UNITS_PER_METRE;
constexpr float PPU = 2;       // texture pixels per canvas unit
constexpr float MARGIN = 0.1f; // metres around the car

// Stations must be non-empty and run from rear to nose, since the first and last give the car's
// ends.
CarSideView draw(const CarShape& shape) {
    const auto& st = shape.stations;
    float rear = st.front().z, nose = st.back().z, top = 0;
    for (const BodyStation& s : st)
        top = std::max({top, s.roof, s.belt});
    CarSideView view;
    view.width = (nose - rear + 2 * MARGIN) * K;
    // No margin goes below: height 0 lands on the bottom edge, so the wheels touch it.
    view.height = (top + MARGIN) * K;
    // Metres along and above the ground to canvas units in the picture.
    auto at = [&](float z, float y) { return Vec2((z - rear + MARGIN) * K, view.height - y * K); };

    Raster paint(view.width, view.height, PPU);
    std::vector<Vec2> body;
    for (const BodyStation& s : st)
        body.push_back(at(s.z, s.floor));
    // Coming back along the belt line from nose to rear closes the outline begun along the floor.
    for (auto s = st.rbegin(); s != st.rend(); ++s)
        body.push_back(at(s->z, s->belt));
    Rgba white{1, 1, 1, 1};
    paint.fill([&](Vec2 p) { return hud::sdPolygon(p, body); }, white);
    // The painted roof over the cabin.
    for (size_t i = 0; i + 1 < st.size(); ++i)
        if (st[i].segment == 'C')
            paint.fill(
                [&, i](Vec2 p) {
                    // The centre line sits 0.03 m under the roof with a 0.05 m radius, so the
                    // paint rises 0.02 m above it.
                    return hud::sdCapsule(p, at(st[i].z, st[i].roof - 0.03f),
                                          at(st[i + 1].z, st[i + 1].roof - 0.03f), 0.05f * K);
                },
                white);

    Raster details(view.width, view.height, PPU);
    std::vector<Vec2> glass;
    for (const BodyStation& s : st)
        glass.push_back(at(s.z, s.belt));
    // Where the roof is less than 0.06 m above the belt, the glass shrinks to nothing instead of
    // turning inside out.
    for (auto s = st.rbegin(); s != st.rend(); ++s)
        glass.push_back(at(s->z, std::max(s->roof - 0.06f, s->belt)));
    details.fill([&](Vec2 p) { return hud::sdPolygon(p, glass); }, Rgba{0.09f, 0.12f, 0.18f, 0.95f});
    for (float axle : {shape.rearAxle, shape.frontAxle}) {
        Vec2 c = at(axle, shape.wheelRadius);
        float r = shape.wheelRadius * K;
        details.fill([=](Vec2 p) { return hud::sdCircle(p, c, r + 0.04f * K); },
                     Rgba{0.02f, 0.02f, 0.03f, 1});
        details.fill([=](Vec2 p) { return hud::sdCircle(p, c, r); }, Rgba{0.07f, 0.07f, 0.08f, 1});
        details.fill([=](Vec2 p) { return hud::sdCircle(p, c, r * 0.62f); },
                     Rgba{shape.rimColor.r, shape.rimColor.g, shape.rimColor.b, 1});
        details.fill([=](Vec2 p) { return hud::sdCircle(p, c, r * 0.18f); }, Rgba{0.2f, 0.21f, 0.23f, 1});
    }
    // Lamps at both ends, a little under the shoulder.
    const BodyStation& back = st.front();
    const BodyStation& front = st.back();
    Vec2 tail = at(back.z + 0.04f, back.belt - 0.08f), head = at(front.z - 0.06f, front.belt - 0.06f);
    details.fill([=](Vec2 p) { return hud::sdCapsule(p, tail, tail + Vec2(0.18f * K, 0), 0.05f * K); },
                 Rgba{0.95f, 0.12f, 0.1f, 1});
    details.fill([=](Vec2 p) { return hud::sdCapsule(p, head, head - Vec2(0.2f * K, 0), 0.05f * K); },
                 Rgba{1.0f, 0.96f, 0.82f, 1});
    view.paint = ui::Sprite::create(paint.toTexture(), PPU);
    view.details = ui::Sprite::create(details.toTexture(), PPU);
    return view;
}

} // namespace

const CarSideView& carSideView(int car) {
    static std::array<CarSideView, 11> views;
    size_t i = car >= 0 && car < 11 ? static_cast<size_t>(car) : 2;
    // A null paint sprite marks a car not drawn yet; unknown indices share slot 2.
    if (!views[i].paint) views[i] = draw(carShape(static_cast<int>(i)));
    return views[i];
}

} // namespace nc::content
