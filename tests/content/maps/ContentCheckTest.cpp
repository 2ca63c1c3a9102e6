/*
 * Runs the content check over the shipped maps and expects a clean report, then proves that the
 * check notices damage. A table pairs a map with a function that breaks one thing in it and with a
 * fragment of the complaint that should follow. The parameterised test loads the city, asserts
 * that checkCity finds nothing, applies the damage to the live scene and checks again. As the city
 * was clean beforehand, a matching complaint can only come from the damage.
 */
#include "content/maps/ContentCheck.h"
#include "content/maps/CityFixture.h"
#include "engine/physics/BoxCollider.h"
#include "track/Map.h"
#include "track/Path.h"
#include "track/PathChangingController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace nc::maps::test {
namespace {

// Matches a fragment anywhere in a complaint, so the table can leave out the ids and distances
// that vary with the layout. An empty list gives false.
bool anyFault(const std::vector<std::string>& faults, const std::string& text) {
    return std::any_of(faults.begin(), faults.end(),
                       [&](const std::string& f) { return f.find(text) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults)
        out += f + "\n";
    return out;
}

TEST(ContentCheck, EveryMapPassesAndPrintsOneLinePerMap) {
    Engine engine;
    std::ostringstream out;
    EXPECT_EQ(runContentCheck(out), 0) << out.str();
    const std::string text = out.str();
    for (int id = 0; id < MAP_DEFINITION_COUNT; ++id) {
        // The id, the name and ": lap " together pin the search to this map's own report line.
        std::string head = "SLevel_" + std::to_string(id) + " " + mapDefinition(id).name + ": lap ";
        size_t at = text.find(head);
        // Has to stop the test here: substr below throws when it is given npos as its start.
        ASSERT_NE(at, std::string::npos) << text;
        std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_NE(line.find(" waypoints, "), std::string::npos) << line;
        EXPECT_NE(line.find(" checkpoints, nav mesh "), std::string::npos) << line;
        EXPECT_NE(line.find(": ok"), std::string::npos) << line;
    }
    EXPECT_NE(text.find("all maps passed the content check"), std::string::npos);
}

// The check must see the faults it exists for. Each case breaks one thing in
// a sound city and expects the matching complaint.
struct Sabotage {
    const char* name;
    int mapId;
    const char* expected;
    void (*apply)(CityScene& city, Scene& scene);
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as raw bytes.
void PrintTo(const Sabotage& s, std::ostream* os) {
    *os << s.name;
}

void movePickupOffRoad(CityScene& c, Scene&) {
    // 60 along both axes is a shift of about 85 in the ground plane.
    Transform& t = c.pickups.front()->transform();
    t.setPosition(t.position() + Vec3(0, 0, 60) + Vec3(60, 0, 0));
}
void swapGrid(CityScene& c, Scene&) {
    // Swaps only the list entries. The spawn points stay where they stand, so it is their order
    // along the road that becomes wrong.
    std::swap(c.map->spawnPointsList[0], c.map->spawnPointsList[5]);
}
void turnSpawn(CityScene& c, Scene&) {
    c.map->spawnPointsList[2]->rotate(Vec3(0, 1, 0), 30);
}
void tooFewCheckpoints(CityScene& c, Scene&) {
    c.map->checkPointList.resize(2);
}
void dropWaypoint(CityScene& c, Scene&) {
    auto& w = c.map->pathList[0]->waypointList;
    // Old waypoints 9 and 11 become neighbours, so two spacings merge into one. With 20 as the
    // least allowed spacing, two of them on a fairly straight stretch exceed the limit of 40.
    w.erase(w.begin() + 10);
}
void openBarrier(CityScene& c, Scene& scene) {
    Transform* barriers = c.root->transform().find("Barriers");
    GameObject::destroy(barriers->child(barriers->childCount() / 2)->gameObject());
    // No frame runs between the damage and the second check, so the destroyed piece has to be
    // flushed out of the scene by hand.
    scene.flushDestroyed();
}
void barrierAcrossTheRoad(CityScene& c, Scene&) {
    Transform* barriers = c.root->transform().find("Barriers");
    RoadSample rs = c.layout->main.at(500);
    Transform* b = barriers->child(7);
    b->setPosition(rs.pos + Vec3(0, 0.4f, 0));
    // Looking along the road's right vector turns the piece across the lane. Its old place is left
    // open as well, so further complaints may appear beside the expected one.
    b->setRotation(math::lookRotation(rs.right));
}
void swapSwitchNumbers(CityScene& c, Scene&) {
    PathChangingController* entry = c.pathSwitches.front();
    std::swap(entry->inWaypointID, entry->outWaypointID);
}
void reverseSubPath(CityScene& c, Scene&) {
    // Path 0 is the main loop, so index 1 is the first sub path. The reference matters: reversing
    // a copy would leave the map intact.
    auto& w = c.map->pathList[1]->waypointList;
    std::reverse(w.begin(), w.end());
}
void destinationOffRoad(CityScene& c, Scene&) {
    Transform* d = c.map->destinationList[1];
    d->setPosition(d->position() + Vec3(0, 0, 70) + Vec3(70, 0, 0));
}
void reorderDestinations(CityScene& c, Scene&) {
    // Both destinations keep their positions and stay reachable; only the order of visiting them
    // is broken.
    std::swap(c.map->destinationList[0], c.map->destinationList[1]);
}
void checkpointNotTrigger(CityScene& c, Scene&) {
    c.map->checkPointList[3]->getComponent<BoxCollider>()->setTrigger(false);
}

class ContentCheckSabotage : public CityTest, public ::testing::WithParamInterface<Sabotage> {};

TEST_P(ContentCheckSabotage, IsReported) {
    const Sabotage& s = GetParam();
    load(s.mapId);
    ASSERT_TRUE(checkCity(city).empty()) << joined(checkCity(city));
    s.apply(city, *scene);
    std::vector<std::string> faults = checkCity(city);
    // Other complaints are allowed, because one fault can cause several. The whole list is printed
    // when the expected one is absent.
    EXPECT_TRUE(anyFault(faults, s.expected)) << "expected \"" << s.expected << "\" in:\n" << joined(faults);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, ContentCheckSabotage,
    ::testing::Values(Sabotage{"PickupOffRoad", 0, "is not on the road", movePickupOffRoad},
                      Sabotage{"GridOutOfOrder", 1, "is not ahead of spawn point", swapGrid},
                      Sabotage{"SpawnFacingAside", 1, "does not face waypoint 1", turnSpawn},
                      Sabotage{"TooFewCheckpointsForLevel34", 3, "career level 34", tooFewCheckpoints},
                      Sabotage{"WaypointGap", 2, "apart (20 to 40 expected)", dropWaypoint},
                      Sabotage{"BarrierGap", 5, "a gap in the barrier", openBarrier},
                      Sabotage{"BarrierOnTheRoad", 1, "a barrier stands on the road", barrierAcrossTheRoad},
                      Sabotage{"SwitchNumbersSwapped", 4, "the sub path ends", swapSwitchNumbers},
                      Sabotage{"SubPathReversed", 4, "would switch the wrong way", reverseSubPath},
                      Sabotage{"DestinationOffMesh", 2, "cannot be reached on the navigation mesh",
                               destinationOffRoad},
                      Sabotage{"DestinationsOutOfOrder", 0, "not a short drive on", reorderDestinations},
                      Sabotage{"CheckpointSolid", 4, "has no trigger box", checkpointNotTrigger}),
    [](const ::testing::TestParamInfo<Sabotage>& info) { return std::string(info.param.name); });

} // namespace
} // namespace nc::maps::test
