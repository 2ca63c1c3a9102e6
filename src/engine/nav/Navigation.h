#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMeshTypes.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;
struct dtCrowdAgentParams;

namespace nc {

class Engine;
class NavMeshAgent;
class NavMeshObstacle;

// The navigation system: one navigation mesh per scene (built by the scene
// from its road surface), path queries on it, and the crowd that moves the
// NavMeshAgents around each other and the NavMeshObstacles once per frame.
// The mesh and the crowd are dropped when a scene unloads.
class Navigation : public EngineSystem {
public:
    Navigation();
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // The engine's navigation system, installed on first use; null only
    // when no engine exists.
    static Navigation* system();
    // The installed system, or null; never installs.
    static Navigation* find();

    // Replaces the mesh with one built from the geometry (world space, y up).
    // On failure the message says why, it is logged and the previous mesh
    // stays. Agents and obstacles are placed on the new mesh.
    NavMeshBuildResult build(const NavMeshGeometry& geometry, const NavMeshSettings& settings = {});
    NavMeshBuildResult build(std::span<const Vec3> vertices, std::span<const uint32_t> indices,
                             const NavMeshSettings& settings = {});
    // Drops the mesh; agents wait (keeping their destinations) for the next.
    void clear();
    bool hasNavMesh() const { return mesh_ != nullptr; }
    const NavMeshSettings& settings() const { return settings_; }
    const NavMeshBuildResult& lastBuild() const { return lastBuild_; }

    // The point of the mesh nearest to point, if one lies within maxDistance.
    std::optional<Vec3> nearestPoint(const Vec3& point, float maxDistance = 5.0f) const;
    // The shortest path over the mesh (the corridor's turning points). The
    // end points are taken to the mesh within maxDistance; Invalid when
    // either is farther, Partial when the destination cannot be reached.
    NavPath findPath(const Vec3& from, const Vec3& to, float maxDistance = 5.0f) const;
    // A complete path leads from one point to the other.
    bool isReachable(const Vec3& from, const Vec3& to, float maxDistance = 5.0f) const;

    int agentCount() const { return static_cast<int>(agents_.size()); }
    int obstacleCount() const { return static_cast<int>(obstacles_.size()); }

    // Engine moments.
    void frameUpdate(float dt) override;
    void sceneUnloaded(Scene& scene) override;

    // Crowd steps are at most this long; longer frames are split.
    static constexpr float MAX_STEP = 0.02f;
    // Meshes kept for scenes that load again (one per race map).
    static constexpr size_t KEPT_MESHES = 6;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;

    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const;
    };
    struct MeshDeleter {
        void operator()(dtNavMesh* m) const;
    };
    struct FilterDeleter {
        void operator()(dtQueryFilter* f) const;
    };

    void addAgent(NavMeshAgent* agent);
    void removeAgent(NavMeshAgent* agent);
    void addObstacle(NavMeshObstacle* obstacle);
    void removeObstacle(NavMeshObstacle* obstacle);

    bool createCrowd(int capacity);
    void dropCrowd();
    bool placeAgent(NavMeshAgent& agent, const Vec3& position, bool log);
    void unplaceAgent(NavMeshAgent& agent);
    bool placeObstacle(NavMeshObstacle& obstacle, const Vec3& position);
    void unplaceObstacle(NavMeshObstacle& obstacle);
    int addCrowdAgent(const Vec3& position, const dtCrowdAgentParams& params);
    bool requestTarget(NavMeshAgent& agent, bool log);
    void fillParams(const NavMeshAgent& agent, dtCrowdAgentParams& params, float step = 0) const;
    void syncObstacle(NavMeshObstacle& obstacle, const Vec3& position);
    bool snap(const Vec3& point, const Vec3& halfExtents, bool allFlags, unsigned& ref, Vec3& out) const;
    Vec3 agentPlacementExtents(const NavMeshAgent& agent) const;
    // Distance along the agent's corridor to its end (m), or -1 without one.
    float corridorDistance(const NavMeshAgent& agent) const;

    // A mesh built before: its input and its tiles as Detour stores them.
    struct KeptMesh {
        NavMeshGeometry geometry;
        NavMeshSettings settings;
        float origin[3] = {0, 0, 0};
        float tileWidth = 0, tileHeight = 0;
        int maxTiles = 0, maxPolys = 0;
        std::vector<std::vector<unsigned char>> tiles;
        NavMeshBuildResult result;
    };
    dtNavMesh* rebuildKept(const NavMeshGeometry& geometry, const NavMeshSettings& settings,
                           NavMeshBuildResult& result);
    void keep(const NavMeshGeometry& geometry, const NavMeshSettings& settings, const dtNavMesh& mesh,
              const NavMeshBuildResult& result);

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    std::unique_ptr<dtQueryFilter, FilterDeleter> filterAll_;
    std::unique_ptr<dtQueryFilter, FilterDeleter> filterWalk_;
    int crowdCapacity_ = 0;
    NavMeshSettings settings_;
    NavMeshBuildResult lastBuild_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    // Scratch space of the path queries.
    mutable std::vector<float> straightPath_;
    mutable std::vector<unsigned> polyPath_;
    std::vector<KeptMesh> kept_; // most recently used last
};

// Installs the navigation system into the engine (once; later calls return
// the same system).
Navigation& installNavigation(Engine& engine);

} // namespace nc
