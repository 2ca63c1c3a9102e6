/*
 * Appends flat-shaded, coloured shapes to the mesh that mesh_ points to. Every shape is broken
 * into faces that end in addFace(), which gives each face its own vertices so that edges stay
 * sharp. Most shapes work out a rough outward direction and flip the winding where needed, so
 * callers needn't care about corner order. Texture coordinates are optional: quadUV() first pads
 * the list for faces added without them.
 */
#include "content/maps/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace nc::maps {

// Scales brightness and leaves alpha alone. Results aren't clamped, so a factor above 1 can push a
// channel past 1.
Color shade(const Color& c, float f) {
    return Color{c.r * f, c.g * f, c.b * f, c.a};
}

// Blends alpha too. From 0.2 to 0.6 with t = 0.25 gives 0.3; t outside 0..1 runs past the end
// colours.
Color mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void MeshBuilder::addFace(const std::vector<Vec3>& corners, const Vec3& normal, const Color& color) {
    Mesh& m = *mesh_;
    // Taken before the vertices are pushed, so the indices below refer to this face and not to the
    // start of the mesh.
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    Vec4 c = rgba(color);
    for (const Vec3& p : corners) {
        m.positions.push_back(p);
        m.normals.push_back(normal);
        m.colors.push_back(c);
    }
    // Fans out from the first corner, so the outline must be convex. Four corners at base 8 give
    // (8, 9, 10) and (8, 10, 11). Writing i + 1 < size avoids the unsigned wrap that size - 1
    // would cause on an empty list.
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
        m.indices.push_back(base);
        m.indices.push_back(base + i);
        m.indices.push_back(base + i + 1);
    }
}

void MeshBuilder::triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color) {
    addFace({a, b, c}, math::normalizeSafe(glm::cross(b - a, c - a)), color);
}

void MeshBuilder::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color) {
    // Adds the normals of the two triangles that addFace() will make, so a slightly bent quad gets
    // an area-weighted average.
    Vec3 n = math::normalizeSafe(glm::cross(b - a, c - a) + glm::cross(c - a, d - a));
    addFace({a, b, c, d}, n, color);
}

void MeshBuilder::quadFacing(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward,
                             const Color& color) {
    Vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    // The outward vector only picks a side; its length doesn't matter and the stored normal is the
    // quad's own. Reversing to a, d, c, b keeps a first, so the quad is still split along a-c.
    if (glm::dot(n, outward) < 0) {
        addFace({a, d, c, b}, math::normalizeSafe(-n), color);
    } else {
        addFace({a, b, c, d}, math::normalizeSafe(n), color);
    }
}

void MeshBuilder::padUVs(Mesh& m, const Vec2& uv) {
    // Only ever grows the list. With 8 vertices and no coordinates yet, it adds 8 copies of uv.
    if (m.uvs.size() < m.positions.size()) m.uvs.resize(m.positions.size(), uv);
}

void MeshBuilder::quadUV(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec2& ta,
                         const Vec2& tb, const Vec2& tc, const Vec2& td, const Vec3& outward,
                         const Color& color, const Vec2& padUV) {
    // Has to come before addFace(): the four coordinates pushed below then line up with the four
    // new vertices. Without it they would attach to earlier, untextured ones.
    padUVs(*mesh_, padUV);
    Vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    if (glm::dot(n, outward) < 0) {
        addFace({a, d, c, b}, math::normalizeSafe(-n), color);
        // Same order as the flipped corners, so each corner keeps its own coordinate.
        for (const Vec2& t : {ta, td, tc, tb})
            mesh_->uvs.push_back(t);
    } else {
        addFace({a, b, c, d}, math::normalizeSafe(n), color);
        for (const Vec2& t : {ta, tb, tc, td})
            mesh_->uvs.push_back(t);
    }
}

// Takes half extents and rotates about the centre. The underside is optional and uses the side
// colour.
void MeshBuilder::box(const Vec3& center, const Vec3& half, const Quat& r, const Color& sides,
                      const Color& top, bool bottom) {
    auto corner = [&](float sx, float sy, float sz) {
        return center + r * Vec3(sx * half.x, sy * half.y, sz * half.z);
    };
    const Vec3 ax = r * Vec3(1, 0, 0), ay = r * Vec3(0, 1, 0), az = r * Vec3(0, 0, 1);
    // Each pass adds one face across local x and the opposite pass its partner, and likewise for
    // z, which makes the four sides.
    for (float s : {-1.0f, 1.0f}) {
        quadFacing(corner(s, -1, -1), corner(s, 1, -1), corner(s, 1, 1), corner(s, -1, 1), ax * s, sides);
        quadFacing(corner(-1, -1, s), corner(1, -1, s), corner(1, 1, s), corner(-1, 1, s), az * s, sides);
    }
    quadFacing(corner(-1, 1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(-1, 1, 1), ay, top);
    if (bottom)
        quadFacing(corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1), -ay, sides);
}

