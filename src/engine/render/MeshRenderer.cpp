/*
 * Works out how far a mesh's world box is from a viewer and which mesh, if any, to draw at that
 * distance. The limits are scaled first, then culling is tested before the far mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

#include <glm/gtc/matrix_access.hpp>

namespace nc {

void worldBox(const Mat4& model, const Vec3& lo, const Vec3& hi, Vec3& center, Vec3& extent) {
    Vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    glm::mat3 m3(model);
    center = Vec3(model * Vec4(c, 1.0f));
    // Absolute values give the largest reach per axis: half sizes (2,1,1) turned 90 degrees about
    // y become (1,1,2).
    extent = Vec3(glm::dot(glm::abs(glm::row(m3, 0)), e), glm::dot(glm::abs(glm::row(m3, 1)), e),
                  glm::dot(glm::abs(glm::row(m3, 2)), e));
}

DetailDistances MeshRenderer::detailDistances(float scale) const {
    // Without a lodMesh the limit is 0, so meshAt never picks a missing far mesh.
    return {cullDistance > 0 ? cullDistance * scale : 0.0f,
            lodMesh && lodDistance > 0 ? lodDistance * scale : 0.0f};
}

float MeshRenderer::distanceTo(const Vec3& viewer) const {
    if (!mesh) return 0;
    Vec3 lo, hi, center, extent;
    mesh->bounds(lo, hi);
    worldBox(transform().localToWorldMatrix(), lo, hi, center, extent);
    return boxDistance(viewer, center, extent);
}

const Mesh* MeshRenderer::meshAt(float distance, float scale) const {
    DetailDistances limits = detailDistances(scale);
    if (limits.culled(distance)) return nullptr;
    return limits.far(distance) ? lodMesh.get() : mesh.get();
}

} // namespace nc
