/*
 * Derives world placement from local placement by climbing the parent chain on each call, and
 * converts world values back to local ones when they are set. Only local values are stored, so
 * moving a parent moves its descendants without any update step.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace nc {

Vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vec3& world) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const Quat& world) {
    localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

void Transform::lookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    Vec3 dir = worldPoint - position();
    // Points closer than about 1e-6 units give no usable direction, so the rotation stays as it
    // was.
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(math::lookRotation(dir, worldUp));
}

Mat4 Transform::localToWorldMatrix() const {
    // Read right to left: scale first, then rotate, then move, so localScale_ does not stretch
    // localPosition_.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // World values must be read before parent_ changes, since both are computed through it. Scale
    // is not compensated.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    // Under an inactive parent the object becomes inactive in the hierarchy, and the other way round.
    if (owner_) owner_->refreshActivation();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

Transform* Transform::find(const std::string& name) const {
    // Each child is tested before its own subtree, and that subtree before the next sibling; the
    // starting transform itself is not tested.
    for (Transform* c : children_) {
        if (c->gameObject()->name() == name) return c;
        if (Transform* deeper = c->find(name)) return deeper;
    }
    return nullptr;
}

} // namespace nc
