#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace nc {

// Triangle geometry with per-vertex colours, kept on the CPU; the renderer
// uploads it on first use and again when `revision` changes (bump it after
// editing the arrays).
//
// Front faces wind clockwise seen from the front, so that
// cross(b - a, c - a) of a triangle a, b, c points out of the surface in our
// left-handed world (y up, +z forward); back faces are culled.
struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> colors; // RGBA 0..1 as displayed, multiplied by the material colour
    std::vector<Vec2> uvs;    // optional; (0, 0) is the top-left texel
    std::vector<uint32_t> indices;
    int revision = 0;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    // Axis-aligned bounds in the mesh's own space.
    void bounds(Vec3& min, Vec3& max) const;
    // Appends another mesh moved by `m`, keeping its colours.
    void append(const Mesh& other, const Mat4& m = Mat4(1.0f));
};

} // namespace nc
