/*
 * Holds the navigation mesh, answers path queries on it and moves agents and obstacles through a
 * Detour crowd. A build swaps in mesh, query and crowd together; the crowd and the query point
 * into the mesh, so they are released before it. Each frame places agents that are still outside
 * the crowd, measures how obstacles moved, runs the crowd in short steps and writes the outcome to
 * the agents' transforms. A crowd index of -1 marks an agent or obstacle outside the crowd;
 * dropping the crowd resets them all, and they are added back from their objects' positions.
 */
#include "engine/nav/Navigation.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshObstacle.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace nc {

// Polygon references leave snap() as plain unsigned values, so a Detour build with 64-bit
// references would lose their upper half.
static_assert(sizeof(dtPolyRef) == sizeof(unsigned), "32-bit polygon references expected");

namespace {

// Only a starting size: addCrowdAgent doubles the crowd when it runs full.
constexpr int INITIAL_CROWD_CAPACITY = 32;
// Sizes the crowd's proximity grid; larger agents still work.
constexpr float CROWD_MAX_AGENT_RADIUS = 5.0f;
// Size of the query's search node pool; a search that uses it up ends with a partial path.
constexpr int QUERY_NODES = 16384;
// Caps both the polygons of a path and its corners in findPath; a longer route is cut off there
// and reported as partial.
constexpr int MAX_PATH_POLYS = 4096;
// A transform further than this (m) from where the agent put it was moved from outside.
constexpr float EXTERNAL_MOVE_TOLERANCE = 0.01f;
// How far (m) a destination may lie from the mesh.
constexpr float DESTINATION_SEARCH = 10.0f;
// An obstacle that moved faster than this (m/s) was put somewhere, not driven.
constexpr float MAX_OBSTACLE_SPEED = 250.0f;
// Below this speed (m/s) the facing is left alone.
constexpr float TURN_MIN_SPEED = 0.05f;
// Slots in the crowd's own filter table. createCrowd fills them and the agent parameters refer to
// them by number, so both sides must use the same constants.
constexpr unsigned char FILTER_ALL = 0;
constexpr unsigned char FILTER_WALK = 1;
constexpr unsigned char AVOIDANCE_TYPE = 0;

// Detour takes points as three floats in a row, so this relies on Vec3 storing x, y and z next to
// each other without padding.
const float* fp(const Vec3& v) {
    return &v.x;
}
float* fp(Vec3& v) {
    return &v.x;
}
Vec3 vec(const float* f) {
    return Vec3(f[0], f[1], f[2]);
}
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string describe(const Vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof(buf), "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return buf;
}

// Length of the agent's corners from its position; negative when the corners
// stop short of the path's end (then it is a lower bound of the distance).
float cornerDistance(const dtCrowdAgent& ag) {
    // Without corners the straight line to the corridor's target is the best estimate.
    if (ag.ncorners == 0) return glm::length(vec(ag.corridor.getTarget()) - vec(ag.npos));
    float d = 0;
    Vec3 prev = vec(ag.npos);
    for (int i = 0; i < ag.ncorners; ++i) {
        Vec3 c = vec(&ag.cornerVerts[i * 3]);
        d += glm::length(c - prev);
        prev = c;
    }
    // Example: corners 10 m and then 15 m further on give 25 when the last one is the path's end,
    // and -25 when the path goes on beyond it.
    return (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) ? d : -d;
}

} // namespace

// Detour allocates these objects with its own allocator, so they must go back through its matching
// free functions and not through delete.
void Navigation::QueryDeleter::operator()(dtNavMeshQuery* q) const {
    dtFreeNavMeshQuery(q);
}
void Navigation::CrowdDeleter::operator()(dtCrowd* c) const {
    dtFreeCrowd(c);
}
void Navigation::MeshDeleter::operator()(dtNavMesh* m) const {
    dtFreeNavMesh(m);
}
// The filters are created with plain new in the constructor, so plain delete is the right match
// here.
void Navigation::FilterDeleter::operator()(dtQueryFilter* f) const {
    delete f;
}

// Two filters for snap() and findPath: one accepts every polygon flag, the other only walkable
// surface, for agents that do not cross off-mesh links by themselves.
Navigation::Navigation() : filterAll_(new dtQueryFilter), filterWalk_(new dtQueryFilter) {
    filterAll_->setIncludeFlags(nav::POLY_FLAGS_ALL);
    filterWalk_->setIncludeFlags(nav::POLY_FLAG_WALK);
}

