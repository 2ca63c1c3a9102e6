#pragma once

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <vector>

namespace nc::maps {

inline Vec4 rgba(const Color& c) {
    return Vec4(c.r, c.g, c.b, c.a);
}
Color shade(const Color& c, float factor);
Color mix(const Color& a, const Color& b, float t);

// Appends flat-shaded primitives to a mesh: every face has its own vertices
// and its face normal, wound counter-clockwise seen from outside.
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : mesh_(&mesh) {}

    Mesh& mesh() { return *mesh_; }

    void triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color);
    // Four corners in order round the quad; wound so that its normal points
    // along `outward` (when given).
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color);
    void quadFacing(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward,
                    const Color& color);
    // A quad with texture coordinates (ta..td at a..d), facing `outward`.
    // Faces added to the mesh without uvs before it get `padUV`.
    void quadUV(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec2& ta, const Vec2& tb,
                const Vec2& tc, const Vec2& td, const Vec3& outward, const Color& color, const Vec2& padUV);
    // Gives every vertex without a uv `uv` (call once a textured mesh is done).
    static void padUVs(Mesh& m, const Vec2& uv);
    // A box centred at `center` with half extents, turned by `rotation`.
    void box(const Vec3& center, const Vec3& half, const Quat& rotation, const Color& sides, const Color& top,
             bool bottom = false);
    void box(const Vec3& center, const Vec3& half, const Color& color) {
        box(center, half, Quat(1, 0, 0, 0), color, color);
    }
    // A box of width x height cross-section from a to b (beams, cables, rails).
    void beam(const Vec3& a, const Vec3& b, float width, float height, const Color& color);
    // A vertical prism over a convex outline (x, z relative to `base`), from
    // base.y to base.y + height, with a top cap.
    void prism(const Vec3& base, const std::vector<Vec2>& outline, float height, const Color& sides,
               const Color& top);
    // A tapered n-sided column: radius r0 at the bottom, r1 at the top (0 gives a cone).
    void frustum(const Vec3& base, float r0, float r1, float height, int sides, const Color& color,
                 bool cap = true, float yawDegrees = 0);
    // Two cones base to base round `center`: apexes hUp above and hDown below.
    void bicone(const Vec3& center, float radius, float hUp, float hDown, int sides, const Color& top,
                const Color& bottom, float yawDegrees = 0);
    // A low-poly ball (octahedron subdivided once).
    void ball(const Vec3& center, float radius, const Color& color);
    // Pitched roof over a w x d rectangle (ridge along local x), turned by yaw.
    void gableRoof(const Vec3& base, float w, float d, float h, float yawDegrees, const Color& roof,
                   const Color& gable);
    // Hipped / mansard roof: the top rectangle is inset by `inset`.
    void hipRoof(const Vec3& base, float w, float d, float h, float inset, float yawDegrees,
                 const Color& roof);

private:
    void addFace(const std::vector<Vec3>& corners, const Vec3& normal, const Color& color);

    Mesh* mesh_;
};

} // namespace nc::maps
