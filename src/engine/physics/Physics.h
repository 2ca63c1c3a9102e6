#pragma once

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace nc {

class Engine;

// Creates the physics world in the engine (service + system). Safe to call
// twice; returns the world.
PhysicsWorld& installPhysics(Engine& engine);

// Static access to the physics of the running engine, in the style scene
// code expects. The world is installed on first use if the app did not.
class Physics {
public:
    static constexpr uint32_t ALL_LAYERS = PhysicsWorld::ALL_LAYERS;

    static PhysicsWorld& world();
    // The installed world, or null.
    static PhysicsWorld* find();

    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask = ALL_LAYERS, QueryTriggers triggers = QueryTriggers::Ignore);
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                        uint32_t layerMask = ALL_LAYERS);
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);
};

} // namespace nc