// Agents and obstacles can outlive the system, so their back pointers are cleared. The engine may
// already be gone at this point, which is why it is asked for first.
Navigation::~Navigation() {
    dropCrowd();
    for (NavMeshAgent* a : agents_)
        a->nav_ = nullptr;
    for (NavMeshObstacle* o : obstacles_)
        o->nav_ = nullptr;
    if (Engine::exists()) Engine::instance().removeSystem(this);
}

// Creates the system on first use, unlike find(), which returns null when none is installed.
Navigation* Navigation::system() {
    if (!Engine::exists()) return nullptr;
    return &installNavigation(Engine::instance());
}

Navigation* Navigation::find() {
    return Engine::exists() ? Engine::instance().service<Navigation>() : nullptr;
}

// Calling this again returns the installed system, so it is registered for updates only once.
Navigation& installNavigation(Engine& engine) {
    if (Navigation* existing = engine.service<Navigation>()) return *existing;
    Navigation* nav = engine.setService(std::make_unique<Navigation>());
    engine.addSystem(nav);
    return *nav;
}

// ---------------------------------------------------------------- the mesh

NavMeshBuildResult Navigation::build(std::span<const Vec3> vertices, std::span<const uint32_t> indices,
                                     const NavMeshSettings& settings) {
    NavMeshGeometry geometry;
    geometry.vertices.assign(vertices.begin(), vertices.end());
    geometry.indices.assign(indices.begin(), indices.end());
    return build(geometry, settings);
}

namespace {

// Exact comparison of every setting. A field added to NavMeshSettings must be added here too, or a
// mesh built with another value of it would be reused.
bool sameSettings(const NavMeshSettings& a, const NavMeshSettings& b) {
    return a.cellSize == b.cellSize && a.cellHeight == b.cellHeight && a.agentRadius == b.agentRadius &&
           a.agentHeight == b.agentHeight && a.agentMaxClimb == b.agentMaxClimb &&
           a.agentMaxSlope == b.agentMaxSlope && a.tileSize == b.tileSize &&
           a.minRegionArea == b.minRegionArea && a.mergeRegionArea == b.mergeRegionArea &&
           a.edgeMaxLength == b.edgeMaxLength && a.edgeMaxError == b.edgeMaxError &&
           a.detailSampleDistance == b.detailSampleDistance &&
           a.detailSampleMaxError == b.detailSampleMaxError && a.doubleSided == b.doubleSided;
}

// Order matters: the same triangles listed in another order count as different geometry and lead
// to a new build. The link counts are compared first, so the loop can index both lists.
bool sameGeometry(const NavMeshGeometry& a, const NavMeshGeometry& b) {
    if (a.vertices != b.vertices || a.indices != b.indices || a.links.size() != b.links.size()) return false;
    for (size_t i = 0; i < a.links.size(); ++i) {
        const OffMeshLink &x = a.links[i], &y = b.links[i];
        if (x.start != y.start || x.end != y.end || x.radius != y.radius ||
            x.bidirectional != y.bidirectional)
            return false;
    }
    return true;
}

} // namespace

// Looks for a kept mesh with equal settings and geometry and loads copies of its tiles into a
// fresh dtNavMesh. Any failure returns null with the result untouched, and build() then falls back
// to a full build. The caller owns the returned mesh.
dtNavMesh* Navigation::rebuildKept(const NavMeshGeometry& geometry, const NavMeshSettings& settings,
                                   NavMeshBuildResult& result) {
    auto it = std::find_if(kept_.begin(), kept_.end(), [&](const KeptMesh& k) {
        return sameSettings(k.settings, settings) && sameGeometry(k.geometry, geometry);
    });
    if (it == kept_.end()) return nullptr;
    auto t0 = std::chrono::steady_clock::now();
    nav::NavMeshPtr mesh(dtAllocNavMesh());
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    dtVcopy(params.orig, it->origin);
    params.tileWidth = it->tileWidth;
    params.tileHeight = it->tileHeight;
    params.maxTiles = it->maxTiles;
    params.maxPolys = it->maxPolys;
    if (!mesh || dtStatusFailed(mesh->init(&params))) return nullptr;
    for (const auto& tile : it->tiles) {
        // The mesh takes over this block through DT_TILE_FREE_DATA and releases it with dtFree, so
        // it must come from dtAlloc. The kept tile is copied because it has to serve later loads
        // as well.
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
        if (!data) return nullptr;
        std::memcpy(data, tile.data(), tile.size());
        if (dtStatusFailed(
                mesh->addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            // Ownership passes to the mesh only when addTile succeeds; after a failure the block
            // is still ours to free.
            dtFree(data);
            return nullptr;
        }
    }
    // Must be read before the rotation below, after which the iterator refers to a different
    // entry.
    result = it->result;
    result.reused = true;
    result.buildMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::rotate(it, it + 1, kept_.end()); // most recently used last
    return mesh.release();
}

// Stores a copy of the input and of each tile's raw data, so the entry does not depend on the live
// mesh. The mesh parameters are stored too, because rebuildKept must initialise the new mesh with
// the same origin, tile size and limits before the tiles fit in.
void Navigation::keep(const NavMeshGeometry& geometry, const NavMeshSettings& settings, const dtNavMesh& mesh,
                      const NavMeshBuildResult& result) {
    KeptMesh k;
    k.geometry = geometry;
    k.settings = settings;
    const dtNavMeshParams* params = mesh.getParams();
    dtVcopy(k.origin, params->orig);
    k.tileWidth = params->tileWidth;
    k.tileHeight = params->tileHeight;
    k.maxTiles = params->maxTiles;
    k.maxPolys = params->maxPolys;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // The mesh has a fixed table of tile slots, and the unused ones have no header or data.
        if (!tile || !tile->header || !tile->data || tile->dataSize <= 0) continue;
        k.tiles.emplace_back(tile->data, tile->data + tile->dataSize);
    }
    k.result = result;
    // The front entry is the least recently used one, since new entries go to the back and
    // rebuildKept moves a reused one there.
    if (kept_.size() >= KEPT_MESHES) kept_.erase(kept_.begin());
    kept_.push_back(std::move(k));
}

