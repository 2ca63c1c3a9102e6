#pragma once

#include <memory>
#include <string>

namespace nc {

class GameObject;
class Material;
class Resources;

namespace content {

// Registers the eleven car prefabs under "Prefabs/Cars/<name>" (the paths
// the car roster asks for, e.g. "Prefabs/Cars/Aston_Martin_DB9").
void registerCarPrefabs(Resources& resources);

// The resource path of a car by CAR_NAME value 0..10; the saloon's for any
// other value. The roster's own paths (BaseCarManager::getCarPrefab).
std::string carPrefabPath(int car);

// The body paint of a car model, one Material per car shared by every
// instance of that model in the process: the race controller's
// colorMaterial[car] should be this object, so repainting it repaints the
// car. Any value outside 0..10 gives the saloon's material.
std::shared_ptr<Material> carPaintMaterial(int car);

// Beyond this many metres from a camera, scaled by the quality level like
// every detail distance, a car is drawn by its simpler level: the bevels,
// the trim and the spokes are a pixel or two by then. Measured from the
// car's centre, seen from behind.
constexpr float CAR_DETAIL_DISTANCE = 26;

// Builds car `car` (0..10) in the active scene at the origin: the body,
// glass, lamps, trim, four wheel models with their rims, four wheel colliders
// (front steer, rear drive), rigid body, body collider, nitro flame, sparks,
// floating label, light blast, a contact shadow, the far meshes of the
// distance level and CarData with every reference set.
GameObject* createCar(int car);

} // namespace content
} // namespace nc
