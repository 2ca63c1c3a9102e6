/*
 * Turns the settings of the box, sphere, capsule and mesh colliders into Bullet collision shapes.
 * Setters check and store a value, then call shapeChanged(); createShape() later builds a new
 * shape from the stored fields and the scale it is given. That scale is worked into the dimensions
 * or vertices, not set on the Bullet shape. A bad size, radius, height or direction is logged and
 * the old value stays, whereas a bad mesh is replaced by an empty one. Only the mesh version looks
 * at onBody and hands data back through keepAlive.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>

namespace nc {

using physics::toBt;

namespace {

// Floor for half extents and radii, so a zero size or a zero scale axis still gives a shape with
// some thickness.
constexpr float MIN_EXTENT = 0.001f;

Vec3 absScale(const Vec3& s) {
    return Vec3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

void BoxCollider::setSize(const Vec3& size) {
    if (!finite(size)) {
        Log::warning("BoxCollider: size must be finite");
        return;
    }
    size_ = absScale(size);
    shapeChanged();
}

btCollisionShape* BoxCollider::createShape(const Vec3& scale, bool, std::shared_ptr<void>&) const {
    // Size (2, 1, 0) at scale (1, -3, 1) gives half extents (1, 1.5, 0.001): the sign of the scale
    // is dropped and the flat axis is raised to the floor.
    Vec3 half = glm::max(size_ * absScale(scale) * 0.5f, Vec3(MIN_EXTENT));
    auto* box = new btBoxShape(toBt(half));
    // Bullet keeps the margin inside the box; thin boxes need a thin margin.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

void SphereCollider::setRadius(float radius) {
    if (!std::isfinite(radius)) {
        Log::warning("SphereCollider: radius must be finite");
        return;
    }
    radius_ = std::fabs(radius);
    shapeChanged();
}

btCollisionShape* SphereCollider::createShape(const Vec3& scale, bool, std::shared_ptr<void>&) const {
    Vec3 s = absScale(scale);
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, -4, 2) becomes 2.
    return new btSphereShape(std::max(MIN_EXTENT, radius_ * std::max({s.x, s.y, s.z})));
}

void CapsuleCollider::setRadius(float radius) {
    if (!std::isfinite(radius)) {
        Log::warning("CapsuleCollider: radius must be finite");
        return;
    }
    radius_ = std::fabs(radius);
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    if (!std::isfinite(height)) {
        Log::warning("CapsuleCollider: height must be finite");
        return;
    }
    height_ = std::fabs(height);
    shapeChanged();
}

// The axis is used directly as an index into the scale in createShape(), so nothing outside 0 to 2
// may be stored.
void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::warning("CapsuleCollider: direction must be 0, 1 or 2, got " + std::to_string(axis));
        return;
    }
    direction_ = axis;
    shapeChanged();
}

// The stored height includes both caps. With radius 0.5, height 2, direction 1 and scale (1, 3,
// 2), along is 3 and across is 2, so r is 1 and h is 6 - 2 = 4. If the caps alone use up the
// height, h is 0 and the capsule is a sphere.
btCollisionShape* CapsuleCollider::createShape(const Vec3& scale, bool, std::shared_ptr<void>&) const {
    Vec3 s = absScale(scale);
    float along = s[direction_];
    float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    float r = std::max(MIN_EXTENT, radius_ * across);
    // Bullet's height is between the cap centres.
    float h = std::max(0.0f, height_ * along - 2 * r);
    switch (direction_) {
    case 0:
        return new btCapsuleShapeX(r, h);
    case 2:
        return new btCapsuleShapeZ(r, h);
    default:
        return new btCapsuleShape(r, h);
    }
}

// Both vectors are taken by value, so clearing them leaves the caller's data alone. Once a check
// has emptied them the later loops have nothing to visit, so a bad mesh gives one warning.
void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    std::string who = gameObject() ? gameObject()->name() : std::string("?");
    if (indices.size() % 3 != 0) {
        Log::warning("MeshCollider on " + who + ": index count " + std::to_string(indices.size()) +
                     " is not a multiple of 3; mesh ignored");
        vertices.clear();
        indices.clear();
    }
    for (uint32_t i : indices) {
        if (i >= vertices.size()) {
            Log::warning("MeshCollider on " + who + ": index " + std::to_string(i) + " out of range of " +
                         std::to_string(vertices.size()) + " vertices; mesh ignored");
            vertices.clear();
            indices.clear();
            // Clearing invalidated the iterators of this loop, so it must end here.
            break;
        }
    }
    for (const Vec3& v : vertices) {
        if (!finite(v)) {
            Log::warning("MeshCollider on " + who + ": vertex not finite; mesh ignored");
            vertices.clear();
            indices.clear();
            break;
        }
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();
}

namespace {

// Backing store of a triangle mesh shape. Bullet keeps pointers into these members instead of
// copying them, so the whole struct must outlive the shape.
struct MeshData {
    std::vector<int> indices;
    std::vector<float> vertices;
    btTriangleIndexVertexArray array;
    btTriangleInfoMap edges; // lets contacts on shared edges keep the face normal
};

} // namespace

btCollisionShape* MeshCollider::createShape(const Vec3& scale, bool onBody,
                                            std::shared_ptr<void>& keepAlive) const {
    // Only the indices are tested: vertices without triangles give no shape either, not even a
    // hull.
    if (indices_.empty()) {
        Log::warning("MeshCollider on " + (gameObject() ? gameObject()->name() : std::string("?")) +
                     " has no triangles");
        return nullptr;
    }
    if (onBody) {
        // Moving triangle soups do not collide reliably: moving meshes use their hull.
        auto* hull = new btConvexHullShape();
        for (const Vec3& v : vertices_)
            hull->addPoint(toBt(v * scale), false);
        // The points were added with false to skip a bounds update for each, so the bounds are
        // computed once here.
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        return hull;
    }
    auto data = std::make_shared<MeshData>();
    data->indices.assign(indices_.begin(), indices_.end());
    data->vertices.reserve(vertices_.size() * 3);
    for (const Vec3& v : vertices_) {
        // The scale keeps its sign here, so a negative axis mirrors the mesh.
        Vec3 s = v * scale;
        data->vertices.insert(data->vertices.end(), {s.x, s.y, s.z});
    }
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(data->indices.size() / 3);
    // Raw pointers are taken from here on, so both vectors must already be full; growing them
    // later could leave Bullet reading freed memory.
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(vertices_.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    mesh.m_vertexStride = 3 * sizeof(float);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    data->array.addIndexedMesh(mesh, PHY_INTEGER);
    // The last argument builds the tree at once, which reads the triangles through the array.
    auto* shape = new btBvhTriangleMeshShape(&data->array, true, true);
    btGenerateInternalEdgeInfo(shape, &data->edges);
    // The shared pointer still destroys a MeshData although its type is hidden from the caller,
    // who must hold it as long as the shape.
    keepAlive = data;
    return shape;
}

} // namespace nc