// Everything that can fail for the mesh and its query happens before the current state is touched.
// After such a failure the previous mesh, query and crowd stay in use and only lastBuild_ tells of
// the attempt.
NavMeshBuildResult Navigation::build(const NavMeshGeometry& geometry, const NavMeshSettings& settings) {
    NavMeshBuildResult result;
    // A scene that loads again brings the same road: its mesh is put back
    // together from the tiles built the first time.
    nav::NavMeshPtr built(rebuildKept(geometry, settings, result));
    if (!built) {
        built = nav::buildNavMesh(geometry, settings, result);
        if (built) keep(geometry, settings, *built, result);
    }
    if (!built) {
        Log::error("Navigation mesh build failed: " + result.message);
        lastBuild_ = result;
        return result;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(built.get(), QUERY_NODES))) {
        result.success = false;
        result.message = "the path query could not be set up";
        Log::error("Navigation mesh build failed: " + result.message);
        lastBuild_ = result;
        return result;
    }
    if (!result.message.empty()) Log::warning("Navigation mesh build: " + result.message);

    // The old crowd and query point into the old mesh, so they are released before mesh_ is
    // replaced.
    dropCrowd();
    query_ = std::move(query);
    mesh_.reset(built.release());
    settings_ = settings;
    lastBuild_ = result;
    // Agents and obstacles share the crowd's slots. Example: 50 agents and 20 obstacles need 70,
    // so the capacity grows from 32 over 64 to 128.
    int needed = static_cast<int>(agents_.size() + obstacles_.size());
    int capacity = INITIAL_CROWD_CAPACITY;
    while (capacity < needed)
        capacity *= 2;
    if (!createCrowd(capacity)) Log::error("Navigation: the crowd could not be set up");
    // The new crowd starts empty. Enabled agents return to it here, with their destinations
    // requested again; obstacles follow in the next frameUpdate through syncObstacle.
    for (NavMeshAgent* a : agents_)
        if (a->isActiveAndEnabled()) placeAgent(*a, a->transform().position(), true);
    return result;
}

// Releases the crowd and the query before the mesh they point into. The kept meshes stay, so
// loading the same scene again can reuse its tiles. Agents and obstacles stay registered and wait
// outside the crowd for the next mesh.
void Navigation::clear() {
    dropCrowd();
    query_.reset();
    mesh_.reset();
    lastBuild_ = {};
}

void Navigation::sceneUnloaded(Scene& /*scene*/) {
    clear();
}

// Finds the nearest point of the mesh within a box around the given point. Returns false without a
// mesh, for a NaN or infinite coordinate, or when no polygon is in the box; out is then left
// unchanged and ref is 0.
bool Navigation::snap(const Vec3& point, const Vec3& halfExtents, bool allFlags, unsigned& ref,
                      Vec3& out) const {
    ref = 0;
    if (!query_ || !finite(point)) return false;
    dtPolyRef found = 0;
    Vec3 nearest(0.0f);
    // Finding nothing is not an error for Detour: the call succeeds with a reference of 0, so both
    // have to be tested.
    if (dtStatusFailed(query_->findNearestPoly(fp(point), fp(halfExtents),
                                               allFlags ? filterAll_.get() : filterWalk_.get(), &found,
                                               fp(nearest))) ||
        !found)
        return false;
    ref = found;
    out = nearest;
    return true;
}

