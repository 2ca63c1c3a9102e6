#pragma once

#include "content/maps/Centreline.h"
#include "content/maps/MapDefinition.h"
#include "content/maps/RoadIndex.h"

#include <memory>
#include <string>
#include <vector>

namespace nc::maps {

// A placed marker: position and the direction it faces (horizontal, unit).
struct MarkerSpot {
    Vec3 pos{0.0f};
    Vec3 forward{0, 0, 1};
};

struct PickupSpot {
    std::string name; // "BlueNitro", "RedNitro" or "Dollar"
    Vec3 pos{0.0f};   // the item's centre, a metre above the road
};

struct CheckpointSpot {
    float s = 0;
    MarkerSpot at;
};

// The bulk of a building or of a landmark as a box (centre, half sizes,
// turn): what the chase camera has to keep out of.
struct SolidBox {
    Vec3 center{0.0f};
    Vec3 half{0.5f};
    Quat rotation{1, 0, 0, 0};
};

// A path-switch trigger across a sub road.
struct PathSwitchSpot {
    MarkerSpot at;
    float width = 14;
    int subPathID = 1;
    int inWaypointID = 0;
    int outWaypointID = 0;
    bool entry = true;
};

struct SubRoad {
    Centreline line;
    float halfWidth = 7;
    float forkS = 0, joinS = 0; // on the main line
    std::vector<Vec3> waypoints;
};

// Everything about a circuit that is geometry and numbers, before any scene
// object exists: centre lines, waypoints and marker placements.
struct CityLayout {
    const MapDefinition* def = nullptr;
    bool ok = false;
    std::string error;

    Centreline main;
    float halfWidth = 9;
    std::vector<SubRoad> subs;
    RoadIndex roads; // road 0 is the main road, then the sub roads

    std::vector<Vec3> waypoints; // main path, waypoint 0 on the start line
    std::vector<float> waypointS;
    float waypointRadius = 18;
    std::vector<MarkerSpot> spawns; // 0 at the back, 5 at the front
    std::vector<Vec3> destinations;
    std::vector<CheckpointSpot> checkpoints;
    std::vector<PickupSpot> pickups;
    std::vector<PathSwitchSpot> switches;
    std::vector<Vec3> cameraPath;
    MarkerSpot startLine;
    Vec3 worldEnd{0.0f};

    CityLayout() = default;
    CityLayout(const CityLayout&) = delete;
    CityLayout& operator=(const CityLayout&) = delete;

    // Is the point (x, z) on the main road or a sub road (within `margin` of an edge)?
    bool onRoad(const Vec3& p, float margin = 0) const { return roads.onAnyRoad(Vec2(p.x, p.z), margin); }
    // Height of the nearest road surface at (x, z).
    float roadHeight(const Vec2& p) const { return roads.nearest(p, 80).height; }
};

// Distance between the grid slots; the first slot is this far behind the line.
constexpr float GRID_FRONT_GAP = 8.0f;
constexpr float GRID_ROW_GAP = 6.0f;
constexpr int GRID_SLOTS = 6;
// Height of the path markers above the road surface (about a car's centre).
constexpr float MARKER_HEIGHT = 0.5f;
constexpr float WAYPOINT_SPACING = 30.0f;

// Lays out a circuit from its definition. On a fault in the definition the
// layout has ok false and says why in error.
std::unique_ptr<CityLayout> buildLayout(const MapDefinition& def);

} // namespace nc::maps
