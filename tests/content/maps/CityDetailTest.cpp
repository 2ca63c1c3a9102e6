/*
 * Checks the looks of the cities from the façade texture up to the finished scene. The atlas tests
 * read pixels and band limits, and the wall tests build single walls from those bands and inspect
 * the vertices. The CityDetail tests load whole cities through the shared fixture and walk the
 * triangles under the Scenery node, measuring them against the layout's roads. The last of them
 * compares the circuit with recorded values, so that a change to the scenery cannot shift the race
 * unnoticed.
 */
#include "content/maps/CityFixture.h"
#include "content/maps/CityGeometry.h"
#include "content/maps/Facades.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "track/Map.h"
#include "track/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace nc::maps::test {
namespace {

// The weights add up to 1, so colours within 0..1 give a brightness within 0..1, as the thresholds
// below expect.
float luminance(const Color& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// The parameter is a map id, from 0 up to but not including MAP_DEFINITION_COUNT.
class FacadeAtlasTest : public ::testing::TestWithParam<int> {};

// Every city's atlas holds the plain band and one band of each kind, stacked
// without gaps or overlaps, each showing windows against its wall; lit bands
// are the night and evening cities' and the day cities' are lit by the sun.
TEST_P(FacadeAtlasTest, HasEveryCellWithWindowsInIt) {
    const MapDefinition& def = mapDefinition(GetParam());
    const FacadeAtlas atlas = makeFacadeAtlas(def.style);
    ASSERT_NE(atlas.texture, nullptr);
    const Texture& t = *atlas.texture;
    EXPECT_EQ(t.width(), FACADE_ATLAS_WIDTH);
    EXPECT_TRUE(t.repeat) << "walls repeat the pattern along u";

    // Sorted by their top row, because the order of the cells in the atlas need not be their order
    // in the texture.
    std::vector<const FacadeCell*> byTop;
    for (const FacadeCell& c : atlas.cells)
        byTop.push_back(&c);
    std::sort(byTop.begin(), byTop.end(),
              [](const FacadeCell* a, const FacadeCell* b) { return a->top < b->top; });
    // The row where the next band has to begin. A gap or an overlap shows as a top that differs
    // from it, and after the last band it must equal the texture's height.
    int next = 0;
    for (const FacadeCell* c : byTop) {
        EXPECT_EQ(c->top, next) << "bands must tile the texture";
        EXPECT_GT(c->height, 0);
        // v grows with the row number: a band with top 64 in a texture 256 rows high would start
        // at v = 0.25.
        EXPECT_NEAR(c->v0, c->top / static_cast<float>(t.height()), 1e-6f);
        EXPECT_NEAR(c->v1, (c->top + c->height) / static_cast<float>(t.height()), 1e-6f);
        next = c->top + c->height;
    }
    EXPECT_EQ(next, t.height());

    const Vec2 plain = atlas.plainUV();
    // Strictly inside the band, so that a plain surface does not sample the border with a
    // neighbouring band.
    EXPECT_GT(plain.y, atlas.cell(FacadeKind::Plain).v0);
    EXPECT_LT(plain.y, atlas.cell(FacadeKind::Plain).v1);

    // A style that is in neither group gets just the checks common to all cities.
    const bool dark = def.style == CityStyle::Tokyo || def.style == CityStyle::China;
    const bool day =
        def.style == CityStyle::Hanoi || def.style == CityStyle::NewYork || def.style == CityStyle::Paris;
    for (FacadeKind k : {FacadeKind::Wall, FacadeKind::WallAlt, FacadeKind::Tower, FacadeKind::Shop}) {
        const FacadeCell& c = atlas.cell(k);
        SCOPED_TRACE(def.name + " cell " + std::to_string(static_cast<int>(k)));
        // Storeys and bays must be whole numbers of pixels, or the windows would drift against the
        // grid that the walls are cut to.
        EXPECT_EQ(c.height % c.floors, 0);
        EXPECT_EQ(FACADE_ATLAS_WIDTH % c.bays, 0);
        EXPECT_GT(c.floorHeight, 2.5f);
        EXPECT_GT(c.bayWidth, 1.5f);
        // The two start at opposite ends of the range, so the first pixels pull both of them in.
        // Their difference at the end is the contrast between the darkest and the brightest pixel
        // of the band.
        float lo = 1, hi = 0;
        int bright = 0;
        for (int y = c.top; y < c.top + c.height; ++y)
            for (int x = 0; x < t.width(); ++x) {
                float l = luminance(t.getPixel(x, y));
                lo = std::min(lo, l);
                hi = std::max(hi, l);
                if (l > 0.7f) ++bright;
            }
        EXPECT_GT(hi - lo, 0.3f) << "no windows to see";
        if (day) {
            EXPECT_FALSE(c.glow) << "daylight façades take the sun";
        }
        if (dark && c.glow) {
            // At least one pixel in twenty, or 5% of the band, has to be brighter than 0.7.
            EXPECT_GT(bright, c.height * t.width() / 20) << "too few lit windows";
        }
    }
    if (dark) {
        EXPECT_TRUE(atlas.cell(FacadeKind::Tower).glow) << "towers are lit after dark";
        EXPECT_TRUE(atlas.cell(FacadeKind::Shop).glow) << "shops are lit after dark";
    }
}

INSTANTIATE_TEST_SUITE_P(Cities, FacadeAtlasTest, ::testing::Range(0, MAP_DEFINITION_COUNT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The name becomes part of the test's name, where the test library
                             // accepts letters, digits and underscores and wants no duplicates. An
                             // id that mapName does not know yields "Unknown", so two such ids
                             // would clash.
                             return std::string(mapName(info.param));
                         });

// A wall takes whole bays across and whole storeys up, stacked from quads of
// at most one band each, all inside its band and facing out of the building.
TEST(FacadeWall, FitsWholeBaysAndStoreysInsideItsBand) {
    const FacadeAtlas atlas = makeFacadeAtlas(CityStyle::Paris);
    const FacadeCell& cell = atlas.cell(FacadeKind::Wall);
    Mesh mesh;
    MeshBuilder b(mesh);
    // The order of the ends decides which way the wall faces: swapping them turns the normal
    // round, as the two calls in the next test show. These are 12 m apart.
    const Vec3 left(10, 0, -7), right(10, 0, 5); // seen from +x
    // Two full bands and one storey more, so the last quad has to take a part of the band. With 4
    // floors to a band this would be 9 storeys.
    const float height = cell.floorHeight * (cell.floors * 2 + 1);
    WallSpec spec;
    spec.cell = &cell;
    spec.u0 = 0.25f;
    // Starting at another storey than the first must not push v out of the band, which the limits
    // below check.
    spec.floorOffset = 3;
    facadeWall(b, atlas, left, right, height, spec);
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
    EXPECT_EQ(mesh.triangleCount(), 3u * 2u) << "two full bands and one storey";
    float top = 0, vLo = 1, vHi = 0, uLo = 10, uHi = -10;
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        top = std::max(top, mesh.positions[i].y);
        EXPECT_GT(mesh.normals[i].x, 0.99f) << "faces away from the building";
        vLo = std::min(vLo, mesh.uvs[i].y);
        vHi = std::max(vHi, mesh.uvs[i].y);
        uLo = std::min(uLo, mesh.uvs[i].x);
        uHi = std::max(uHi, mesh.uvs[i].x);
    }
    EXPECT_NEAR(top, height, 1e-4f);
    EXPECT_GE(vLo, cell.v0);
    EXPECT_LE(vHi, cell.v1);
    EXPECT_FLOAT_EQ(uLo, 0.25f);
    // One unit of u is the whole texture width, which holds cell.bays bays, so the span in u times
    // that number is the count of bays on the wall. With bays 3 m wide, 12 m would take 4.
    const float bays = (uHi - uLo) * cell.bays;
    EXPECT_NEAR(bays, std::round(12.0f / cell.bayWidth), 1e-4f) << "whole bays across 12 m";
}

TEST(FacadeWall, LitCellsBakeTheSunIntoTheirColour) {
    const FacadeAtlas atlas = makeFacadeAtlas(CityStyle::Tokyo);
    const FacadeCell& cell = atlas.cell(FacadeKind::Tower);
    ASSERT_TRUE(cell.glow);
    // Builds one wall 10 m high from a to b and returns the red of its first vertex. The light
    // comes from +x, so the full value of 1 is expected on the wall facing it and the ambient 0.5
    // on the wall turned away.
    auto brightness = [&](const Vec3& a, const Vec3& b) {
        Mesh mesh;
        MeshBuilder builder(mesh);
        WallSpec spec;
        spec.cell = &cell;
        spec.towardLight = Vec3(1, 0, 0);
        spec.ambient = 0.5f;
        facadeWall(builder, atlas, a, b, 10, spec);
        return mesh.colors.front().r;
    };
    EXPECT_NEAR(brightness(Vec3(0, 0, -5), Vec3(0, 0, 5)), 1.0f, 1e-4f); // faces +x, the light
    EXPECT_NEAR(brightness(Vec3(0, 0, 5), Vec3(0, 0, -5)), 0.5f, 1e-4f); // faces away
}

// CityTest is a plain fixture without a parameter, so the map id comes in through the second base.
// Engine setup and teardown stay those of CityTest.
class CityDetail : public CityTest, public ::testing::WithParamInterface<int> {};

// Detail meshes drop out at a distance; buildings never do, and their walls
// carry the city's atlas. The detail the camera could never come near enough
// to see is not built: the far city is the cheap level.
TEST_P(CityDetail, DetailHasADistanceLevelAndBuildingsWearTheAtlas) {
    load(GetParam());
    const CityLayout& L = *city.layout;
    Transform* scenery = city.root->transform().find("Scenery");
    ASSERT_NE(scenery, nullptr);
    size_t detailTriangles = 0, farDetail = 0, facadeTriangles = 0;
    for (Transform* t : scenery->children()) {
        const std::string& name = t->gameObject()->name();
        auto* r = t->gameObject()->getComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr) << name;
        const bool detail = name.find("Detail_") != std::string::npos;
        if (detail) {
            EXPECT_GT(r->cullDistance, 0) << name;
            // The limit follows each city's own fog: with fog starting at 200 a detail mesh may be
            // drawn up to 250 away.
            EXPECT_LE(r->cullDistance, city.renderSettings->fogStart + 50) << name << ": fog should hide it";
        } else {
            EXPECT_EQ(r->cullDistance, 0) << name << ": buildings must not pop";
        }
        const Mesh& m = *r->mesh;
        // Searching backwards from position 0 matches at the start of the name alone, so this is a
        // prefix test. Names that begin with FacadeGlow pass it too, and exactly those must have
        // an unlit material.
        if (name.rfind("Facade", 0) == 0) {
            ASSERT_NE(r->material->texture, nullptr) << name;
            EXPECT_EQ(m.uvs.size(), m.positions.size()) << name;
            EXPECT_EQ(r->material->unlit, name.rfind("FacadeGlow", 0) == 0) << name;
            facadeTriangles += m.triangleCount();
        }
        if (!detail) continue;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            ++detailTriangles;
            // A triangle is judged by its centre. The vertex positions are compared with the roads
            // as they are, without the object's transform, so the scenery meshes have to be built
            // in city coordinates.
            Vec3 c =
                (m.positions[m.indices[i]] + m.positions[m.indices[i + 1]] + m.positions[m.indices[i + 2]]) /
                3.0f;
            if (L.roads.clearance(Vec2(c.x, c.z), 400) > 150) ++farDetail;
        }
    }
    EXPECT_GT(detailTriangles, 1000u);
    EXPECT_GT(facadeTriangles, 200u); // Nevada is mostly desert
    // Less than 2% may lie more than 150 m from the road's edge: of 50000 triangles, fewer than
    // 1000.
    EXPECT_LT(farDetail, detailTriangles / 50) << "detail built where no camera sees it";
}