std::optional<Vec3> Navigation::nearestPoint(const Vec3& point, float maxDistance) const {
    // Written as a negation so that NaN is rejected along with zero and negative distances.
    if (!(maxDistance > 0)) return std::nullopt;
    unsigned ref;
    Vec3 out;
    if (!snap(point, Vec3(maxDistance), true, ref, out)) return std::nullopt;
    // snap() searches a box, whose corners lie beyond maxDistance. With a limit of 10 m, a point 8
    // m away in both x and z is inside the box but about 11.3 m off, and is refused here.
    if (glm::length(out - point) > maxDistance) return std::nullopt;
    return out;
}

// Snaps both ends to the mesh, searches a chain of polygons between them and pulls it tight into
// corners. Each early return yields an Invalid path without corners. Although const, it writes the
// shared buffers polyPath_ and straightPath_, so calls must not overlap on several threads.
NavPath Navigation::findPath(const Vec3& from, const Vec3& to, float maxDistance) const {
    NavPath path;
    if (!query_ || !(maxDistance > 0)) return path;
    unsigned startRef, endRef;
    Vec3 start, end;
    if (!snap(from, Vec3(maxDistance), true, startRef, start) || glm::length(start - from) > maxDistance)
        return path;
    if (!snap(to, Vec3(maxDistance), true, endRef, end) || glm::length(end - to) > maxDistance) return path;

    polyPath_.resize(MAX_PATH_POLYS);
    int count = 0;
    dtStatus status = query_->findPath(startRef, endRef, fp(start), fp(end), filterAll_.get(),
                                       polyPath_.data(), &count, MAX_PATH_POLYS);
    if (dtStatusFailed(status) || count == 0) return path;
    // Detour returns the polygons toward the closest place it reached, so a chain that does not
    // finish on the end polygon did not reach the destination.
    const bool partial = polyPath_[count - 1] != endRef;
    if (partial) {
        Vec3 closest;
        if (dtStatusFailed(query_->closestPointOnPoly(polyPath_[count - 1], fp(end), fp(closest), nullptr)))
            return path;
        // The corners must end inside the last polygon of the chain, so the end moves to the point
        // of that polygon closest to the destination.
        end = closest;
    }
    straightPath_.resize(MAX_PATH_POLYS * 3);
    int corners = 0;
    if (dtStatusFailed(query_->findStraightPath(fp(start), fp(end), polyPath_.data(), count,
                                                straightPath_.data(), nullptr, nullptr, &corners,
                                                MAX_PATH_POLYS)))
        return path;
    path.corners.reserve(corners);
    for (int i = 0; i < corners; ++i)
        path.corners.push_back(vec(&straightPath_[i * 3]));
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

bool Navigation::isReachable(const Vec3& from, const Vec3& to, float maxDistance) const {
    return findPath(from, to, maxDistance).status == NavPathStatus::Complete;
}

// ---------------------------------------------------------------- the crowd

bool Navigation::createCrowd(int capacity) {
    if (!mesh_) return false;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, CROWD_MAX_AGENT_RADIUS, mesh_.get())) return false;
    crowd->getEditableFilter(FILTER_ALL)->setIncludeFlags(nav::POLY_FLAGS_ALL);
    crowd->getEditableFilter(FILTER_WALK)->setIncludeFlags(nav::POLY_FLAG_WALK);

    // Adaptive sampling around the desired velocity, looking 2.5 s ahead;
    // enough for cars at 150 m/s to swerve round a car standing in the road.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(AVOIDANCE_TYPE);
    avoid.velBias = 0.4f;
    avoid.weightDesVel = 2.0f;
    avoid.weightCurVel = 0.75f;
    avoid.weightSide = 0.75f;
    avoid.weightToi = 2.5f;
    avoid.horizTime = 2.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(AVOIDANCE_TYPE, &avoid);

    crowd_ = std::move(crowd);
    crowdCapacity_ = capacity;
    return true;
}

// Resets the indices along with the crowd, since a number kept from the old crowd would name some
// other slot in the next one.
void Navigation::dropCrowd() {
    for (NavMeshAgent* a : agents_)
        a->crowdIndex_ = -1;
    for (NavMeshObstacle* o : obstacles_)
        o->crowdIndex_ = -1;
    crowd_.reset();
    crowdCapacity_ = 0;
}

