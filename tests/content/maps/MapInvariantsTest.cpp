/*
 * Holds the map definitions, and the cities built from them, to a table with one row per city. The
 * parameterised tests run once for each row and look at the definition, at the loaded city as the
 * race reads it, and at its minimap. The plain tests at the end load no scene: they compare
 * definitions with one another, or build a bare layout and measure its centreline.
 */
#include "content/maps/CityFixture.h"
#include "engine/render/Light.h"
#include "track/Map.h"
#include "track/Path.h"
#include "track/PathChangingController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace nc::maps::test {
namespace {

// What each city must have that the content check does not look at.
struct CityRow {
    int id;
    CityStyle style;
    // Kinds that must be present; their order is not checked, and further landmarks are allowed.
    std::vector<LandmarkKind> landmarks;
    // An exact count. Each sub-path adds one entry to the map's path list and two path switches,
    // so China's 1 means 2 paths and 2 switches.
    int subPaths;
    float minRise; // highest minus lowest point of the road, at least / at most
    float maxRise;
};

const CityRow ROWS[] = {
    {0, CityStyle::Tokyo, {LandmarkKind::Expressway}, 0, 0, 0.01f},
    {1, CityStyle::Hanoi, {LandmarkKind::LakePavilion}, 0, 0, 0.01f},
    {2, CityStyle::NewYork, {LandmarkKind::SuspensionBridge}, 0, 0, 0.01f},
    {3, CityStyle::Nevada, {LandmarkKind::CasinoStrip, LandmarkKind::Mesas}, 0, 8, 15},
    {4, CityStyle::China, {LandmarkKind::SpiredTower, LandmarkKind::TraditionalGate}, 1, 0, 0.01f},
    {5,
     CityStyle::Paris,
     {LandmarkKind::LatticeTower, LandmarkKind::RoundaboutIsland, LandmarkKind::Boulevard},
     0,
     0,
     0.01f},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in CityRow's namespace.
// Failures then show the city's name instead of raw bytes.
void PrintTo(const CityRow& row, std::ostream* os) {
    *os << mapName(row.id);
}

class MapInvariants : public CityTest, public ::testing::WithParamInterface<CityRow> {};

TEST_P(MapInvariants, DefinitionMatchesTheCity) {
    const CityRow& row = GetParam();
    const MapDefinition& def = mapDefinition(row.id);
    EXPECT_EQ(def.id, row.id);
    EXPECT_EQ(def.style, row.style);
    EXPECT_GE(def.roadWidth, 16);
    EXPECT_LE(def.roadWidth, 20);
    for (LandmarkKind k : row.landmarks)
        EXPECT_TRUE(std::any_of(def.landmarks.begin(), def.landmarks.end(),
                                [&](const Landmark& l) { return l.kind == k; }))
            << "landmark " << static_cast<int>(k) << " missing";
    EXPECT_EQ(static_cast<int>(def.subPaths.size()), row.subPaths);
}

TEST_P(MapInvariants, BuiltCityHasEverythingTheRaceReads) {
    const CityRow& row = GetParam();
    load(row.id);
    const CityLayout& L = *city.layout;

    // A fast car (60 m/s on average) laps in 40 to 70 s.
    const float lap = city.mainPath->getPathLength();
    // At 60 m/s these limits allow a lap of 2400 to 4200 m.
    EXPECT_GE(lap / 60.0f, 40.0f);
    EXPECT_LE(lap / 60.0f, 70.0f);

    // Heights: Nevada rises and dips, gently; the others are flat.
    float lo = 1e9f, hi = -1e9f, steepest = 0;
    const auto& s = L.main.samples();
    for (size_t i = 0; i < s.size(); ++i) {
        lo = std::min(lo, s[i].pos.y);
        hi = std::max(hi, s[i].pos.y);
        // The modulo pairs the last sample with the first, so the stretch that closes the lap is
        // checked as well.
        const RoadSample& next = s[(i + 1) % s.size()];
        // Height change over the spacing of the samples: with samples 5 m apart, 0.2 m gives 0.04
        // and passes, 0.4 m gives 0.08 and fails.
        steepest = std::max(steepest, std::fabs(next.pos.y - s[i].pos.y) / L.main.step());
    }
    EXPECT_GE(hi - lo, row.minRise);
    EXPECT_LE(hi - lo, row.maxRise);
    EXPECT_LT(steepest, 0.06f) << "a grade over 6 %";

    // The objects the race controller and the car look for.
    ASSERT_NE(city.map, nullptr);
    EXPECT_EQ(city.map->gameObject()->name(), "Map");
    EXPECT_EQ(static_cast<int>(city.map->pathList.size()), 1 + row.subPaths);
    EXPECT_EQ(static_cast<int>(city.pathSwitches.size()), 2 * row.subPaths);
    ASSERT_NE(city.leftTrail, nullptr);
    ASSERT_NE(city.rightTrail, nullptr);
    EXPECT_EQ(city.leftTrail->name(), "LeftTrail");
    EXPECT_EQ(city.rightTrail->name(), "RightTrail");
    // Both trails must exist but start switched off.
    EXPECT_FALSE(city.leftTrail->activeSelf());
    EXPECT_FALSE(city.rightTrail->activeSelf());
    ASSERT_NE(city.cameraPath, nullptr);
    EXPECT_GE(city.cameraPath->count(), 3);
    EXPECT_NE(city.cameraPath, city.mainPath);
    ASSERT_NE(city.sun, nullptr);
    ASSERT_NE(city.renderSettings, nullptr);
    EXPECT_TRUE(city.renderSettings->fog);
    EXPECT_GE(city.map->checkPointList.size(), 5u);
    std::set<std::string> kinds;
    for (GameObject* p : city.pickups)
        kinds.insert(p->name());
    // The set drops duplicates, so each of the three names must occur at least once and no other
    // may, however many pickups there are.
    EXPECT_EQ(kinds, (std::set<std::string>{"BlueNitro", "Dollar", "RedNitro"}));

    // Software rendering budget, and a real navigation mesh.
    EXPECT_LT(city.stats.triangleCount, 150000u);
    EXPECT_TRUE(city.stats.navMeshBuilt) << city.stats.navMeshMessage;
    EXPECT_GT(city.stats.buildingCount, 40);
}

TEST_P(MapInvariants, MinimapCoversTheWorldRectangleUpright) {
    load(GetParam().id);
    const MinimapImage& m = *city.minimap;
    const Vec3 end = city.map->worldEnd->position();
    // World (0, 0) is the bottom-left corner, worldEnd the top-right one.
    EXPECT_NEAR(m.toPixel(0, 0).x, 0, 1e-3);
    EXPECT_NEAR(m.toPixel(0, 0).y, m.height, 1e-3);
    EXPECT_NEAR(m.toPixel(end.x, end.z).x, m.width, 1e-3);
    EXPECT_NEAR(m.toPixel(end.x, end.z).y, 0, 1e-3);
    EXPECT_LE(std::max(m.width, m.height), 200);
    // Road pixels are light and opaque; far from the roads it is dark and see-through.
    for (int w = 4; w < city.mainPath->count(); w += 9) {
        Vec3 p = city.mainPath->position(w);
        Vec2 px = m.toPixel(p.x, p.z);
        const uint8_t* c = m.at(static_cast<int>(px.x), static_cast<int>(px.y));
        EXPECT_GT(c[3], 200) << "waypoint " << w;
        // The bytes are promoted to int before adding, so the sum cannot wrap. Over 600 of a
        // possible 765 means an average channel above 200.
        EXPECT_GT(c[0] + c[1] + c[2], 600) << "waypoint " << w;
    }
    int clear = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y)[3] < 160) ++clear;
    // More than half of the whole picture must qualify: a 200 by 150 image needs over 15000 such
    // pixels.
    EXPECT_GT(clear, m.width * m.height / 2);
    // Off the roads it is nearly clear: a car beside the player shows through it.
    int seeThrough = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y)[3] < 64) ++seeThrough;
    EXPECT_GT(seeThrough, m.width * m.height / 2);
}

