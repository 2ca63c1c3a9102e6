#include "content/maps/CityFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace nc;
using namespace nc::maps;

namespace {

// FNV-1a over whole numbers: positions in millimetres and colours in 1/1000,
// so the last bits of a float do not move the hash, the city's layout does.
struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    void add(float f, float unit) { add(static_cast<int64_t>(std::llround(f / unit))); }
    void add(const Vec3& v, float unit) {
        add(v.x, unit);
        add(v.y, unit);
        add(v.z, unit);
    }
    void add(const std::string& s) {
        add(static_cast<int64_t>(s.size()));
        for (char c : s)
            add(static_cast<int64_t>(c));
    }
    void add(const Mesh& m) {
        add(static_cast<int64_t>(m.positions.size()));
        for (const Vec3& p : m.positions)
            add(p, 0.001f);
        for (const Vec3& n : m.normals)
            add(n, 0.001f);
        for (const Vec4& c : m.colors)
            add(Vec3(c), 0.001f);
        for (const Vec2& uv : m.uvs)
            add(Vec3(uv, 0), 0.001f);
        for (uint32_t i : m.indices)
            add(static_cast<int64_t>(i));
    }
};

// Every mesh of the city in scene order, where it stands, and the pictures on it.
void addCity(Fnv& f, const Transform& t) {
    f.add(t.gameObject()->name());
    f.add(t.position(), 0.001f);
    for (const MeshRenderer* r : t.gameObject()->getComponents<MeshRenderer>()) {
        if (r->mesh) f.add(*r->mesh);
        if (r->lodMesh) f.add(*r->lodMesh);
        if (r->material && r->material->texture)
            for (uint8_t b : r->material->texture->pixels())
                f.add(static_cast<int64_t>(b));
    }
    for (const Transform* c : t.children())
        addCity(f, *c);
}

struct CityHashTest : test::CityTest {};

} // namespace

// The cities come from their map definitions and the content generator alone.
// These are the hashes of the six cities as built today. A change to the
// generator, its seeding or the order of its draws changes every city (and so
// the scenery every race drives through), as does a change to what a city
// holds (its roads, buildings, pickups): either must update this table on
// purpose, never by accident.
TEST_F(CityHashTest, EveryCityIsBuiltTheSameOnEveryRun) {
    const uint64_t expected[] = {
        0x2f1b2785d55b272full, // Tokyo
        0x126cc885d3d109d7ull, // Hanoi
        0xbc144a16f4037cf9ull, // New York
        0x4b12c428793574ceull, // Nevada
        0xbbcce1524a0b1fd8ull, // China
        0x3dbbffa41cf01e34ull, // Paris
    };
    for (int map = 0; map < 6; ++map) {
        SCOPED_TRACE(test::mapName(map));
        load(map);
        Fnv f;
        addCity(f, city.root->transform());
        char got[32];
        std::snprintf(got, sizeof(got), "0x%016llxull", static_cast<unsigned long long>(f.h));
        EXPECT_EQ(f.h, expected[map]) << "city " << map << " hashes to " << got;
        engine->scenes().unloadActive();
    }
}
