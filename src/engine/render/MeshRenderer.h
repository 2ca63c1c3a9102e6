#pragma once

#include "engine/core/Component.h"
#include "engine/render/LiveList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace nc {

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

    uint64_t serial() const { return live_.serial(); }

private:
    LiveList<MeshRenderer> live_{this};
};

} // namespace nc
