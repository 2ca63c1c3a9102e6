#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace nc {
class MeshRenderer;
}

namespace nc::content {

// Swaps a car's meshes for simpler ones when the main camera is far away:
// beyond a few tens of metres the bevels, the trim and the spokes are a
// pixel or two, and six cars' worth of them would be paid for nothing.
class CarDetailLevel : public Component {
public:
    struct Swap {
        MeshRenderer* renderer;
        std::shared_ptr<Mesh> near;
        std::shared_ptr<Mesh> far; // null: not drawn at a distance
    };
    std::vector<Swap> swaps;
    // Metres from the main camera, scaled like the quality level's detail distance.
    float farDistance = 26.0f;

    bool isFar() const { return far_; }
    void start() override;
    void update() override;

private:
    void apply(bool far);
    bool far_ = false;
};

// The soft dark blob under a car that seats it on the road where the
// quality level draws no sun shadows; off where a shadow map does the job.
class ContactShadow : public Component {
public:
    MeshRenderer* blob = nullptr;

    static bool wanted();
    void start() override;
    void update() override;
};

} // namespace nc::content