INSTANTIATE_TEST_SUITE_P(Cities, MapInvariants, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<CityRow>& info) {
                             // The name becomes part of the test's name, so it must be unique per
                             // row and hold only letters, digits and underscores.
                             return std::string(mapName(info.param.id));
                         });

// One screenshot tells the cities apart: each has its own sky and ground.
TEST(MapDefinitions, EachCityHasItsOwnLook) {
    // Sums the absolute differences of red, green and blue; alpha does not count.
    auto dist = [](const Color& a, const Color& b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    };
    for (int a = 0; a < MAP_DEFINITION_COUNT; ++a)
        for (int b = a + 1; b < MAP_DEFINITION_COUNT; ++b) {
            const MapDefinition &da = mapDefinition(a), &db = mapDefinition(b);
            EXPECT_NE(da.style, db.style);
            float d = dist(da.atmosphere.skyHorizon, db.atmosphere.skyHorizon) +
                      dist(da.atmosphere.skyTop, db.atmosphere.skyTop) +
                      dist(da.palette.ground, db.palette.ground);
            // The threshold applies to the three colours together, so two cities may share a sky
            // if the ground differs enough: 0.1 in each ground channel already gives 0.3.
            EXPECT_GT(d, 0.25f) << da.name << " and " << db.name << " look alike";
        }
}

