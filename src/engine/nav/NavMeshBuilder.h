#pragma once

#include "engine/nav/NavMeshTypes.h"

#include <memory>

class dtNavMesh;

namespace nc::nav {

// Polygon flags: the surface, and the off-mesh links (which agents that do
// not traverse links by themselves exclude from their paths).
constexpr unsigned short POLY_FLAG_WALK = 1;
constexpr unsigned short POLY_FLAG_LINK = 2;
constexpr unsigned short POLY_FLAGS_ALL = POLY_FLAG_WALK | POLY_FLAG_LINK;

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// Builds a tiled Detour mesh from the geometry. On failure returns null and
// says why in result.message; result.buildMilliseconds is set either way.
NavMeshPtr buildNavMesh(const NavMeshGeometry& geometry, const NavMeshSettings& settings,
                        NavMeshBuildResult& result);

} // namespace nc::nav
