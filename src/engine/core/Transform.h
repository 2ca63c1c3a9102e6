/*
 * Stores a node's placement relative to its parent and offers it in both local and world terms.
 * World getters walk up the parents and nothing is cached, so local setters are plain assignments
 * while world reads cost more the deeper the node sits. Links between nodes are raw pointers kept
 * in step by setParent.
 */
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace nc {

class GameObject;

// Position, rotation and scale of an object, relative to its parent.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    // Parents and children refer to a transform by its address, so a copy would not be part of the
    // hierarchy that its links describe.
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }

    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return math::toEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(math::fromEuler(degrees)); }

    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) { localRotation_ = q; }
    Vec3 localEulerAngles() const { return math::toEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { localRotation_ = math::fromEuler(degrees); }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) { localScale_ = s; }

    // Local +Z is forward, +Y up and +X right; scale does not affect these vectors.
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Turns about the object's own axis (local space), by degrees.
    void rotate(const Vec3& axis, float degrees) {
        // Multiplying on the right applies the new turn in the object's own frame; on the left it
        // would turn about the parent's axes.
        localRotation_ = localRotation_ * math::angleAxis(degrees, axis);
    }
    void lookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0, 1, 0));

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    // Directions are only rotated: position and scale are left out, so the length is kept, unlike
    // in transformPoint.
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    Transform* parent() const { return parent_; }
    // Re-parents; keeps the world placement when worldPositionStays.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // The index is not checked; it must lie in 0 to childCount() - 1.
    Transform* child(int index) const { return children_[index]; }
    Transform* root();
    // Depth-first search of the descendants by object name.
    Transform* find(const std::string& name) const;

private:
    GameObject* owner_;
    // Null for a root, whose local values are then also its world values.
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    // The w component comes first, so this is the identity rotation.
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
};

} // namespace nc