TEST(MapDefinitions, UnknownIdFallsBackToTokyoWithAWarning) {
    LogCapture log;
    // Comparing addresses shows that the fallback hands out the Tokyo definition itself, not a
    // copy. The ids 9 and -1 cover both sides of the valid range.
    EXPECT_EQ(&mapDefinition(9), &mapDefinition(0));
    EXPECT_EQ(&mapDefinition(-1), &mapDefinition(0));
    EXPECT_TRUE(log.contains("No map 9"));
}

// China's hairpin: somewhere the road turns round by 160 degrees or more within 130 m.
TEST(MapLayouts, ChinaHasAHairpin) {
    auto L = buildLayout(mapDefinition(4));
    ASSERT_TRUE(L->ok) << L->error;
    const Centreline& m = L->main;
    bool found = false;
    for (float s = 0; s < m.length() && !found; s += 4) {
        // Near the end of the lap s + 130 exceeds the road's length, so the scan relies on at()
        // accepting such distances.
        Vec3 a = m.at(s).forward, b = m.at(s + 130).forward;
        // Headings are flattened so that slopes do not count. The cosine of 160 degrees is about
        // -0.94: a full reversal gives -1 and passes, a 150 degree turn gives about -0.87 and does
        // not.
        if (glm::dot(glm::normalize(Vec3(a.x, 0, a.z)), glm::normalize(Vec3(b.x, 0, b.z))) <
            std::cos(160 * math::DEG2RAD))
            found = true;
    }
    EXPECT_TRUE(found);
}

// Tokyo's long straight runs under the expressway for at least 500 m.
TEST(MapLayouts, TokyoLongStraightUnderTheExpressway) {
    const MapDefinition& def = mapDefinition(0);
    auto L = buildLayout(def);
    ASSERT_TRUE(L->ok);
    const Landmark& e = def.landmarks.front();
    // The checks below read pos and pos2 as the two ends of the expressway, so it must be the
    // first landmark in the list.
    ASSERT_EQ(e.kind, LandmarkKind::Expressway);
    float s0 = L->main.project(e.pos), s1 = L->main.project(e.pos2);
    EXPECT_GE(L->main.forwardDistance(s0, s1), 500);
    // The loop ends at s0 plus the forward distance rather than at s1, because s1 is the smaller
    // number when the straight runs across the start of the lap.
    for (float s = s0; s < s0 + L->main.forwardDistance(s0, s1); s += 10)
        EXPECT_NEAR(L->main.at(s).curvature, 0, 1e-5);
}

} // namespace
} // namespace nc::maps::test
