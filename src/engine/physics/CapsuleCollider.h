#pragma once

#include "engine/physics/Collider.h"

namespace nc {

// A capsule around the centre: `height` is the full length including both
// caps, along the local axis `direction` (0 = x, 1 = y, 2 = z).
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int axis);

protected:
    btCollisionShape* createShape(const Vec3& scale, bool onBody,
                                  std::shared_ptr<void>& keepAlive) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace nc
