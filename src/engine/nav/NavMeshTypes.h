#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nc {

// How the navigation mesh is voxelised and simplified. The defaults suit a
// city circuit: a 16-20 m wide road, a few kilometres long, in a square of
// up to ~1.5 km; a 3 km circuit builds in well under a second.
struct NavMeshSettings {
    // Horizontal voxel size (m). The road's edges are resolved to about this.
    float cellSize = 0.5f;
    // Vertical voxel size (m).
    float cellHeight = 0.2f;
    // The mesh stays this far (m) from the road's edges, so that the centre
    // of a car on it keeps its body on the road.
    float agentRadius = 2.0f;
    // Clearance (m) needed above the surface; lower overhangs cut the mesh.
    float agentHeight = 3.0f;
    // Steps (m) an agent may climb, such as a kerb or a seam between pieces.
    float agentMaxClimb = 0.9f;
    // Steepest walkable slope (degrees).
    float agentMaxSlope = 40.0f;
    // Tile side in cells (128 cells of 0.5 m = 64 m tiles).
    int tileSize = 128;
    // Islands smaller than this (m²) are dropped.
    float minRegionArea = 16.0f;
    // Regions smaller than this (m²) are merged into their neighbours.
    float mergeRegionArea = 100.0f;
    // Longest polygon edge along the border (m); 0 for no limit.
    float edgeMaxLength = 24.0f;
    // How far (in cells) the simplified border may stray from the voxels.
    float edgeMaxError = 1.3f;
    // Height sampling of the detail mesh: distance (m) between samples and
    // the largest height error (m) kept.
    float detailSampleDistance = 3.0f;
    float detailSampleMaxError = 0.2f;
    // Triangles are walkable from either side; set false to honour winding
    // (counter-clockwise seen from above faces up).
    bool doubleSided = true;
};

// A jump or shortcut between two points of the mesh that is not connected
// by the surface. Agents with autoTraverseOffMeshLink cross it by themselves.
struct OffMeshLink {
    Vec3 start{0.0f};
    Vec3 end{0.0f};
    // How close (m) to each end point an agent must be to use the link.
    float radius = 2.0f;
    bool bidirectional = true;
};

// The triangles the mesh is built from, in world space, y up.
struct NavMeshGeometry {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices; // three per triangle
    std::vector<OffMeshLink> links;

    // Appends a mesh; its indices refer to its own vertices. A mesh with bad
    // indices is logged and skipped (returns false).
    bool add(std::span<const Vec3> meshVertices, std::span<const uint32_t> meshIndices);
    bool empty() const { return indices.empty(); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

struct NavMeshBuildResult {
    bool success = false;
    // Wall-clock time of the build (ms).
    double buildMilliseconds = 0;
    int tileCount = 0;
    int polygonCount = 0;
    // Why the build failed, or warnings of a partial build; empty when clean.
    std::string message;
    // The mesh was the one built before from the same geometry and settings
    // (a scene loaded again), put back together instead of built anew.
    bool reused = false;
};

enum class NavPathStatus {
    Complete, // reaches the destination
    Partial,  // ends at the reachable point closest to the destination
    Invalid   // no path (no mesh, or a point far from it)
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    // Start, the turning points, end; on the mesh surface.
    std::vector<Vec3> corners;
    float length() const;
};

} // namespace nc
