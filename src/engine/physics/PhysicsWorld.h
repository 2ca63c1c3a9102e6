#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>

namespace nc {

class Collider;
class Engine;
class RigidBody;
class WheelCollider;
struct RaycastHit;
namespace physics {
struct WorldImpl;
}

enum class QueryTriggers { Ignore, Collide };

// The simulation: owns the Bullet world, steps it once per fixed step, moves
// the bodies' objects and then delivers trigger and collision events to the
// components of the objects involved. Installed into an engine as a service
// and a system (installPhysics); components reach it through Physics::world().
//
// Each fixed step: colliders and bodies added or changed since the last step
// are taken in; objects code has moved since the last step are put where code
// put them (dynamic bodies are teleported, kinematic ones and moved static
// colliders sweep there); the world advances in `subSteps` parts with wheels
// and fast-body sweeps in each; dynamic bodies write their poses back; then
// events go out.
class PhysicsWorld : public EngineSystem {
public:
    static constexpr int SYSTEM_ORDER = -100;
    static constexpr uint32_t ALL_LAYERS = 0xffffffffu;

    explicit PhysicsWorld(Engine* engine = nullptr);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physicsStep(float dt) override;
    void sceneUnloaded(Scene& scene) override;

    int subSteps() const { return subSteps_; }
    // Parts each fixed step is cut into (1..8).
    void setSubSteps(int count);

    // Layers 0..31; all pairs collide until told otherwise.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;

    // Nearest hit along the ray within maxDistance on the layers of the mask.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = ALL_LAYERS, QueryTriggers triggers = QueryTriggers::Ignore);

    int bodyCount() const;
    int colliderCount() const;

    // Registration, called by the components.
    void addCollider(Collider* collider);
    void removeCollider(Collider* collider);
    void colliderChanged(Collider* collider);
    void addBody(RigidBody* body);
    void removeBody(RigidBody* body);
    void bodyChanged(RigidBody* body);
    void addWheel(WheelCollider* wheel);
    void removeWheel(WheelCollider* wheel);

private:
    Engine* engine_;
    std::unique_ptr<physics::WorldImpl> impl_;
    int subSteps_ = 2;
};

} // namespace nc
