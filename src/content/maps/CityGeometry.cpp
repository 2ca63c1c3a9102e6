/*
 * Turns building footprints and blocks into merged meshes, solid boxes and occupied ground cells
 * for one city. A BuildContext carries the shared state: sink, random source, reserves and
 * occupancy grid. A footprint is first tested with canBuild and then recorded with claim, which is
 * what makes later tests see it. facadeBox writes the visible block into the sink and records its
 * solid, but leaves the ground cells alone. In the 2D helpers the y of a Vec2 is world z.
 */
#include "content/maps/CityGeometry.h"

#include <algorithm>
#include <cmath>

namespace nc::maps::detail {

namespace {

float segmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
    Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Clamping t keeps the nearest point on the segment; a zero-length segment takes t = 0, which
    // gives the distance to a.
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Even-odd test: each edge crossed by a ray from p toward +x flips the result. An empty polygon
// never enters the loop, so the wrapped start value of j is not used.
bool insidePolygon(const Vec2& p, const std::vector<Vec2>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 &a = poly[i], &b = poly[j];
        // Comparing the two ends with the same strict test counts a shared vertex once and skips
        // horizontal edges, so the division never sees b.y equal to a.y.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

} // namespace

// Corners run round the perimeter, and canBuild relies on that order to find edge midpoints. At
// yaw 90 local +z maps to world +x, in agreement with yawOf.
std::vector<Vec2> footprintCorners(const Vec2& c, const Vec2& half, float yaw) {
    float r = yaw * math::DEG2RAD, cs = std::cos(r), sn = std::sin(r);
    auto p = [&](float x, float z) { return Vec2(c.x + x * cs + z * sn, c.y - x * sn + z * cs); };
    return {p(-half.x, -half.y), p(half.x, -half.y), p(half.x, half.y), p(-half.x, half.y)};
}

// Half the diagonal of the world rectangle plus 230: a world of 600 by 800 gives 500 + 230 = 730.
float cityRadius(const CityLayout& L) {
    return glm::length(Vec2(L.worldEnd.x, L.worldEnd.z)) * 0.5f + 230.0f;
}

float yawOf(const Vec3& dir) {
    return std::atan2(dir.x, dir.z) * math::RAD2DEG;
}

// The point p alone picks the mesh, so geometry reaching over a tile border stays whole in the
// tile of p.
MeshBuilder GeometrySink::builder(Mat m, const Vec3& p, bool detail) {
    const bool far = p.x < lo_.x || p.z < lo_.y || p.x > hi_.x || p.z > hi_.y;
    // Tiles count from lo_: with lo_.x = -400 and 400 m tiles, x = 100 falls in tile 1. The detail
    // flag is part of the key, which keeps small detail in separate meshes.
    auto key = std::make_tuple(static_cast<int>(m), detail,
                               far ? FAR_TILE : static_cast<int>(std::floor((p.x - lo_.x) / tile_)),
                               far ? FAR_TILE : static_cast<int>(std::floor((p.z - lo_.y) / tile_)));
    auto& mesh = meshes_[key];
    if (!mesh) mesh = std::make_shared<Mesh>();
    return MeshBuilder(*mesh);
}

// Asking for a builder creates its mesh even if nothing is added, so empty ones are dropped here.
// The entries share the sink's meshes rather than copying them.
std::vector<GeometrySink::Entry> GeometrySink::entries() const {
    std::vector<Entry> out;
    for (const auto& [key, mesh] : meshes_)
        if (mesh->triangleCount() > 0)
            out.push_back({static_cast<Mat>(std::get<0>(key)), std::get<1>(key), std::get<2>(key),
                           std::get<3>(key), mesh});
    return out;
}

size_t GeometrySink::triangleCount() const {
    size_t n = 0;
    for (const auto& [key, mesh] : meshes_)
        n += mesh->triangleCount();
    return n;
}

Occupancy::Occupancy(const Vec2& min, const Vec2& max, float cell) : min_(min), cell_(cell) {
    // Rounding up covers a partial last cell, and the minimum of 1 keeps the grid from being
    // empty.
    nx_ = std::max(1, static_cast<int>(std::ceil((max.x - min.x) / cell)));
    nz_ = std::max(1, static_cast<int>(std::ceil((max.y - min.y) / cell)));
    cells_.assign(static_cast<size_t>(nx_) * nz_, 0);
}

// Calls fn with the index of each cell the turned rectangle touches, or -1 for a cell off the
// grid. It stops as soon as fn returns false.
template <class F> bool Occupancy::visit(const Vec2& c, const Vec2& half, float yaw, F&& fn) const {
    auto corners = footprintCorners(c, half, yaw);
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // floor, unlike a plain cast, sends positions just below min_ to cell -1 instead of cell 0.
    int x0 = static_cast<int>(std::floor((lo.x - min_.x) / cell_)),
        x1 = static_cast<int>(std::floor((hi.x - min_.x) / cell_));
    int z0 = static_cast<int>(std::floor((lo.y - min_.y) / cell_)),
        z1 = static_cast<int>(std::floor((hi.y - min_.y) / cell_));
    float r = yaw * math::DEG2RAD, cs = std::cos(r), sn = std::sin(r);
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            // Cell centre in the rectangle's own frame.
            Vec2 w(min_.x + (x + 0.5f) * cell_ - c.x, min_.y + (z + 0.5f) * cell_ - c.y);
            // This is the inverse of the turn in footprintCorners; the two must keep the same sign
            // convention.
            float lx = w.x * cs - w.y * sn, lz = w.x * sn + w.y * cs;
            // The half-cell slack lets a footprint thinner than a cell still take cells: with
            // half.x = 1 and 4 m cells, centres up to 3 m away count.
            if (std::fabs(lx) > half.x + cell_ * 0.5f || std::fabs(lz) > half.y + cell_ * 0.5f) continue;
            if (x < 0 || z < 0 || x >= nx_ || z >= nz_) {
                if (!fn(-1)) return false;
                continue;
            }
            if (!fn(z * nx_ + x)) return false;
        }
    return true;
}

bool Occupancy::isFree(const Vec2& c, const Vec2& half, float yaw) const {
    // Cells off the grid count as free.
    return visit(c, half, yaw, [&](int i) { return i < 0 || cells_[i] == 0; });
}

void Occupancy::mark(const Vec2& c, const Vec2& half, float yaw) {
    visit(c, half, yaw, [&](int i) {
        // Marks off the grid are dropped; returning true keeps the visit going through the whole
        // footprint.
        if (i >= 0) cells_[i] = 1;
        return true;
    });
}

namespace {

// How a wall colour tints a façade band. Lit bands keep their own colours
// (the lit windows must stay bright), so the wall only nudges their hue.
Color facadeTint(const FacadeCell& cell, const Color& wall, bool shopFront) {
    if (!cell.glow) return shopFront ? mix(wall, Color{1, 1, 1, 1}, 0.65f) : wall;
    // Dividing by the strongest channel removes the wall's darkness and keeps its hue: (0.4, 0.2,
    // 0.2) becomes (1, 0.5, 0.5). The 0.05 floor avoids dividing by zero on a black wall.
    float top = std::max({wall.r, wall.g, wall.b, 0.05f});
    Color hue{wall.r / top, wall.g / top, wall.b / top, 1};
    return mix(Color{1, 1, 1, 1}, hue, shopFront ? 0.15f : 0.3f);
}

} // namespace

void facadeBox(BuildContext& ctx, const Vec3& base, float yaw, float w, float d, float y0, float y1,
               const Color& wall, const Color& roof, FacadeKind upper, bool shops) {
    const FacadeCell& up = ctx.atlas.cell(upper);
    const FacadeCell& shop = ctx.atlas.cell(FacadeKind::Shop);
    const Quat rot = math::angleAxis(yaw, Vec3(0, 1, 0));
    auto at = [&](float x, float y, float z) { return base + rot * Vec3(x, y, z); };
    auto builder = [&](const FacadeCell& c) {
        // Keyed by base, so all walls of a block that share a material land in the same tile.
        return ctx.sink.at(c.glow ? Mat::FacadeGlow : Mat::Facade, base);
    };
    const float hw = w * 0.5f, hd = d * 0.5f;
    ctx.solid(base, yaw, w, d, y0, y1);
    ctx.sink.at(Mat::Lit, base)
        .quadFacing(at(-hw, y1, -hd), at(hw, y1, -hd), at(hw, y1, hd), at(-hw, y1, hd), Vec3(0, 1, 0), roof);
    // Each face from its left corner to its right one, seen from outside.
    const Vec2 faces[4][2] = {
        {{hw, hd}, {-hw, hd}}, {{-hw, -hd}, {hw, -hd}}, {{hw, -hd}, {hw, hd}}, {{-hw, hd}, {-hw, -hd}}};
    // Drawn once per block, so its four faces share the same shift of whole bays. These draws
    // advance the seeded generator, so adding or reordering them changes what follows.
    const float u0 = static_cast<float>(ctx.randi(0, up.bays)) / up.bays;
    const int offset = ctx.randi(0, 8);
    for (int f = 0; f < 4; ++f) {
        const Vec2 &l = faces[f][0], &r = faces[f][1];
        float y = y0;
        // Shops go only on the +z face of a block starting near its base, and only if more than
        // 2.5 m of wall remains above them.
        if (shops && f == 0 && y0 < 0.5f && y1 - y0 > shop.floorHeight + 2.5f) {
            MeshBuilder b = builder(shop);
            facadeWall(b, ctx.atlas, at(l.x, y, l.y), at(r.x, y, r.y), shop.floorHeight,
                       {&shop, facadeTint(shop, wall, true), u0, offset, ctx.towardSun, 0.6f});
            y += shop.floorHeight;
        }
        MeshBuilder b = builder(up);
        // Starts at y, which the shop band may have raised, so the two bands meet without
        // overlapping.
        facadeWall(b, ctx.atlas, at(l.x, y, l.y), at(r.x, y, r.y), y1 - y,
                   {&up, facadeTint(up, wall, false), u0, offset, ctx.towardSun, 0.6f});
    }
}

// def and L are kept as references and must outlive the context. Both grids extend past the world
// rectangle, which starts at the origin: the mesh tiles by 400 and the occupancy by 1200.
BuildContext::BuildContext(const MapDefinition& d, const CityLayout& l)
    : def(d), L(l), atlas(makeFacadeAtlas(d.style)),
      towardSun(
          -(math::fromEuler(Vec3(d.atmosphere.sunElevation, d.atmosphere.sunAzimuth, 0)) * Vec3(0, 0, 1))),
      sink(Vec2(-400, -400), Vec2(l.worldEnd.x + 400, l.worldEnd.z + 400)), rng(d.seed),
      occupancy(Vec2(-1200, -1200), Vec2(l.worldEnd.x + 1200, l.worldEnd.z + 1200)) {}

bool BuildContext::reserved(const Vec2& p, float margin) const {
    for (const Reserve& r : reserves)
        if (segmentDistance(p, r.a, r.b) < r.radius + margin) return true;
    return false;
}

bool BuildContext::inWater(const Vec2& p, float margin) const {
    for (const WaterBody& w : def.water) {
        if (w.points.size() < 2) continue;
        if (w.closed) {
            if (insidePolygon(p, w.points)) return true;
            // The modulo adds the closing edge from the last point back to the first.
            for (size_t i = 0; i < w.points.size(); ++i)
                if (segmentDistance(p, w.points[i], w.points[(i + 1) % w.points.size()]) < margin)
                    return true;
        } else {
            for (size_t i = 0; i + 1 < w.points.size(); ++i)
                if (segmentDistance(p, w.points[i], w.points[i + 1]) < w.width * 0.5f + margin) return true;
        }
    }
    return false;
}

bool BuildContext::inPark(const Vec2& p, bool lakesOnly) const {
    for (const WaterBody& w : def.water) {
        if (w.points.size() < 2 || (lakesOnly && !w.closed)) continue;
        if (w.closed) {
            // The outline grown outward from its centre by the park margin.
            const Vec2 c = w.centre();
            std::vector<Vec2> grown;
            // Points move radially, by w.park once they are at least 1 m from the centre: 50 m out
            // with a park of 10 scales by 1.2 to 60. The minimum of 1 guards a point lying on the
            // centre.
            for (const Vec2& q : w.points)
                grown.push_back(c + (q - c) * (1 + w.park / std::max(1.0f, glm::length(q - c))));
            if (insidePolygon(p, grown)) return true;
        } else {
            for (size_t i = 0; i + 1 < w.points.size(); ++i)
                if (segmentDistance(p, w.points[i], w.points[i + 1]) < w.width * 0.5f + w.park) return true;
        }
    }
    return false;
}

// Probes the corners, centre and edge midpoints against roads, parks and reserves, then checks the
// occupancy grid. Nothing is recorded, so a caller that builds must call claim before testing the
// next footprint.
bool BuildContext::canBuild(const Vec2& c, const Vec2& half, float yaw, float roadGap) const {
    auto corners = footprintCorners(c, half, yaw);
    std::vector<Vec2> probes = corners;
    probes.push_back(c);
    for (int i = 0; i < 4; ++i)
        probes.push_back((corners[i] + corners[(i + 1) % 4]) * 0.5f);
    // The search radius grows with the gap and the footprint: a gap of 5 and half sizes of 10 and
    // 20 give 65.
    float reach = roadGap + std::max(half.x, half.y) + 40;
    for (const Vec2& p : probes) {
        if (L.roads.nearest(p, reach).clearance < roadGap) return false;
        if (inPark(p) || reserved(p)) return false;
    }
    return occupancy.isFree(c, half, yaw);
}

void BuildContext::solid(const Vec3& base, float yaw, float w, float d, float y0, float y1) {
    const Quat rot = math::angleAxis(yaw, Vec3(0, 1, 0));
    // y0 and y1 are heights above base: 0 to 30 gives a centre 15 up and a half height of 15.
    // Turning about +y leaves that vertical offset unchanged.
    solid(base + Vec3(0, (y0 + y1) * 0.5f, 0), Vec3(w * 0.5f, (y1 - y0) * 0.5f, d * 0.5f), rot);
}

// Does not test the ground itself; claiming the same footprint twice leaves the cells as they are
// but counts two buildings.
void BuildContext::claim(const Vec2& c, const Vec2& half, float yaw) {
    occupancy.mark(c, half, yaw);
    ++buildings;
}

} // namespace nc::maps::detail
