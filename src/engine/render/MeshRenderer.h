#pragma once

#include "engine/core/Component.h"
#include "engine/render/LiveList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace nc {

// How far a viewer is from a box (0 inside it): the distance by which a
// renderer's detail limits are judged.
inline float boxDistance(const Vec3& viewer, const Vec3& center, const Vec3& extent) {
    return glm::length(glm::max(glm::abs(viewer - center) - extent, Vec3(0.0f)));
}

// The world box around a mesh's bounds [lo, hi] under `model`.
void worldBox(const Mat4& model, const Vec3& lo, const Vec3& hi, Vec3& center, Vec3& extent);

// A renderer's detail limits on one quality level, in metres from its box.
struct DetailDistances {
    float cull = 0; // nothing is drawn beyond it; 0: no limit
    float lod = 0;  // the far level of detail is drawn beyond it; 0: none
    bool culled(float distance) const { return cull > 0 && distance > cull; }
    bool far(float distance) const { return lod > 0 && distance > lod; }
};

// Draws a mesh at its object's transform with one material.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
        : mesh(std::move(m)), material(std::move(mat)) {}

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    // Small detail (window bands, trees, signs) is left out beyond this many
    // metres from the camera, scaled by the quality level; 0 draws it as far
    // as the camera sees. Cells of a big merged mesh are judged one by one.
    float cullDistance = 0;
    // A simpler stand-in of about the same shape (a car's or a building's far
    // level of detail), drawn instead of `mesh` from lodDistance metres on,
    // scaled by the quality level like cullDistance; also in the shadow map.
    // Without one, or with lodDistance 0, `mesh` is drawn at every distance.
    std::shared_ptr<Mesh> lodMesh;
    float lodDistance = 0;

    // The limits above on a level whose detail distances scale by `scale`;
    // the renderer decides every draw by them.
    DetailDistances detailDistances(float scale) const;
    // How far `viewer` is from the world box around `mesh`.
    float distanceTo(const Vec3& viewer) const;
    // The mesh drawn for a viewer `distance` metres from that box on such a
    // level: `mesh`, `lodMesh`, or null when nothing is.
    const Mesh* meshAt(float distance, float scale) const;

    uint64_t serial() const { return live_.serial(); }

private:
    LiveList<MeshRenderer> live_{this};
};

} // namespace nc