// Returns the new crowd index, or -1 without a crowd or when a larger one cannot be made. Growing
// replaces the crowd, so indices and dtCrowdAgent pointers obtained before this call may no longer
// hold afterwards.
int Navigation::addCrowdAgent(const Vec3& position, const dtCrowdAgentParams& params) {
    if (!crowd_) return -1;
    int idx = crowd_->addAgent(fp(position), &params);
    if (idx >= 0) return idx;
    // Full: move everyone into a crowd twice as large.
    std::vector<std::pair<NavMeshAgent*, Vec3>> placed;
    // Only agents that were in the crowd are carried over. Obstacles lose their index in dropCrowd
    // and come back at their next syncObstacle.
    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ >= 0) placed.emplace_back(a, a->transform().position());
    const int capacity = std::max(INITIAL_CROWD_CAPACITY, crowdCapacity_) * 2;
    dropCrowd();
    if (!createCrowd(capacity)) return -1;
    for (auto& [a, p] : placed)
        placeAgent(*a, p, true);
    return crowd_->addAgent(fp(position), &params);
}

Vec3 Navigation::agentPlacementExtents(const NavMeshAgent& agent) const {
    // The mesh ends agentRadius short of the road's edge, so an agent standing at the edge needs
    // that much extra reach. With a mesh margin of 2 m and an agent radius of 1 m the search goes
    // 4 m sideways.
    float h = settings_.agentRadius + agent.radius_ + 1.0f;
    return Vec3(h, std::max(agent.height_, 2.0f) + 1.0f, h);
}

// Translates the agent's settings into crowd parameters. The top speed is worked out anew on each
// call from the distance left, which is how agents slow down and stop; frameUpdate therefore calls
// this before every crowd step. An agent without a crowd index has no velocity or path to read, so
// those limits are skipped for it.
void Navigation::fillParams(const NavMeshAgent& agent, dtCrowdAgentParams& p, float step) const {
    p = dtCrowdAgentParams{};
    p.radius = agent.radius_;
    p.height = agent.height_;
    p.maxAcceleration = agent.acceleration_;
    float maxSpeed = agent.stopped_ ? 0.0f : agent.speed_;
    // An agent without automatic braking starts to brake once frameUpdate has marked it as
    // arrived.
    const bool braking = agent.autoBraking_ || agent.arrived_;
    if (maxSpeed > 0 && agent.crowdIndex_ >= 0 && crowd_ && (braking || agent.stoppingDistance_ > 0)) {
        const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
        if (ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            float d = cornerDistance(*ag);
            float v = glm::length(Vec3(ag->vel[0], 0, ag->vel[2]));
            // Distance needed to stop, v² / 2a: at 20 m/s with 5 m/s² it is 400 / 10 = 40 m.
            float brakeDistance = agent.acceleration_ > 0 ? v * v / (2 * agent.acceleration_) : INFINITY;
            // A negative distance is only a lower bound. The whole corridor is measured just when
            // that bound falls within braking range; farther out the limit would not matter, and
            // the extra query is saved.
            if (d < 0 && -d < brakeDistance + agent.stoppingDistance_) d = corridorDistance(agent);
            if (d >= 0) {
                float left = d - agent.stoppingDistance_;
                if (left <= 0)
                    maxSpeed = 0;
                else if (braking)
                    maxSpeed = std::min(maxSpeed, std::sqrt(2 * agent.acceleration_ * left));
            }
        }
    }
    if (agent.gripAcceleration_ > agent.acceleration_) {
        // Tyres turn and brake the car harder than its engine speeds it up:
        // the crowd may change the velocity by the grip, but the speed it
        // steers for grows by no more than the acceleration allows in a step.
        p.maxAcceleration = agent.gripAcceleration_;
        if (step > 0 && agent.crowdIndex_ >= 0 && crowd_) {
            const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
            float v = glm::length(Vec3(ag->vel[0], 0, ag->vel[2]));
            // Example: at 10 m/s with 5 m/s² and a step of 0.02 s, the speed aimed for is at most
            // 10.1 m/s.
            maxSpeed = std::min(maxSpeed, v + agent.acceleration_ * step);
        }
    }
    p.maxSpeed = maxSpeed;
    // Fast cars look further ahead, both for others and for shortcuts.
    p.collisionQueryRange = std::max(agent.radius_ * 12.0f, agent.speed_ * 0.8f);
    p.pathOptimizationRange = std::max(agent.radius_ * 30.0f, agent.speed_ * 2.0f);
    p.separationWeight = 0;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (agent.obstacleAvoidance_) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = AVOIDANCE_TYPE;
    p.queryFilterType = agent.autoTraverseOffMeshLink_ ? FILTER_ALL : FILTER_WALK;
    p.userData = const_cast<NavMeshAgent*>(&agent);
}

