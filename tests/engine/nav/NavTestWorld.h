/*
 * Builds road meshes for navigation tests and runs the engine forward in whole frames. Both
 * builders push vertices in pairs, so cross-section i owns indices 2i and 2i + 1, and two
 * triangles join each pair to the next. Ring angles and yaws share one convention: 0 along +z,
 * growing towards +x.
 */
#pragma once

#include "engine/core/Core.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/Navigation.h"

#include <cmath>

namespace nc::test {

// A flat ring road: centre line of the given radius around (cx, cz).
inline NavMeshGeometry ringRoad(float cx, float cz, float radius, float width, float y = 0.0f,
                                int segments = 0) {
    // By default pieces are about 8 m long, but at least 64 are made: radius 100 gives 628 / 8 =
    // 78, while radius 50 gives 39 and is raised to 64.
    if (segments <= 0) segments = std::max(64, static_cast<int>(2 * math::PI * radius / 8.0f));
    NavMeshGeometry g;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * math::PI * i / segments;
        Vec3 dir(std::sin(a), 0, std::cos(a));
        g.vertices.push_back(Vec3(cx, y, cz) + dir * (radius - width / 2));
        g.vertices.push_back(Vec3(cx, y, cz) + dir * (radius + width / 2));
    }
    for (int i = 0; i < segments; ++i) {
        // The modulo joins the last pair back to vertices 0 and 1, which closes the ring.
        uint32_t a = 2 * i, b = 2 * i + 1, c = 2 * ((i + 1) % segments), d = c + 1;
        g.indices.insert(g.indices.end(), {a, c, b, b, c, d});
    }
    return g;
}

// A straight road from one point to another (y may change along it).
inline NavMeshGeometry strip(const Vec3& from, const Vec3& to, float width, float pieceLength = 10.0f) {
    NavMeshGeometry g;
    Vec3 along = to - from;
    Vec3 side = math::normalizeSafe(Vec3(along.z, 0, -along.x)) * (width / 2);
    // Truncation can make pieces longer than asked: 25 m at 10 gives two of 12.5 m.
    int pieces = std::max(1, static_cast<int>(glm::length(along) / pieceLength));
    for (int i = 0; i <= pieces; ++i) {
        Vec3 p = from + along * (static_cast<float>(i) / pieces);
        g.vertices.push_back(p - side);
        g.vertices.push_back(p + side);
    }
    for (int i = 0; i < pieces; ++i) {
        uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        g.indices.insert(g.indices.end(), {a, c, b, b, c, d});
    }
    return g;
}

// Point on a ring's centre line at an angle (degrees, 0 along +z from the centre).
inline Vec3 onRing(float cx, float cz, float radius, float degrees, float y = 0.0f) {
    float a = degrees * math::DEG2RAD;
    return Vec3(cx + std::sin(a) * radius, y, cz + std::cos(a) * radius);
}

inline float yawOf(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * math::RAD2DEG;
}

inline void runSeconds(Engine& engine, float seconds, float frame = 1.0f / 60.0f) {
    // Rounded, because a float quotient just under a whole number would otherwise lose a frame.
    int frames = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < frames; ++i)
        engine.runFrame(frame);
}

} // namespace nc::test