void MeshBuilder::beam(const Vec3& a, const Vec3& b, float width, float height, const Color& color) {
    Vec3 d = b - a;
    float len = glm::length(d);
    // Skips beams with no usable direction, which also keeps the division below away from zero.
    if (len < 1e-4f) return;
    // An up vector almost parallel to the beam leaves the sideways axis undefined, so beams within
    // about 18 degrees of vertical use x instead. The direction (3, 4, 0) gives 0.8 and keeps y.
    Vec3 up = std::fabs(d.y) / len > 0.95f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Quat r = math::lookRotation(d, up);
    box((a + b) * 0.5f, Vec3(width * 0.5f, height * 0.5f, len * 0.5f), r, color, color, true);
}

// The outline holds (x, z) offsets from base, in either winding. It must be convex, because sides
// are turned away from the average of the corners and the cap is a fan. No underside is made.
void MeshBuilder::prism(const Vec3& base, const std::vector<Vec2>& outline, float height, const Color& sides,
                        const Color& top) {
    const size_t n = outline.size();
    if (n < 3) return;
    Vec2 centre(0.0f);
    for (const Vec2& p : outline)
        centre += p;
    centre /= static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = outline[i], q = outline[(i + 1) % n];
        Vec3 a = base + Vec3(p.x, 0, p.y), b = base + Vec3(q.x, 0, q.y);
        Vec2 mid = (p + q) * 0.5f - centre;
        quadFacing(a, b, b + Vec3(0, height, 0), a + Vec3(0, height, 0), Vec3(mid.x, 0, mid.y), sides);
    }
    std::vector<Vec3> cap;
    for (const Vec2& p : outline)
        cap.push_back(base + Vec3(p.x, height, p.y));
    // Wind the cap counter-clockwise seen from above.
    Vec3 n3 = glm::cross(cap[1] - cap[0], cap[2] - cap[0]);
    // The first three corners decide the direction, so they mustn't lie on one line.
    if (n3.y < 0) std::reverse(cap.begin(), cap.end());
    addFace(cap, Vec3(0, 1, 0), top);
}

// Radius r0 is at the base and r1 at the top; there is no bottom face. With 4 sides, a yaw of 45
// puts the corners on the diagonals and the faces square to the axes.
void MeshBuilder::frustum(const Vec3& base, float r0, float r1, float height, int sides, const Color& color,
                          bool cap, float yawDegrees) {
    if (sides < 3) return;
    std::vector<Vec3> lo(sides), hi(sides);
    for (int i = 0; i < sides; ++i) {
        float a = (static_cast<float>(i) / sides) * 2 * math::PI + yawDegrees * math::DEG2RAD;
        Vec3 dir(std::cos(a), 0, std::sin(a));
        lo[i] = base + dir * r0;
        hi[i] = base + dir * r1 + Vec3(0, height, 0);
    }
    const Vec3 apex = base + Vec3(0, height, 0);
    for (int i = 0; i < sides; ++i) {
        int j = (i + 1) % sides;
        Vec3 mid = (lo[i] + lo[j]) * 0.5f - base;
        mid.y = 0;
        // A top radius near zero makes a cone: one triangle per side, since a quad would have two
        // corners in the same place. The cap is skipped for the same reason.
        if (r1 <= 1e-4f) {
            Vec3 n = glm::cross(lo[j] - lo[i], apex - lo[i]);
            if (glm::dot(n, mid) < 0)
                triangle(lo[i], apex, lo[j], color);
            else
                triangle(lo[i], lo[j], apex, color);
        } else {
            quadFacing(lo[i], lo[j], hi[j], hi[i], mid, color);
        }
    }
    if (cap && r1 > 1e-4f) {
        std::vector<Vec3> top(hi);
        Vec3 n3 = glm::cross(top[1] - top[0], top[2] - top[0]);
        // Angles grow from x toward z, which is clockwise seen from above, so the ring is reversed
        // to face up.
        if (n3.y < 0) std::reverse(top.begin(), top.end());
        addFace(top, Vec3(0, 1, 0), color);
    }
}

