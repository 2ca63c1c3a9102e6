/*
 * Turns a triangle soup and its off-mesh links into a tiled Detour navigation mesh. buildNavMesh
 * validates the input, marks triangles by slope, sizes the tile grid and bins triangles and links
 * into it; buildTile then takes each occupied tile through the Recast stages, from voxels to
 * regions, contours and polygons, and packs the result for Detour. All tiles share one rcConfig
 * and one origin, which is what makes their edges line up. A tile that fails is counted and
 * skipped, so a mesh can be returned with gaps and a message saying so.
 */
#include "engine/nav/NavMeshBuilder.h"

#include "engine/core/Log.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace nc::nav {

// Defined here because the header only forward-declares dtNavMesh. Freeing the mesh also frees the
// data of tiles added with DT_TILE_FREE_DATA.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}

namespace {

// Differs from RC_WALKABLE_AREA, so a Detour query filter can give links their own travel cost.
constexpr unsigned char AREA_LINK = 1;
// Detour packs tile, polygon and salt into a 32-bit reference; the salt needs 10.
constexpr int REF_BITS_FOR_TILES_AND_POLYS = 22;
// At least 256 polygons per tile, which leaves at most 14 of the 22 bits for tiles: 16384 of them.
constexpr int MIN_POLY_BITS = 8;

// Forwards Recast's warnings and errors to our log.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) {}
    int problems = 0;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        ++problems;
        // The text is taken by length; a negative length becomes an empty text instead of a huge
        // size_t.
        std::string text =
            "Navigation mesh build: " + std::string(msg, static_cast<size_t>(std::max(0, len)));
        if (category == RC_LOG_ERROR)
            Log::error(text);
        else
            Log::warning(text);
    }
};

// Recast allocates its objects through its own allocator, so these deleters hand them back to the
// matching free function. With them every early return in buildTile releases what was built so
// far.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Smallest number of bits whose power of two reaches v: 100 gives 7 (128), 64 gives 6, and 0 or 1
// gives 0. Values above 2^31 would shift past the width of unsigned; the caller caps its argument
// at 2^30.
int ceilLog2(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v)
        ++bits;
    return bits;
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Returns the first problem found, or an empty string. The range tests are written as !(inside) so
// that NaN, for which every comparison is false, is rejected as well. The indices are checked here
// because later code uses them without a bounds test.
std::string validate(const NavMeshGeometry& g, const NavMeshSettings& s) {
    if (!(s.cellSize >= 0.05f && s.cellSize <= 10.0f)) return "cell size must be 0.05..10 m";
    if (!(s.cellHeight >= 0.01f && s.cellHeight <= 5.0f)) return "cell height must be 0.01..5 m";
    if (!(s.agentRadius >= 0.0f && s.agentRadius <= 50.0f)) return "agent radius must be 0..50 m";
    if (!(s.agentHeight > 0.0f && s.agentHeight <= 100.0f))
        return "agent height must be above 0 and at most 100 m";
    if (!(s.agentMaxClimb >= 0.0f && s.agentMaxClimb <= 100.0f)) return "agent climb must be 0..100 m";
    if (!(s.agentMaxSlope > 0.0f && s.agentMaxSlope < 90.0f))
        return "agent slope must be between 0 and 90 degrees";
    if (s.tileSize < 16 || s.tileSize > 1024) return "tile size must be 16..1024 cells";
    if (!(s.minRegionArea >= 0 && s.mergeRegionArea >= 0 && s.edgeMaxLength >= 0 && s.edgeMaxError > 0 &&
          s.detailSampleDistance >= 0 && s.detailSampleMaxError >= 0))
        return "region, edge and detail settings must be positive";
    if (g.indices.empty()) return "no triangles";
    if (g.indices.size() % 3 != 0)
        return "index count " + std::to_string(g.indices.size()) + " is not a multiple of 3";
    for (uint32_t i : g.indices)
        if (i >= g.vertices.size())
            return "index " + std::to_string(i) + " is outside the " + std::to_string(g.vertices.size()) +
                   " vertices";
    for (const Vec3& v : g.vertices)
        if (!finite(v)) return "a vertex is not a finite number";
    for (const OffMeshLink& l : g.links)
        if (!finite(l.start) || !finite(l.end) || !(l.radius > 0 && std::isfinite(l.radius)))
            return "an off-mesh link has a bad end point or radius";
    return {};
}