// Between the road and the buildings stands the street furniture: on the
// pavement, never low over the road where the cars drive through it.
TEST_P(CityDetail, StreetFurnitureStandsOnThePavementNotOnTheRoad) {
    load(GetParam());
    const CityLayout& L = *city.layout;
    Transform* scenery = city.root->transform().find("Scenery");
    ASSERT_NE(scenery, nullptr);
    size_t onPavement = 0, onRoad = 0;
    for (Transform* t : scenery->children()) {
        if (t->gameObject()->name().find("Detail_") == std::string::npos) continue;
        const Mesh& m = *t->gameObject()->getComponent<MeshRenderer>()->mesh;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                       c = m.positions[m.indices[i + 2]];
            const Vec3 mid = (a + b + c) / 3.0f;
            const float clearance = L.roads.clearance(Vec2(mid.x, mid.z), 60);
            // The height of the triangle's lowest corner above the road surface, not above zero,
            // so that the check also holds where the road climbs.
            const float low = std::min({a.y, b.y, c.y}) - L.roadHeight(Vec2(mid.x, mid.z));
            // Negative clearance is inside the road's edge, and 0.2 m of overhang is tolerated.
            // Anything whose lowest corner is 4 m or more above the road may span it.
            if (clearance < -0.2f && low < 4.0f) ++onRoad;
            if (clearance > 1.0f && clearance < 6.0f) ++onPavement;
        }
    }
    EXPECT_EQ(onRoad, 0u);
    EXPECT_GT(onPavement, 2000u);
}

