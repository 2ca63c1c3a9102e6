/*
 * Builds flat-shaded meshes from separate quads: the shape builders work out corner positions and
 * pass them to addQuad, which appends vertices, normals, colours and indices to the mesh. Quads
 * share no vertices, so each keeps its own face normal and edges stay hard. Corner order decides
 * both normal and triangle winding, so it has to stay clockwise as seen from the front.
 */
#include "engine/render/Primitives.h"

#include <algorithm>

namespace nc::primitives {

namespace {
Vec4 toVec4(const Color& c) {
    return Vec4(c.r, c.g, c.b, c.a);
}
} // namespace

void addQuad(Mesh& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& color) {
    uint32_t base = static_cast<uint32_t>(mesh.positions.size());
    // Only a, b and c set the normal, so d is expected to lie in their plane. In quad(), b - a
    // runs along +y and c - a along +x and +y, which gives -z.
    Vec3 n = math::normalizeSafe(glm::cross(b - a, c - a));
    const Vec3 corners[4] = {a, b, c, d};
    const Vec2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    // Decided before the loop adds positions: a mesh that has vertices but no uvs gets none here
    // either, so uvs never cover just part of the vertices.
    bool withUvs = !mesh.uvs.empty() || mesh.positions.empty();
    for (int i = 0; i < 4; ++i) {
        mesh.positions.push_back(corners[i]);
        mesh.normals.push_back(n);
        mesh.colors.push_back(color);
        if (withUvs) mesh.uvs.push_back(uvs[i]);
    }
    // Two triangles sharing the a-c diagonal; with 4 vertices already present they are 4, 5, 6 and
    // 4, 6, 7.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        mesh.indices.push_back(base + i);
    mesh.revision++;
}

std::shared_ptr<Mesh> box(const Vec3& size, const Color& color) {
    auto m = std::make_shared<Mesh>();
    Vec3 h = size * 0.5f;
    Vec4 c = toVec4(color);
    // Each face listed clockwise as seen from outside.
    addQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, c); // -z
    addQuad(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, c);     // +z
    addQuad(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, c); // -x
    addQuad(*m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, c);     // +x
    addQuad(*m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, c);     // +y
    addQuad(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, c); // -y
    return m;
}

std::shared_ptr<Mesh> plane(const Vec2& size, const Color& color, int cells) {
    auto m = std::make_shared<Mesh>();
    cells = std::clamp(cells, 1, 256);
    Vec4 c = toVec4(color);
    float x0 = -size.x * 0.5f, z0 = -size.y * 0.5f;
    float dx = size.x / cells, dz = size.y / cells;
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            // With size.x 10 and 4 cells, x0 is -5 and dx 2.5, so column i = 1 spans -2.5 to 0.
            float xa = x0 + i * dx, xb = xa + dx, za = z0 + j * dz, zb = za + dz;
            addQuad(*m, {xa, 0, za}, {xa, 0, zb}, {xb, 0, zb}, {xb, 0, za}, c);
        }
    }
    return m;
}

std::shared_ptr<Mesh> quad(const Vec2& size, const Color& color) {
    auto m = std::make_shared<Mesh>();
    Vec2 h = size * 0.5f;
    addQuad(*m, {-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}, toVec4(color));
    return m;
}

} // namespace nc::primitives
