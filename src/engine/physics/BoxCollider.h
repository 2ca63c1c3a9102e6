#pragma once

#include "engine/physics/Collider.h"

namespace nc {

// A box of `size` (full edge lengths, object space) around the centre.
class BoxCollider : public Collider {
public:
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);

protected:
    btCollisionShape* createShape(const Vec3& scale, bool onBody,
                                  std::shared_ptr<void>& keepAlive) const override;

private:
    Vec3 size_{1.0f};
};

} // namespace nc
