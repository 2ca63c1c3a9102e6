/*
 * Computes a mesh's bounding box and merges one mesh into another by transforming vertices and
 * shifting indices.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace nc {

void Mesh::bounds(Vec3& min, Vec3& max) const {
    if (positions.empty()) {
        min = max = Vec3(0.0f);
        return;
    }
    min = max = positions[0];
    for (const Vec3& p : positions) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}

void Mesh::append(const Mesh& other, const Mat4& m) {
    uint32_t base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular to their surface when m scales its axes
    // unequally.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vec3(m * Vec4(other.positions[i], 1.0f)));
        normals.push_back(i < other.normals.size() ? glm::normalize(nm * other.normals[i]) : Vec3(0, 1, 0));
        colors.push_back(i < other.colors.size() ? other.colors[i] : Vec4(1.0f));
        if (!other.uvs.empty() || !uvs.empty()) {
            // Pads vertices that came before any uvs: with 4 of them, the first new vertex makes 5
            // positions, so uvs grow to 4 before its own is pushed.
            uvs.resize(positions.size() - 1);
            uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0.0f));
        }
    }
    for (uint32_t idx : other.indices)
        indices.push_back(base + idx);
    revision++;
}

} // namespace nc
