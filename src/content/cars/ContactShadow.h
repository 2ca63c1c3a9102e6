#pragma once

#include "engine/core/Component.h"

namespace nc {
class MeshRenderer;
}

namespace nc::content {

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
