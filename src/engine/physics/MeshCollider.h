#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace nc {

// A triangle mesh in object space (three indices per triangle), offset by the
// centre. Static meshes (roads, barriers, ground) collide exactly; on a moving
// body the mesh's convex hull is used instead.
class MeshCollider : public Collider {
public:
    // Bad input (indices out of range, a count not a multiple of 3) is logged
    // and leaves the collider without a shape.
    void setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

protected:
    btCollisionShape* createShape(const Vec3& scale, bool onBody,
                                  std::shared_ptr<void>& keepAlive) const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
};

} // namespace nc
