/*
 * Records where an object has been and turns those points into a fading ribbon. lateUpdate() drops
 * expired points and adds new ones, marking the mesh dirty; mesh() rebuilds the geometry when it
 * is next asked for.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace nc {

void TrailRenderer::clear() {
    points_.clear();
    dirty_ = true;
}

void TrailRenderer::lateUpdate() {
    double now = Time::time();
    // Drop points that have faded out (oldest first).
    size_t old = 0;
    // Points are appended in time order, so the scan can stop at the first one still alive.
    while (old < points_.size() && now - points_[old].time >= time)
        ++old;
    if (old > 0) {
        points_.erase(points_.begin(), points_.begin() + static_cast<long>(old));
        dirty_ = true;
    }
    Vec3 p = transform().position();
    // Distance is measured from the last recorded point, not the last frame, so slow movement adds
    // up: at 0.1 m a frame and a 0.25 m spacing, the third frame adds a point.
    if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) {
        if (static_cast<int>(points_.size()) >= std::max(maxPoints, 2)) points_.erase(points_.begin());
        points_.push_back({p, now});
        dirty_ = true;
    }
}

const Mesh& TrailRenderer::mesh() {
    double now = Time::time();
    // Fading depends on the clock, so an unchanged trail is still rebuilt once time moves on;
    // repeated calls at the same time share one build.
    if (!dirty_ && builtAt_ == now) return mesh_;
    mesh_.positions.clear();
    mesh_.normals.clear();
    mesh_.colors.clear();
    mesh_.uvs.clear();
    mesh_.indices.clear();
    size_t n = points_.size();
    if (n >= 2) {
        for (size_t i = 0; i < n; ++i) {
            // Across the ribbon: horizontal and square to the direction of travel.
            Vec3 along = points_[std::min(i + 1, n - 1)].position - points_[i > 0 ? i - 1 : 0].position;
            // Travel along +z gives a side vector along +x, scaled to half the width.
            Vec3 side = math::normalizeSafe(glm::cross(Vec3(0, 1, 0), along)) * (width * 0.5f);
            Vec3 c = points_[i].position + Vec3(0, lift, 0);
            // With a 4 s lifetime, a point 1 s old keeps 0.75 of the colour's alpha. The test
            // avoids dividing by zero.
            float fade = time > 0 ? 1.0f - static_cast<float>((now - points_[i].time) / time) : 1.0f;
            Vec4 col(color.r, color.g, color.b, color.a * std::clamp(fade, 0.0f, 1.0f));
            mesh_.positions.push_back(c - side);
            mesh_.positions.push_back(c + side);
            for (int k = 0; k < 2; ++k) {
                mesh_.normals.push_back(Vec3(0, 1, 0));
                mesh_.colors.push_back(col);
            }
            if (i > 0) {
                // Each point owns two vertices, left then right. For i = 3, a is 4 and the
                // triangles are 4, 6, 7 and 4, 7, 5.
                uint32_t a = static_cast<uint32_t>(2 * (i - 1));
                // Clockwise seen from above: left(i-1), left(i), right(i), right(i-1).
                for (uint32_t k : {a, a + 2, a + 3, a, a + 3, a + 1})
                    mesh_.indices.push_back(k);
            }
        }
    }
    mesh_.revision++;
    builtAt_ = now;
    dirty_ = false;
    return mesh_;
}

} // namespace nc