// Two cones share one ring of radius r at the height of c, so 6 sides give 12 triangles.
void MeshBuilder::bicone(const Vec3& c, float r, float hUp, float hDown, int sides, const Color& top,
                         const Color& bottom, float yaw) {
    const Vec3 up = c + Vec3(0, hUp, 0), down = c - Vec3(0, hDown, 0);
    for (int i = 0; i < sides; ++i) {
        float a0 = (static_cast<float>(i) / sides) * 2 * math::PI + yaw * math::DEG2RAD;
        float a1 = (static_cast<float>(i + 1) / sides) * 2 * math::PI + yaw * math::DEG2RAD;
        Vec3 p = c + Vec3(std::cos(a0), 0, std::sin(a0)) * r, q = c + Vec3(std::cos(a1), 0, std::sin(a1)) * r;
        Vec3 out = (p + q) * 0.5f - c;
        for (int k = 0; k < 2; ++k) {
            const Vec3& apex = k == 0 ? up : down;
            Vec3 n = glm::cross(q - p, apex - p);
            if (glm::dot(n, out) < 0)
                triangle(p, apex, q, k == 0 ? top : bottom);
            else
                triangle(p, q, apex, k == 0 ? top : bottom);
        }
    }
}

void MeshBuilder::ball(const Vec3& c, float r, const Color& color) {
    const Vec3 v[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const int f[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                         {4, 3, 0}, {1, 3, 4}, {5, 3, 1}, {0, 3, 5}};
    for (const auto& t : f) {
        Vec3 a = v[t[0]], b = v[t[1]], d = v[t[2]];
        // Splits each of the octahedron's 8 faces into 4, giving 32 triangles. Normalizing pushes
        // the edge midpoints out to the unit sphere; left alone, they would keep the shape an
        // octahedron.
        Vec3 ab = glm::normalize(a + b), bd = glm::normalize(b + d), da = glm::normalize(d + a);
        const Vec3 tris[4][3] = {{a, ab, da}, {ab, b, bd}, {da, bd, d}, {ab, bd, da}};
        for (const auto& tr : tris) {
            Vec3 p0 = c + tr[0] * r, p1 = c + tr[1] * r, p2 = c + tr[2] * r;
            Vec3 n = glm::cross(p1 - p0, p2 - p0);
            if (glm::dot(n, (p0 + p1 + p2) / 3.0f - c) < 0)
                triangle(p0, p2, p1, color);
            else
                triangle(p0, p1, p2, color);
        }
    }
}

// The base point is the middle of the eaves; w runs along the ridge and d across it.
void MeshBuilder::gableRoof(const Vec3& base, float w, float d, float h, float yaw, const Color& roof,
                            const Color& gable) {
    Quat r = math::angleAxis(yaw, Vec3(0, 1, 0));
    auto p = [&](float x, float y, float z) { return base + r * Vec3(x, y, z); };
    float hw = w * 0.5f, hd = d * 0.5f;
    // Ridge along local x.
    quadFacing(p(-hw, 0, -hd), p(hw, 0, -hd), p(hw, h, 0), p(-hw, h, 0), r * Vec3(0, hd, -h), roof);
    // The vector (0, hd, h) is the slope's true normal: with d = 8 and h = 3 it is (0, 4, 3), at
    // right angles to the slope (0, 3, -4).
    quadFacing(p(-hw, 0, hd), p(hw, 0, hd), p(hw, h, 0), p(-hw, h, 0), r * Vec3(0, hd, h), roof);
    for (float s : {-1.0f, 1.0f}) {
        Vec3 a = p(s * hw, 0, -hd), b = p(s * hw, 0, hd), c = p(s * hw, h, 0);
        Vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, r * Vec3(s, 0, 0)) < 0)
            triangle(a, c, b, gable);
        else
            triangle(a, b, c, gable);
    }
}

void MeshBuilder::hipRoof(const Vec3& base, float w, float d, float h, float inset, float yaw,
                          const Color& roof) {
    Quat r = math::angleAxis(yaw, Vec3(0, 1, 0));
    float hw = w * 0.5f, hd = d * 0.5f;
    // The floor of 0.05 stops a large inset from turning the top inside out. With w = 10, d = 6
    // and inset = 4, the half sizes are 1 and 0.05, almost a ridge.
    float iw = std::max(0.05f, hw - inset), id = std::max(0.05f, hd - inset);
    auto p = [&](float x, float y, float z) { return base + r * Vec3(x, y, z); };
    Vec3 lo[4] = {p(-hw, 0, -hd), p(hw, 0, -hd), p(hw, 0, hd), p(-hw, 0, hd)};
    Vec3 hi[4] = {p(-iw, h, -id), p(iw, h, -id), p(iw, h, id), p(-iw, h, id)};
    // Entry i belongs to the side from corner i to corner i + 1, so this order must match lo and
    // hi.
    const Vec3 out[4] = {r * Vec3(0, 0, -1), r * Vec3(1, 0, 0), r * Vec3(0, 0, 1), r * Vec3(-1, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        quadFacing(lo[i], lo[j], hi[j], hi[i], out[i] + Vec3(0, 0.5f, 0), roof);
    }
    quadFacing(hi[0], hi[1], hi[2], hi[3], Vec3(0, 1, 0), roof);
}

} // namespace nc::maps
