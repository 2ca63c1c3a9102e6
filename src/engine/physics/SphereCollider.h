#pragma once

#include "engine/physics/Collider.h"

namespace nc {

// A sphere around the centre; the largest axis of the object's scale applies.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    btCollisionShape* createShape(const Vec3& scale, bool onBody,
                                  std::shared_ptr<void>& keepAlive) const override;

private:
    float radius_ = 0.5f;
};

} // namespace nc
