#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMeshTypes.h"

namespace nc {

class Navigation;

// Moves its object over the navigation mesh toward a destination, avoiding
// other agents and obstacles. Every frame (in scaled time, so a time scale of
// 0 freezes it) it sets the object's position to the mesh surface plus
// baseOffset and turns the object's facing toward its velocity, at most
// angularSpeed degrees per second. Moving the object's transform from
// outside acts like warp.
class NavMeshAgent : public Component {
public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    // Top speed (m/s) and the largest change of velocity (m/s²).
    float speed() const { return speed_; }
    void setSpeed(float metresPerSecond);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float metresPerSecondSquared);
    // The sideways and braking acceleration (m/s²) of a vehicle's tyres; 0
    // (the default) for none. With it the agent turns and brakes with up to
    // this much even when its acceleration is lower, while it still gains
    // speed at its acceleration only.
    float gripAcceleration() const { return gripAcceleration_; }
    void setGripAcceleration(float metresPerSecondSquared);
    // How fast the object's facing follows its velocity (degrees per second).
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond);
    // Size for avoidance (m); the mesh's own clearance comes from its build settings.
    float radius() const { return radius_; }
    void setRadius(float metres);
    float height() const { return height_; }
    void setHeight(float metres);
    // The object's y is the mesh surface plus this (m).
    float baseOffset() const { return baseOffset_; }
    void setBaseOffset(float metres);
    // The agent comes to rest this far (m) from its destination.
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float metres);
    // Brake so as to stop at the destination; when off the agent arrives at
    // full speed (and overshoots and comes back if left there).
    bool autoBraking() const { return autoBraking_; }
    void setAutoBraking(bool on) { autoBraking_ = on; }
    // Cross off-mesh links by itself; when off its paths never use links.
    bool autoTraverseOffMeshLink() const { return autoTraverseOffMeshLink_; }
    void setAutoTraverseOffMeshLink(bool on) { autoTraverseOffMeshLink_ = on; }
    // Steer around other agents and obstacles (on by default).
    bool obstacleAvoidance() const { return obstacleAvoidance_; }
    void setObstacleAvoidance(bool on) { obstacleAvoidance_ = on; }

    // Plans a path to the point (taken to the nearest point of the mesh).
    // False, with a warning, when the point is far from the mesh. Before the
    // agent is on a mesh the destination is kept and planned once it is.
    bool setDestination(const Vec3& target);
    // The destination as given (not snapped to the mesh).
    Vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    // Forgets the destination; the agent slows to a stop.
    void resetPath();
    // A path to the destination is known (possibly partial).
    bool hasPath() const;
    // A destination is set and its path is still being planned.
    bool pathPending() const;
    NavPathStatus pathStatus() const;
    // Distance (m) along the path to its end; 0 without a destination,
    // infinity while the path is pending.
    float remainingDistance() const;

    // Current velocity (m/s, horizontal).
    Vec3 velocity() const;
    // Stopped agents keep their path and brake to rest.
    bool isStopped() const { return stopped_; }
    void setIsStopped(bool stopped) { stopped_ = stopped; }

    // Moves the agent (and its object) to the point of the mesh nearest to
    // position, at rest, keeping its destination. False (and no move) when
    // the point is far from the mesh.
    bool warp(const Vec3& position);
    // Placed on a navigation mesh (false before the mesh is built or when the
    // object stands far from it).
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    bool isOnOffMeshLink() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class Navigation;

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float gripAcceleration_ = 0.0f;
    float angularSpeed_ = 120.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float baseOffset_ = 0.0f;
    float stoppingDistance_ = 0.0f;
    bool autoBraking_ = true;
    bool autoTraverseOffMeshLink_ = true;
    bool obstacleAvoidance_ = true;
    bool stopped_ = false;

    bool hasDestination_ = false;
    bool destinationFailed_ = false;
    Vec3 destination_{0.0f};

    // Kept by Navigation.
    Navigation* nav_ = nullptr;
    int crowdIndex_ = -1;
    bool placeWarned_ = false;
    // Passed through the destination without automatic braking.
    bool arrived_ = false;
    Vec3 lastWritten_{0.0f};
    Vec3 stepStart_{0.0f};
};

} // namespace nc