// Working arrays for one tile, reused from tile to tile. The vertices are the whole geometry's,
// borrowed and shared; tris holds three indices into them for each entry of areas.
struct TileInput {
    const float* verts = nullptr;
    int vertCount = 0;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // Off-mesh links whose start lies in the tile.
    std::vector<float> linkVerts;
    // One entry per link in this and the following arrays, in the same order, against six floats
    // (start, then end) in linkVerts.
    std::vector<float> linkRadii;
    std::vector<unsigned char> linkDirs;
    std::vector<unsigned char> linkAreas;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned int> linkIds;
};

// data is allocated by Detour and stays null for an empty tile. Whoever calls buildTile must give
// it to the mesh or release it with dtFree.
struct TileOutput {
    unsigned char* data = nullptr;
    int dataSize = 0;
    int polyCount = 0;
};

// Voxelises one tile (with a border so that neighbours meet) and turns it
// into Detour tile data. Returns false on a Recast failure; an empty tile is
// success with no data.
bool buildTile(BuildContext& ctx, const rcConfig& baseCfg, int tx, int ty, const float* tileOrigin,
               float tileWorld, float minY, float maxY, const TileInput& in, const NavMeshSettings& s,
               TileOutput& out) {
    // Only the bounds differ between tiles. With 64 cells of 0.3 m a tile is 19.2 m wide, so tile
    // 2 starts 38.4 m from the origin; a border of 5 cells widens it to 36.9..59.1 m, exactly the
    // 74 cells of cfg.width. Detour's tile y runs along world z.
    rcConfig cfg = baseCfg;
    cfg.bmin[0] = tileOrigin[0] + tx * tileWorld;
    cfg.bmin[1] = minY;
    cfg.bmin[2] = tileOrigin[2] + ty * tileWorld;
    cfg.bmax[0] = cfg.bmin[0] + tileWorld;
    cfg.bmax[1] = maxY;
    cfg.bmax[2] = cfg.bmin[2] + tileWorld;
    cfg.bmin[0] -= cfg.borderSize * cfg.cs;
    cfg.bmin[2] -= cfg.borderSize * cfg.cs;
    cfg.bmax[0] += cfg.borderSize * cfg.cs;
    cfg.bmax[2] += cfg.borderSize * cfg.cs;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    if (!rcRasterizeTriangles(&ctx, in.verts, in.vertCount, in.tris.data(), in.areas.data(),
                              static_cast<int>(in.areas.size()), *solid, cfg.walkableClimb))
        return false;
    // This filter can turn spans walkable, while the next two only clear them. Run last, it could
    // bring back spans they had just ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return false;
    // The compact field replaces the solid one, so its memory is given back before the later
    // stages allocate theirs.
    solid.reset();
    // Nothing to stand on is a valid outcome: returning true with out.data still null tells the
    // caller to skip the tile without counting a failure. The same holds for no contours and no
    // polygons below.
    if (chf->spanCount == 0) return true;
    // Pulls the walkable area back from its edges by the agent's radius, so that paths planned for
    // a point keep the body clear. It has to come before the regions, which are grown from what
    // remains.
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    // rcBuildRegions grows its regions from this distance field and cannot run without it.
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return false;
    if (cset->nconts == 0) return true;

    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return false;
    if (pmesh->npolys == 0) return true;
    // Polygons store vertex indices in 16 bits and 0xffff marks an unused corner, so a tile must
    // stay below that many vertices.
    if (pmesh->nverts >= 0xffff) {
        ctx.log(RC_LOG_ERROR, "tile (%d, %d) has too many vertices (%d)", tx, ty, pmesh->nverts);
        return false;
    }
    // Recast leaves the flags for the caller to fill, and a Detour query filter passes over
    // polygons whose flags are 0, so without this step no path could cross the surface.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? POLY_FLAG_WALK : 0;

    dtNavMeshCreateParams params;
    // Fields not set below must read as zero; in particular the link pointers stay null when the
    // tile has no links.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.offMeshConCount = static_cast<int>(in.linkRadii.size());
    if (params.offMeshConCount > 0) {
        params.offMeshConVerts = in.linkVerts.data();
        params.offMeshConRad = in.linkRadii.data();
        params.offMeshConDir = in.linkDirs.data();
        params.offMeshConAreas = in.linkAreas.data();
        params.offMeshConFlags = in.linkFlags.data();
        params.offMeshConUserID = in.linkIds.data();
    }
    // Detour wants these three in metres, so they come from the settings and not from the cell
    // counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // The contours dropped the border, so these are the tile's own bounds.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // Heights: the polygon corners sit on the rounded-up voxel tops, the
    // detail samples one more cell above those; take both down to the surface.
    params.bmin[1] -= cfg.ch * 0.5f;
    params.bmax[1] -= cfg.ch * 0.5f;
    // params.detailVerts points at this same array, so the change must be made before packing.
    // With cells 0.2 m high the samples drop by 0.3 m, while the polygon corners, stored as
    // offsets from bmin, drop 0.1 m along with it.
    for (int i = 0; i < dmesh->nverts; ++i)
        dmesh->verts[i * 3 + 1] -= cfg.ch * 1.5f;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.dataSize)) {
        ctx.log(RC_LOG_ERROR, "tile (%d, %d) could not be packed", tx, ty);
        return false;
    }
    out.polyCount = pmesh->npolys;
    return true;
}

} // namespace

