#pragma once

// The façade atlas of a city: window grids, shop fronts and curtain walls
// painted by code into one small texture when the race scene loads, so a
// building's walls are a few textured quads instead of many window faces.

#include "content/maps/MapDefinition.h"
#include "content/maps/MeshBuilder.h"

#include <array>
#include <memory>

namespace nc {
class Texture;
}

namespace nc::maps {

// What a band of the atlas shows. Every city has every kind, in its own style.
enum class FacadeKind {
    Plain,   // one flat texel colour: roofs and walls without windows
    Wall,    // the city's common upper floors
    WallAlt, // a second pattern for variety along a street
    Tower,   // curtain wall of tall buildings
    Shop,    // street-level shop fronts, one storey
    Count,
};

// One band of the atlas. It repeats along u (the texture wraps), so a wall
// of any width is one quad; along v it holds `floors` storeys and taller
// walls are stacked from several quads.
struct FacadeCell {
    float v0 = 0, v1 = 0;     // top and bottom of the band (v grows downward)
    int floors = 1;           // storeys in the band
    int bays = 1;             // window bays across the texture's width
    float floorHeight = 3.4f; // metres of a storey
    float bayWidth = 3.0f;    // metres of a bay
    bool glow = false;        // windows lit: drawn with the unlit façade material
    int top = 0, height = 0;  // the band's rows in texels
};

struct FacadeAtlas {
    std::shared_ptr<Texture> texture;
    std::array<FacadeCell, static_cast<int>(FacadeKind::Count)> cells;

    const FacadeCell& cell(FacadeKind k) const { return cells[static_cast<int>(k)]; }
    // Where faces without their own uvs sample: the middle of the plain band.
    Vec2 plainUV() const;
};

// Atlas width in texels; a band's bays share it.
inline constexpr int FACADE_ATLAS_WIDTH = 128;

FacadeAtlas makeFacadeAtlas(CityStyle style);

// A wall from `a` to `b` (its bottom corners, left to right seen from
// outside) `height` metres tall, textured with `cell`: whole bays across,
// whole storeys up. `u0` and `floorOffset` shift the pattern so neighbours
// differ. Lit cells are drawn unlit, so they take a baked light in the
// vertex colour from `towardLight` and `ambient`.
struct WallSpec {
    const FacadeCell* cell = nullptr;
    Color tint{1, 1, 1, 1};
    float u0 = 0;
    int floorOffset = 0;
    Vec3 towardLight{0, 1, 0};
    float ambient = 0.6f;
};
void facadeWall(MeshBuilder& b, const FacadeAtlas& atlas, const Vec3& a, const Vec3& bRight, float height,
                const WallSpec& spec);

} // namespace nc::maps
