#pragma once

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <memory>

namespace nc::primitives {

// Flat-shaded building blocks in the mesh's own space, one colour per mesh.

// An axis-aligned box of the given size centred on the origin.
std::shared_ptr<Mesh> box(const Vec3& size, const Color& color = {});
// A horizontal rectangle facing up (+y), size.x along x and size.y along z,
// centred on the origin, split into cells × cells quads (fog and lighting
// look better on large grounds with a few cells).
std::shared_ptr<Mesh> plane(const Vec2& size, const Color& color = {}, int cells = 1);
// A vertical rectangle in the xy plane facing -z (towards a camera behind it
// looking +z), centred on the origin.
std::shared_ptr<Mesh> quad(const Vec2& size, const Color& color = {});

// Appends one quad a, b, c, d (clockwise seen from the front, from the
// bottom-left corner) with its face normal and a colour. The uvs show an
// image upright: its top-left (0, 0) at b, its bottom-right (1, 1) at d.
void addQuad(Mesh& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& color);

} // namespace nc::primitives
