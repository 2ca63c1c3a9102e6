#pragma once

// Shared by the city generator's parts: where merged geometry goes, the
// random source of the scenery and the ground kept free of buildings.

#include "content/maps/CityLayout.h"
#include "content/maps/Facades.h"
#include "content/maps/MeshBuilder.h"
#include "engine/core/RandomGenerator.h"

#include <map>
#include <memory>
#include <vector>

namespace nc::maps::detail {

// Materials of the merged static geometry. The façade materials carry the
// city's atlas; FacadeGlow is unlit, for windows lit after dark.
enum class Mat { Road, Lit, Glow, Water, Facade, FacadeGlow, Count };

// Static geometry merged into one mesh per material and per ground tile, so
// that the renderer draws few meshes and can still cull what is out of view.
class GeometrySink {
public:
    // Tiles cover the rectangle from lo to hi; everything outside it (far
    // ground, the skyline) shares one mesh per material.
    GeometrySink(const Vec2& lo, const Vec2& hi, float tileSize = 400) : lo_(lo), hi_(hi), tile_(tileSize) {}

    // The builder for geometry of material m around the point p.
    MeshBuilder at(Mat m, const Vec3& p) { return builder(m, p, false); }
    MeshBuilder at(Mat m, const Vec2& p) { return at(m, Vec3(p.x, 0, p.y)); }
    // The same for small detail (window bands, trees, signs), kept in meshes
    // of its own that are not drawn beyond DETAIL_DISTANCE.
    MeshBuilder detail(Mat m, const Vec3& p) { return builder(m, p, true); }
    MeshBuilder detail(Mat m, const Vec2& p) { return detail(m, Vec3(p.x, 0, p.y)); }

    // Far enough that fog has begun to hide what drops out.
    static constexpr float DETAIL_DISTANCE = 260;

    struct Entry {
        Mat material;
        bool detail;
        int tileX, tileZ;
        std::shared_ptr<Mesh> mesh;
    };
    std::vector<Entry> entries() const;
    size_t triangleCount() const;

    static constexpr int FAR_TILE = -100000;

private:
    MeshBuilder builder(Mat m, const Vec3& p, bool detail);

    Vec2 lo_, hi_;
    float tile_;
    std::map<std::tuple<int, bool, int, int>, std::shared_ptr<Mesh>> meshes_;
};

// A capsule of ground kept free of generated buildings.
struct Reserve {
    Vec2 a{0.0f}, b{0.0f};
    float radius = 0;
};

// Coarse occupancy of the ground by buildings, 4 m cells.
class Occupancy {
public:
    Occupancy(const Vec2& min, const Vec2& max, float cell = 4);
    // A rectangle (centre, half sizes, yaw in degrees) free of other buildings?
    bool isFree(const Vec2& centre, const Vec2& half, float yawDegrees) const;
    void mark(const Vec2& centre, const Vec2& half, float yawDegrees);

private:
    template <class F> bool visit(const Vec2& centre, const Vec2& half, float yawDegrees, F&& fn) const;
    Vec2 min_;
    float cell_;
    int nx_, nz_;
    std::vector<uint8_t> cells_;
};

struct BarrierBox {
    Vec3 center{0.0f};
    Vec3 half{0.5f};
    Quat rotation{1, 0, 0, 0};
};

// Everything the generator's parts share while one city is built.
struct BuildContext {
    BuildContext(const MapDefinition& d, const CityLayout& l);

    const MapDefinition& def;
    const CityLayout& L;
    FacadeAtlas atlas;
    Vec3 towardSun{0, 1, 0};
    GeometrySink sink;
    RandomGenerator rng;
    std::vector<Reserve> reserves;
    Occupancy occupancy;
    int buildings = 0;

    // Road surfaces: all roads for collisions, the main road for navigation.
    std::vector<Vec3> roadVertices;
    std::vector<uint32_t> roadIndices;
    std::vector<Vec3> navVertices;
    std::vector<uint32_t> navIndices;
    std::vector<BarrierBox> barriers;
    std::vector<SolidBox> solids;

    float rand(float lo, float hi) { return rng.range(lo, hi); }
    int randi(int lo, int hiExclusive) { return rng.range(lo, hiExclusive); }
    bool chance(float p) { return rand(0, 1) < p; }
    const Color& pick(const std::vector<Color>& colors) {
        return colors[randi(0, static_cast<int>(colors.size()))];
    }

    bool reserved(const Vec2& p, float margin = 0) const;
    // In the water, or within `margin` of it.
    bool inWater(const Vec2& p, float margin = 0) const;
    // In the park round a body of water (its `park` margin), lakes only if asked.
    bool inPark(const Vec2& p, bool lakesOnly = false) const;
    // Can a building of this footprint stand here: off the roads by at least
    // `roadGap`, out of the water and the reserves, clear of other buildings?
    bool canBuild(const Vec2& centre, const Vec2& half, float yawDegrees, float roadGap) const;
    // Claims the footprint and counts the building.
    void claim(const Vec2& centre, const Vec2& half, float yawDegrees);
    // Records a solid box: centre, half sizes and turn.
    void solid(const Vec3& centre, const Vec3& half, const Quat& rotation) {
        solids.push_back({centre, half, rotation});
    }
    // The same for a block of w x d on `base`, turned by `yaw`, from y0 to y1.
    void solid(const Vec3& base, float yawDegrees, float w, float d, float y0, float y1);
};

// The parts of the generator.
void buildRoads(BuildContext& ctx);
void buildGround(BuildContext& ctx);
void buildStreets(BuildContext& ctx);
void reserveLandmarks(BuildContext& ctx);
void buildLandmarks(BuildContext& ctx);
void buildScenery(BuildContext& ctx);
void buildSkyline(BuildContext& ctx);

// A block of w x d (centred on `base`, its front +z turned by `yaw`) from
// y0 to y1, dressed in the city's façades: `upper` on every wall, a row of
// shop fronts on the front's ground floor when `shops` is set, a flat roof.
void facadeBox(BuildContext& ctx, const Vec3& base, float yaw, float w, float d, float y0, float y1,
               const Color& wall, const Color& roof, FacadeKind upper, bool shops);

// The city's buildings stay within this distance of the world rectangle's
// centre; the skyline silhouettes stand beyond it.
float cityRadius(const CityLayout& L);

// Corners of a rotated rectangle (yaw in degrees, about +y).
std::vector<Vec2> footprintCorners(const Vec2& centre, const Vec2& half, float yawDegrees);
// Yaw (degrees) of a horizontal direction, 0 along +z, 90 along +x.
float yawOf(const Vec3& dir);

} // namespace nc::maps::detail
