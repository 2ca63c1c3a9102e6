#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nc::maps {

// A corner of a circuit's control polygon. The centre line runs straight
// between corners and rounds each corner with an arc of `radius`; `height`
// is the road height (metres above the ground) at the middle of that arc.
struct ControlPoint {
    float x = 0;
    float z = 0;
    float radius = 40;
    float height = 0;
};

// Which family of buildings, skyline and ground dressing a city gets.
enum class CityStyle { Tokyo, Hanoi, NewYork, Nevada, China, Paris };

// A body of water drawn on the ground and kept free of buildings: a closed
// outline (lake) or an open centre line with a width (river).
struct WaterBody {
    std::vector<Vec2> points; // (x, z)
    bool closed = true;
    float width = 0; // rivers only
    float park = 4;  // ground round the water kept free of buildings (m)

    // The mean of the outline's points: a lake's surface and shore are laid out from it.
    Vec2 centre() const {
        Vec2 c(0.0f);
        for (const Vec2& p : points)
            c += p;
        return points.empty() ? c : c / static_cast<float>(points.size());
    }
};

// Landmarks along the road take the stretch of the main centre line between
// the points nearest to `pos` and `pos2`.
enum class LandmarkKind {
    Expressway,       // elevated deck over the road from pos to pos2, `size` high
    LakePavilion,     // small tiered pavilion on an island at pos, island radius `size`
    SuspensionBridge, // from pos to pos2 across a river
    CasinoStrip,      // casino fronts along the road from pos to pos2
    SpiredTower,      // tall tower with a spire at pos, `size` tall
    TraditionalGate,  // gate over the road at pos
    LatticeTower,     // lattice tower at pos, `size` tall
    RoundaboutIsland, // island with a triumphal arch at pos, radius `size`
    Boulevard,        // rows of trees along the road from pos to pos2
    Mesas,            // flat-topped red rocks scattered round the circuit
};

struct Landmark {
    LandmarkKind kind;
    Vec2 pos{0.0f};
    Vec2 pos2{0.0f};
    float size = 0;
};

// An alternative route that leaves the main road and rejoins it. The fork and
// the join are the points of the main centre line nearest to `fork` and
// `join`; `points` are the corners in between, in driving order.
struct SubPathDefinition {
    Vec2 fork{0.0f};
    Vec2 join{0.0f};
    std::vector<ControlPoint> points;
    float roadWidth = 14;
};

struct Palette {
    Color ground;
    Color pavement;
    Color asphalt;
    Color marking;
    Color kerbA, kerbB;
    Color barrier, barrierTop;
    Color accent; // gantry banner, checkpoint glow
    Color glow;   // unlit details: windows, signs
    Color glow2;
    Color water;
    std::vector<Color> facades;
    std::vector<Color> roofs;
    Color foliage;
    Color trunk;
    Color silhouetteNear, silhouetteFar;
};

struct Atmosphere {
    Color skyTop, skyHorizon;
    Color fogColor;
    float fogStart = 300, fogEnd = 1500;
    Color ambient;
    Color sunColor;
    float sunIntensity = 1;
    float sunElevation = 40; // degrees above the horizon
    float sunAzimuth = 30;   // degrees, 0 = the sun shines toward +z
};

// Everything that makes one city: the circuit, its look and its landmarks.
// One generator turns any definition into a race scene.
struct MapDefinition {
    int id = 0;
    std::string name;
    CityStyle style = CityStyle::Tokyo;
    std::vector<ControlPoint> centre; // closed, in driving order
    float roadWidth = 18;
    // Start and finish line: this far past the end of the first corner's arc,
    // along the first edge (which must be straight for the grid behind it).
    float startOffset = 120;
    int checkpointCount = 6;
    int pickupGroups = 14;
    std::vector<SubPathDefinition> subPaths;
    std::vector<WaterBody> water;
    std::vector<Landmark> landmarks;
    Palette palette;
    Atmosphere atmosphere;
    uint32_t seed = 1;
};

// The six cities in scene order: 0 Tokyo, 1 Hanoi, 2 New York, 3 Nevada,
// 4 China, 5 Paris. An id outside 0..5 gives Tokyo.
const MapDefinition& mapDefinition(int mapId);
constexpr int MAP_DEFINITION_COUNT = 6;

} // namespace nc::maps
