#pragma once

#include "content/maps/CityLayout.h"
#include "content/maps/MapDefinition.h"
#include "content/maps/Minimap.h"
#include "race/Layers.h"

#include <memory>
#include <string>
#include <vector>

namespace nc {

class GameObject;
class Light;
class Map;
class Path;
class PathChangingController;
class RenderSettings;
class Scene;

namespace maps {

// What one city build made and what it cost.
struct CityStats {
    float lapLength = 0;
    int waypointCount = 0;
    int checkpointCount = 0;
    int pickupCount = 0;
    int barrierCount = 0;
    int buildingCount = 0;
    int solidBoxes = 0;       // colliders of buildings and landmarks near the roads
    size_t triangleCount = 0; // everything drawn
    size_t roadTriangles = 0; // the surface handed to the navigation mesh
    // Triangles made by each part of the generator, in build order.
    std::vector<std::pair<std::string, size_t>> trianglesByPart;
    double buildMilliseconds = 0; // the whole build, navigation mesh included
    double navMeshMilliseconds = 0;
    bool navMeshBuilt = false;
    std::string navMeshMessage;
};

// The race scene's world, as the race scene builder needs it.
struct CityScene {
    bool ok = false;
    std::string error;
    int mapId = 0;
    GameObject* root = nullptr;      // "City"; every object of the city is below it
    Map* map = nullptr;              // on the object "Map"
    Path* mainPath = nullptr;        // map->pathList[0]
    Path* cameraPath = nullptr;      // the countdown flight over the grid
    GameObject* leftTrail = nullptr; // skid trails, inactive at start
    GameObject* rightTrail = nullptr;
    Light* sun = nullptr;
    RenderSettings* renderSettings = nullptr;
    std::vector<GameObject*> pickups;
    std::vector<PathChangingController*> pathSwitches;
    std::shared_ptr<MinimapImage> minimap;
    std::shared_ptr<const CityLayout> layout;
    // The buildings and landmarks near enough to a road for the chase camera
    // to meet them: each a box collider on SOLID_LAYER under "Solids".
    std::vector<SolidBox> solids;
    CityStats stats;
};

// Builds city `mapId` (0 Tokyo, 1 Hanoi, 2 New York, 3 Nevada, 4 China,
// 5 Paris) into the scene: roads, barriers, scenery, markers, colliders and
// the navigation mesh. An unknown id builds Tokyo, with a warning.
CityScene buildCity(Scene& scene, int mapId);

// Names of the marker objects, for finding them in a built scene.
inline constexpr const char* CITY_ROOT_NAME = "City";
inline constexpr const char* MAP_OBJECT_NAME = "Map";
inline constexpr const char* LEFT_TRAIL_NAME = "LeftTrail";
inline constexpr const char* RIGHT_TRAIL_NAME = "RightTrail";

// Physics layers of the world's objects.
inline constexpr int ROAD_LAYER = Layers::ROAD;
inline constexpr int GROUND_LAYER = Layers::GROUND;
inline constexpr int BARRIER_LAYER = Layers::BARRIER;
inline constexpr int PICKUP_LAYER = Layers::ITEM;
inline constexpr int CHECKPOINT_LAYER = Layers::CHECKPOINT;
// Buildings and landmarks: seen by rays only (the chase camera keeps out of
// them); nothing collides with this layer, so cars, pickups and the
// navigation mesh never meet it.
inline constexpr int SOLID_LAYER = 13;
// Only solids within this distance of a road's edge get a collider: the chase
// camera stays within its length behind a car, and the cars on the road.
inline constexpr float SOLID_REACH = 10.0f;
// Nor those whose foot is this far above the road: upper tiers, decks.
inline constexpr float SOLID_HEADROOM = 6.0f;

} // namespace maps
} // namespace nc
