/*
 * Checks separate triangle meshes and merges them into one shared vertex and index list, and
 * measures a path by summing the straight pieces between its corners.
 */
#include "engine/nav/NavMeshTypes.h"

#include "engine/core/Log.h"

namespace nc {

bool NavMeshGeometry::add(std::span<const Vec3> meshVertices, std::span<const uint32_t> meshIndices) {
    if (meshIndices.size() % 3 != 0) {
        Log::error("Navigation geometry: index count " + std::to_string(meshIndices.size()) +
                   " is not a multiple of 3; mesh skipped");
        return false;
    }
    // All indices are checked before anything is appended, so a rejected mesh leaves the geometry
    // as it was.
    for (uint32_t i : meshIndices) {
        if (i >= meshVertices.size()) {
            Log::error("Navigation geometry: index " + std::to_string(i) + " is outside the " +
                       std::to_string(meshVertices.size()) + " vertices; mesh skipped");
            return false;
        }
    }
    // Offset for the new indices: with 100 vertices already stored, the mesh's index 5 becomes
    // 105.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), meshVertices.begin(), meshVertices.end());
    indices.reserve(indices.size() + meshIndices.size());
    for (uint32_t i : meshIndices)
        indices.push_back(base + i);
    return true;
}

float NavPath::length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

} // namespace nc