// The looks change nothing the race reads: the circuit as it was laid out.
struct Circuit {
    int id;
    int waypoints, checkpoints, pickups, barriers;
    Vec3 spawn0, spawn5;
};

// Read from the race scenes before the city detail went in.
const Circuit CIRCUITS[] = {
    {0, 102, 6, 16, 1284, {292.00f, 0.50f, 116.80f}, {322.00f, 0.50f, 123.20f}},
    {1, 97, 6, 16, 887, {432.00f, 0.50f, 136.60f}, {462.00f, 0.50f, 143.40f}},
    {2, 111, 6, 16, 1192, {347.00f, 0.50f, 116.40f}, {377.00f, 0.50f, 123.60f}},
    {3, 99, 6, 16, 680, {470.49f, 0.50f, 192.80f}, {501.06f, 0.50f, 198.21f}},
    {4, 105, 6, 20, 1353, {432.00f, 0.50f, 696.40f}, {462.00f, 0.50f, 703.60f}},
    {5, 107, 6, 16, 852, {476.85f, 0.50f, 116.00f}, {506.85f, 0.50f, 124.00f}},
};

TEST_P(CityDetail, CircuitIsAsItWas) {
    const Circuit& c = CIRCUITS[GetParam()];
    load(c.id);
    EXPECT_EQ(city.mainPath->count(), c.waypoints);
    EXPECT_EQ(static_cast<int>(city.map->checkPointList.size()), c.checkpoints);
    EXPECT_EQ(static_cast<int>(city.pickups.size()), c.pickups);
    EXPECT_EQ(city.stats.barrierCount, c.barriers);
    // Must stop the test here when it fails, because the sixth spawn point is read next.
    ASSERT_GE(city.map->spawnPointsList.size(), 6u);
    const Vec3 s0 = city.map->spawnPointsList[0]->position(), s5 = city.map->spawnPointsList[5]->position();
    // The recorded positions are rounded to two decimals, hence a tolerance of 2 cm instead of
    // equality.
    EXPECT_LT(glm::length(s0 - c.spawn0), 0.02f);
    EXPECT_LT(glm::length(s5 - c.spawn5), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Cities, CityDetail, ::testing::Range(0, MAP_DEFINITION_COUNT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(mapName(info.param));
                         });

} // namespace
} // namespace nc::maps::test