NavMeshPtr buildNavMesh(const NavMeshGeometry& geometry, const NavMeshSettings& s,
                        NavMeshBuildResult& result) {
    // Started before validation, so a rejected build reports its time too.
    auto t0 = std::chrono::steady_clock::now();
    // Every exit goes through here, which keeps the time and the success flag in step with the
    // returned pointer. The message is left alone, so a successful build may still carry one about
    // failed tiles.
    auto finish = [&](NavMeshPtr mesh) {
        result.buildMilliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        result.success = mesh != nullptr;
        return mesh;
    };
    result = NavMeshBuildResult{};
    if (std::string problem = validate(geometry, s); !problem.empty()) {
        result.message = problem;
        return finish(nullptr);
    }

    // Recast reads a flat float array, so this cast depends on Vec3 being three packed floats. The
    // pointer borrows from geometry, which must stay unchanged during the build.
    const float* verts = reinterpret_cast<const float*>(geometry.vertices.data());
    const int vertCount = static_cast<int>(geometry.vertices.size());
    const int triCount = geometry.triangleCount();

    // Bounds of the triangles, and which are walkable.
    Vec3 bmin(INFINITY), bmax(-INFINITY);
    // Triangles start out as not walkable, so those skipped in the loop need no further handling.
    std::vector<unsigned char> areas(triCount, RC_NULL_AREA);
    const float cosSlope = std::cos(s.agentMaxSlope * math::DEG2RAD);
    int walkable = 0;
    for (int t = 0; t < triCount; ++t) {
        const Vec3& a = geometry.vertices[geometry.indices[t * 3]];
        const Vec3& b = geometry.vertices[geometry.indices[t * 3 + 1]];
        const Vec3& c = geometry.vertices[geometry.indices[t * 3 + 2]];
        // Bounds grow by every triangle, including those found too steep or degenerate just below.
        bmin = glm::min(bmin, glm::min(a, glm::min(b, c)));
        bmax = glm::max(bmax, glm::max(a, glm::max(b, c)));
        // The normal points up when the corners run counter-clockwise seen from above. (0,0,0),
        // (0,0,1), (1,0,0) gives (0,1,0), while swapping the last two gives a downward normal that
        // counts only with doubleSided.
        Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        // The length is twice the triangle's area; one this thin has no usable normal, and
        // dividing by zero would give NaN.
        if (len < 1e-9f) continue;
        float up = n.y / len;
        if (s.doubleSided) up = std::fabs(up);
        // up is the cosine of the slope, so flatter means larger: with a limit of 45 degrees a
        // triangle needs at least about 0.707.
        if (up >= cosSlope) {
            areas[t] = RC_WALKABLE_AREA;
            ++walkable;
        }
    }
    if (walkable == 0) {
        result.message = "no walkable triangle (all too steep, facing down or degenerate)";
        return finish(nullptr);
    }
    // Room above the highest surface for the agent, and for link end points.
    for (const OffMeshLink& l : geometry.links) {
        // Without this a link end outside the triangles would lie beyond the grid or the height
        // range.
        bmin = glm::min(bmin, glm::min(l.start, l.end));
        bmax = glm::max(bmax, glm::max(l.start, l.end));
    }
    // Recast rounds the surface up to the next cell; with the lowest surface
    // half a cell below a boundary, lowering every height by half a cell
    // afterwards puts flat roads exactly where they are and others within ±ch/2.
    bmin.y -= s.cellHeight * 1.5f;
    bmax.y += s.agentHeight + s.cellHeight * 2;

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding favours clearance: height and radius go up, climb goes down. With cells 0.2 m high
    // and 0.3 m wide, a height of 1.9 m becomes 10 cells, a climb of 0.5 m becomes 2 and a radius
    // of 0.5 m becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Square metres to cells: 2 m² with 0.3 m cells is 22 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // Erosion also eats inwards from the edge of the voxel grid. The border absorbs that and 3
    // spare cells remain, so the tile's own area comes out as if its neighbours were there.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Sampling finer than the cells gains nothing, so a distance under 0.9 cell becomes 0, which
    // turns the extra height samples off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f * cfg.cs ? 0 : s.detailSampleDistance;
    cfg.detailSampleMaxError = s.detailSampleMaxError;

    const float tileWorld = cfg.tileSize * cfg.cs;
    const int tilesX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tileWorld)));
    const int tilesZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tileWorld)));
    const long tileTotal = static_cast<long>(tilesX) * tilesZ;
    // Tiles and polygons share the 22 bits: 100 tiles take 7, which leaves 15, or 32768 polygons
    // in each tile. The cap keeps the shift in ceilLog2 in range, and a grid that large is refused
    // just below anyway.
    const int tileBits = ceilLog2(static_cast<unsigned>(std::min<long>(tileTotal, 1L << 30)));
    const int polyBits = REF_BITS_FOR_TILES_AND_POLYS - tileBits;
    if (polyBits < MIN_POLY_BITS) {
        result.message = "the geometry spans " + std::to_string(tilesX) + " x " + std::to_string(tilesZ) +
                         " tiles, too many; use a larger cell or tile size";
        return finish(nullptr);
    }

    NavMeshPtr mesh(dtAllocNavMesh());
    dtNavMeshParams navParams;
    std::memset(&navParams, 0, sizeof(navParams));
    navParams.orig[0] = bmin.x;
    navParams.orig[1] = bmin.y;
    navParams.orig[2] = bmin.z;
    navParams.tileWidth = tileWorld;
    navParams.tileHeight = tileWorld;
    navParams.maxTiles = 1 << tileBits;
    navParams.maxPolys = 1 << polyBits;
    if (!mesh || dtStatusFailed(mesh->init(&navParams))) {
        result.message = "Detour could not set up the mesh";
        return finish(nullptr);
    }

    // Bin the walkable triangles into the tiles they touch (with the border).
    const float border = cfg.borderSize * cfg.cs;
    std::vector<std::vector<int>> tileTris(static_cast<size_t>(tileTotal));
    // Clamped because boxes widened by the border reach outside the grid, and a point exactly on
    // the far edge would otherwise get index count.
    auto tileIndex = [&](float v, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / tileWorld)), 0, count - 1);
    };
    for (int t = 0; t < triCount; ++t) {
        if (areas[t] == RC_NULL_AREA) continue;
        const Vec3& a = geometry.vertices[geometry.indices[t * 3]];
        const Vec3& b = geometry.vertices[geometry.indices[t * 3 + 1]];
        const Vec3& c = geometry.vertices[geometry.indices[t * 3 + 2]];
        Vec3 lo = glm::min(a, glm::min(b, c)) - Vec3(border, 0, border);
        Vec3 hi = glm::max(a, glm::max(b, c)) + Vec3(border, 0, border);
        // A triangle goes to each tile whose bordered area its box may touch. With 19.2 m tiles
        // and a 1.5 m border, one spanning x 18..19 from the origin reaches 20.5 and so lands in
        // tiles 0 and 1.
        int x0 = tileIndex(lo.x, bmin.x, tilesX), x1 = tileIndex(hi.x, bmin.x, tilesX);
        int z0 = tileIndex(lo.z, bmin.z, tilesZ), z1 = tileIndex(hi.z, bmin.z, tilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                tileTris[static_cast<size_t>(z) * tilesX + x].push_back(t);
    }
    // Off-mesh links live in the tile of their start point.
    std::vector<std::vector<int>> tileLinks(static_cast<size_t>(tileTotal));
    for (size_t i = 0; i < geometry.links.size(); ++i) {
        const Vec3& p = geometry.links[i].start;
        int x = tileIndex(p.x, bmin.x, tilesX), z = tileIndex(p.z, bmin.z, tilesZ);
        tileLinks[static_cast<size_t>(z) * tilesX + x].push_back(static_cast<int>(i));
    }

    BuildContext ctx;
    const float origin[3] = {bmin.x, bmin.y, bmin.z};
    TileInput in;
    in.verts = verts;
    in.vertCount = vertCount;
    int failedTiles = 0;
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            const size_t ti = static_cast<size_t>(tz) * tilesX + tx;
            // Tiles without walkable triangles are left out of the mesh, along with links that
            // start in them.
            if (tileTris[ti].empty()) continue;
            // Clearing keeps the capacity, so later tiles seldom allocate. Reuse is possible
            // because Detour copies what it packs.
            in.tris.clear();
            in.areas.clear();
            for (int t : tileTris[ti]) {
                for (int k = 0; k < 3; ++k)
                    in.tris.push_back(static_cast<int>(geometry.indices[t * 3 + k]));
                in.areas.push_back(areas[t]);
            }
            in.linkVerts.clear();
            in.linkRadii.clear();
            in.linkDirs.clear();
            in.linkAreas.clear();
            in.linkFlags.clear();
            in.linkIds.clear();
            for (int li : tileLinks[ti]) {
                const OffMeshLink& l = geometry.links[li];
                in.linkVerts.insert(in.linkVerts.end(),
                                    {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
                in.linkRadii.push_back(l.radius);
                in.linkDirs.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
                in.linkAreas.push_back(AREA_LINK);
                in.linkFlags.push_back(POLY_FLAG_LINK);
                // The link's index in geometry.links becomes its Detour user id, which leads from
                // a connection in the mesh back to its link.
                in.linkIds.push_back(static_cast<unsigned>(li));
            }
            TileOutput out;
            if (!buildTile(ctx, cfg, tx, tz, origin, tileWorld, bmin.y, bmax.y, in, s, out)) {
                ++failedTiles;
                continue;
            }
            if (!out.data) continue;
            // DT_TILE_FREE_DATA hands the data to the mesh only if addTile succeeds. After a
            // failure, or when the polygon count rules out the call, it still belongs to this loop
            // and is freed here.
            if (out.polyCount > navParams.maxPolys ||
                dtStatusFailed(mesh->addTile(out.data, out.dataSize, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(out.data);
                ++failedTiles;
                continue;
            }
            ++result.tileCount;
            result.polygonCount += out.polyCount;
        }
    }
    // Two causes end up here: tiles that failed, or tiles that all came out empty, for example
    // where each surface is narrower than the agent.
    if (result.tileCount == 0) {
        result.message =
            failedTiles ? "every tile failed to build" : "the walkable area is empty after erosion";
        return finish(nullptr);
    }
    if (failedTiles) result.message = std::to_string(failedTiles) + " tile(s) failed to build";
    return finish(std::move(mesh));
}

} // namespace nc::nav