// Puts the agent into the crowd at the mesh point nearest to its foot and returns whether it is in
// the crowd afterwards. An agent already placed is left where it is.
bool Navigation::placeAgent(NavMeshAgent& agent, const Vec3& position, bool log) {
    if (!crowd_ || agent.crowdIndex_ >= 0) return agent.crowdIndex_ >= 0;
    unsigned ref;
    Vec3 onMesh;
    // The object sits baseOffset_ above the mesh, so the offset is taken off before the search;
    // frameUpdate adds it again when it writes the position.
    Vec3 base = position - Vec3(0, agent.baseOffset_, 0);
    if (!snap(base, agentPlacementExtents(agent), agent.autoTraverseOffMeshLink_, ref, onMesh)) {
        if (log && !agent.placeWarned_)
            Log::warning("NavMeshAgent on \"" + agent.name() + "\": no navigation mesh near " +
                         describe(base));
        agent.placeWarned_ = true;
        return false;
    }
    dtCrowdAgentParams params;
    fillParams(agent, params);
    int idx = addCrowdAgent(onMesh, params);
    if (idx < 0) {
        Log::error("NavMeshAgent on \"" + agent.name() + "\": the crowd is full");
        return false;
    }
    // The index must be set before requestTarget, which does nothing for an agent outside the
    // crowd.
    agent.crowdIndex_ = idx;
    agent.placeWarned_ = false;
    // Remembers the object's own position and not the snapped one, or the next frame would take
    // the difference for a move from outside and place the agent again.
    agent.lastWritten_ = agent.transform().position();
    if (agent.hasDestination_) requestTarget(agent, true);
    return true;
}

void Navigation::unplaceAgent(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
}

// Hands the stored destination to the crowd, which plans the path during its following updates.
// When no mesh is near the destination, the old target is dropped too, so the agent does not go on
// toward it.
bool Navigation::requestTarget(NavMeshAgent& agent, bool log) {
    if (!crowd_ || agent.crowdIndex_ < 0) return true; // planned once placed
    unsigned ref;
    Vec3 target;
    if (!snap(agent.destination_, Vec3(DESTINATION_SEARCH), agent.autoTraverseOffMeshLink_, ref, target)) {
        if (log)
            Log::warning("NavMeshAgent on \"" + agent.name() + "\": destination " +
                         describe(agent.destination_) + " is not near the navigation mesh");
        agent.destinationFailed_ = true;
        crowd_->resetMoveTarget(agent.crowdIndex_);
        return false;
    }
    agent.destinationFailed_ = false;
    // A new target starts a new trip, so an agent without automatic braking runs at full speed
    // again.
    agent.arrived_ = false;
    return crowd_->requestMoveTarget(agent.crowdIndex_, ref, fp(target));
}

// Measures the full way along the agent's polygon corridor to its target, where cornerDistance
// sees only the next few corners. Returns -1 when there is no crowd, active agent or usable path.
// It uses the same straightPath_ buffer as findPath.
float Navigation::corridorDistance(const NavMeshAgent& agent) const {
    if (!crowd_ || !query_ || agent.crowdIndex_ < 0) return -1;
    const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
    if (!ag || !ag->active) return -1;
    const int count = ag->corridor.getPathCount();
    if (count <= 0) return -1;
    // Room for the start, the end and a turn at each border between polygons: 5 polygons have 4
    // borders, so 6 corners fit into the 7 allowed.
    const int maxCorners = count + 2;
    straightPath_.resize(static_cast<size_t>(maxCorners) * 3);
    int corners = 0;
    if (dtStatusFailed(query_->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                                count, straightPath_.data(), nullptr, nullptr, &corners,
                                                maxCorners)))
        return -1;
    float d = 0;
    Vec3 prev = vec(ag->npos);
    for (int i = 0; i < corners; ++i) {
        Vec3 c = vec(&straightPath_[i * 3]);
        d += glm::length(c - prev);
        prev = c;
    }
    return d;
}

// ---------------------------------------------------------------- obstacles

bool Navigation::placeObstacle(NavMeshObstacle& obstacle, const Vec3& position) {
    if (!crowd_) return false;
    if (obstacle.crowdIndex_ >= 0) return true;
    dtCrowdAgentParams p{};
    p.radius = obstacle.radius_;
    p.height = obstacle.height_;
    // It never steers or accelerates: its velocity is set from its object.
    p.maxAcceleration = 0;
    p.maxSpeed = 0;
    p.collisionQueryRange = obstacle.radius_ * 2.0f;
    p.pathOptimizationRange = obstacle.radius_;
    p.updateFlags = 0;
    p.queryFilterType = FILTER_ALL;
    int idx = addCrowdAgent(position, p);
    if (idx < 0) return false;
    obstacle.crowdIndex_ = idx;
    return true;
}

