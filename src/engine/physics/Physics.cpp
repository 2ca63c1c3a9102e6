/*
 * Gives static access to the engine's physics world, creating it and adding it to the engine's
 * systems on first use, and forwards ray casts and layer settings to it.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/RaycastHit.h"

namespace nc {

PhysicsWorld& installPhysics(Engine& engine) {
    // Returns an existing world, so repeated calls do not add a second system.
    if (PhysicsWorld* w = engine.service<PhysicsWorld>()) return *w;
    PhysicsWorld* w = engine.setService(std::make_unique<PhysicsWorld>(&engine));
    engine.addSystem(w, PhysicsWorld::SYSTEM_ORDER);
    return *w;
}

PhysicsWorld& Physics::world() {
    if (PhysicsWorld* w = find()) return *w;
    return installPhysics(Engine::instance());
}

// Never creates a world, unlike world(); null means there is no engine or no physics installed
// yet.
PhysicsWorld* Physics::find() {
    return Engine::exists() ? Engine::instance().service<PhysicsWorld>() : nullptr;
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask, QueryTriggers triggers) {
    return world().raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask) {
    // For callers who only need to know whether something was hit; the details are dropped.
    RaycastHit hit;
    return world().raycast(origin, direction, maxDistance, hit, layerMask);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    world().ignoreLayerCollision(a, b, ignore);
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
    return world().getIgnoreLayerCollision(a, b);
}

} // namespace nc