void Navigation::unplaceObstacle(NavMeshObstacle& obstacle) {
    if (crowd_ && obstacle.crowdIndex_ >= 0) crowd_->removeAgent(obstacle.crowdIndex_);
    obstacle.crowdIndex_ = -1;
}

// Puts the obstacle at its position for the coming step and gives it the velocity of its object.
// One that is too far from the mesh leaves the crowd and returns once it is near again.
void Navigation::syncObstacle(NavMeshObstacle& obstacle, const Vec3& position) {
    unsigned ref;
    Vec3 onMesh;
    float h = settings_.agentRadius + obstacle.radius_ + 1.0f;
    if (!snap(position, Vec3(h, obstacle.height_ + 1.0f, h), true, ref, onMesh)) {
        unplaceObstacle(obstacle);
        return;
    }
    if (!placeObstacle(obstacle, onMesh)) return;
    // Fetched only after placeObstacle, which may have replaced the whole crowd.
    dtCrowdAgent* ag = crowd_->getEditableAgent(obstacle.crowdIndex_);
    dtCrowdAgentParams p = ag->params;
    p.radius = obstacle.radius_;
    p.height = obstacle.height_;
    p.collisionQueryRange = obstacle.radius_ * 2.0f;
    crowd_->updateAgentParameters(obstacle.crowdIndex_, &p);
    // State and corridor are set afresh on the polygon just found, so nothing the crowd did to the
    // obstacle in the previous step carries over.
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    ag->corridor.reset(ref, fp(onMesh));
    // Where the object really is (it may stand on the mesh's margin), at the mesh's height.
    ag->npos[0] = position.x;
    ag->npos[1] = onMesh.y;
    ag->npos[2] = position.z;
    // All three velocities are equal, so the crowd finds no change to apply, and agents avoid the
    // obstacle by its real motion. Height is left out because avoidance works in the ground plane.
    const float v[3] = {obstacle.velocity_.x, 0, obstacle.velocity_.z};
    dtVcopy(ag->vel, v);
    dtVcopy(ag->dvel, v);
    dtVcopy(ag->nvel, v);
}

// ---------------------------------------------------------------- registration

void Navigation::addAgent(NavMeshAgent* agent) {
    if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
    agent->nav_ = this;
    agent->crowdIndex_ = -1;
    placeAgent(*agent, agent->transform().position(), false);
}

// Gives up the crowd slot while the index is still known, then forgets the agent.
void Navigation::removeAgent(NavMeshAgent* agent) {
    unplaceAgent(*agent);
    std::erase(agents_, agent);
    agent->nav_ = nullptr;
}

void Navigation::addObstacle(NavMeshObstacle* obstacle) {
    if (std::find(obstacles_.begin(), obstacles_.end(), obstacle) == obstacles_.end())
        obstacles_.push_back(obstacle);
    obstacle->nav_ = this;
    obstacle->crowdIndex_ = -1;
    // Makes the next frame take the current position as the starting point, so the first measured
    // velocity is zero and not a jump from some old position.
    obstacle->tracked_ = false;
    obstacle->velocity_ = Vec3(0.0f);
}

void Navigation::removeObstacle(NavMeshObstacle* obstacle) {
    unplaceObstacle(*obstacle);
    std::erase(obstacles_, obstacle);
    obstacle->nav_ = nullptr;
}

// ---------------------------------------------------------------- the frame

void Navigation::frameUpdate(float dt) {
    if (!crowd_) return;
    // Agents enabled before the mesh, or standing off it so far.
    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ < 0) placeAgent(*a, a->transform().position(), true);
    if (!(dt > 0)) return; // time stands still: so do the agents

    // An object moved from outside (a respawn) takes its agent along.
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        Vec3 p = a->transform().position();
        if (glm::length(p - a->lastWritten_) > EXTERNAL_MOVE_TOLERANCE) {
            // Taking the agent out and placing it again gives it a new corridor from the new spot,
            // and placeAgent requests its destination again.
            unplaceAgent(*a);
            placeAgent(*a, p, true);
        }
    }

    // Obstacles: where they were at the start of the frame and where they are now.
    for (NavMeshObstacle* o : obstacles_) {
        Vec3 now = o->transform().position();
        if (!o->tracked_) {
            o->lastPosition_ = now;
            o->tracked_ = true;
        }
        o->velocity_ = (now - o->lastPosition_) / dt;
        o->frameStart_ = o->lastPosition_;
        // Example: in a frame of 0.02 s the limit is 5 m; a jump of 6 m means 300 m/s and counts
        // as a teleport.
        if (glm::length(o->velocity_) > MAX_OBSTACLE_SPEED) {
            // Teleported (a respawn), not driven: it stands where it is now.
            o->velocity_ = Vec3(0.0f);
            o->frameStart_ = now;
        }
        o->lastPosition_ = now;
    }

    // Splits the frame into steps of about MAX_STEP at most. The small subtraction absorbs
    // rounding: a ratio of 2.00005 gives 2 steps and not 3, while 2.5 gives 3.
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / MAX_STEP - 1e-4f)));
    const float h = dt / steps;
    for (int s = 1; s <= steps; ++s) {
        // Obstacles move evenly over the frame: one that went from 0 to 3 m in three steps is set
        // to 1, 2 and 3 m.
        const float t = static_cast<float>(s) / steps;
        for (NavMeshObstacle* o : obstacles_)
            syncObstacle(*o, o->frameStart_ + (o->lastPosition_ - o->frameStart_) * t);
        dtCrowdAgentParams params;
        for (NavMeshAgent* a : agents_) {
            if (a->crowdIndex_ < 0) continue;
            fillParams(*a, params, h);
            crowd_->updateAgentParameters(a->crowdIndex_, &params);
        }
        // Recorded after the obstacles are synced, since placing one may rebuild the crowd and put
        // the agents at new positions.
        for (NavMeshAgent* a : agents_)
            if (a->crowdIndex_ >= 0) a->stepStart_ = vec(crowd_->getAgent(a->crowdIndex_)->npos);
        crowd_->update(h, nullptr);
        // The mesh's edge is a barrier: what it stopped of the velocity is lost,
        // and the agent slides along it instead of pressing into it.
        for (NavMeshAgent* a : agents_) {
            if (a->crowdIndex_ < 0) continue;
            dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
            // An agent crossing an off-mesh link is moved by the crowd along the link, so its
            // displacement says nothing about its walking velocity.
            if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
            Vec3 moved = (vec(ag->npos) - a->stepStart_) / h;
            moved.y = 0;
            Vec3 v(ag->vel[0], 0, ag->vel[2]);
            float speed = glm::length(v), actual = glm::length(moved);
            // Example: an agent with 20 m/s that covered 0.25 m in a 0.025 s step really went 10
            // m/s, and that becomes its velocity for the next step. The factor keeps rounding from
            // counting as a loss.
            if (actual < speed * 0.999f) {
                ag->vel[0] = moved.x;
                ag->vel[2] = moved.z;
            }
            // Without automatic braking the agent runs through its destination;
            // from then on it brakes, so that it comes back and settles there.
            if (!a->autoBraking_ && !a->arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
                float d = cornerDistance(*ag);
                // The reach grows with speed so that a fast agent cannot jump over its destination
                // between two steps: at 40 m/s and 0.025 s it is 1.5 m. A negative distance means
                // the path's end is not among the corners yet.
                if (d >= 0 && d <= std::max({a->radius_, a->stoppingDistance_, actual * h * 1.5f}))
                    a->arrived_ = true;
            }
        }
    }

    // Move the objects and turn them toward where they go.
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
            // Lost the mesh under it; placed again when it stands near one.
            unplaceAgent(*a);
            continue;
        }
        Transform& tr = a->transform();
        tr.setPosition(vec(ag->npos) + Vec3(0, a->baseOffset_, 0));
        Vec3 flat(ag->vel[0], 0, ag->vel[2]);
        if (glm::length(flat) > TURN_MIN_SPEED) {
            Quat rot = tr.rotation();
            Vec3 f = rot * Vec3(0, 0, 1);
            // Heading around the up axis in degrees, with +z as 0 and +x as 90, measured the same
            // way for the facing below.
            float target = std::atan2(flat.x, flat.z) * math::RAD2DEG;
            float turn;
            if (f.x * f.x + f.z * f.z < 1e-6f) {
                turn = 0; // facing straight up or down: no heading to turn
            } else {
                float current = std::atan2(f.x, f.z) * math::RAD2DEG;
                // This runs once per frame, so the limit uses the whole dt and not the step: 120
                // degrees per second over 0.02 s allows 2.4 degrees.
                float maxTurn = std::max(0.0f, a->angularSpeed_) * dt;
                turn = std::clamp(math::deltaAngle(current, target), -maxTurn, maxTurn);
            }
            // The turn is applied on the left, around the world's up axis, so the object keeps its
            // tilt; normalising stops rounding errors from building up over many frames.
            if (turn != 0) tr.setRotation(glm::normalize(math::angleAxis(turn, Vec3(0, 1, 0)) * rot));
        }
        // Read back from the transform, so that a small difference between the value set and the
        // value returned is not taken for a move from outside.
        a->lastWritten_ = tr.position();
    }
}

} // namespace nc
