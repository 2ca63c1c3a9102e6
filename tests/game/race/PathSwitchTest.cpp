/*
 * Checks what happens when a car leaves a trigger at an end of a side path. The fixture starts a
 * race, adds the side path and the player's car, and a test then builds a trigger, turns the car
 * and calls onTriggerExit by hand. The car's heading against the trigger's direction decides the
 * outcome, which is read from the player's path changer and the car's next waypoint.
 */
#include "engine/physics/BoxCollider.h"
#include "game/race/RaceSceneFixture.h"
#include "track/PathChangingController.h"
#include "vehicles/CarData.h"
#include "vehicles/PlayerCarController.h"

using namespace nc;
using namespace nc::test;

namespace {

// A sub path from (300,0,100) north-west to (100,0,300), and the player's
// car (layer 11) with a collider on a child object.
struct PathSwitchTest : RaceSceneTest {
    Path* sub = nullptr;
    GameObject* car = nullptr;
    BoxCollider* carCollider = nullptr;
    std::unique_ptr<PlayerCarController> player;

    // Index 1 is the sub path because SetUp pushes it onto the map's list after the main path, so
    // this must run after SetUp.
    PathChangingController* trigger(int in, int out) {
        PathChangingController* t = GameObject::create("Switch")->addComponent<PathChangingController>();
        t->subPathID = 1;
        t->inWaypointID = in;
        t->outWaypointID = out;
        engine->runFrame(FRAME); // its start finds the race controller
        return t;
    }
    void SetUp() override {
        RaceSceneTest::SetUp();
        startRace();
        sub = GameObject::create("Sub")->addComponent<Path>();
        for (int k = 0; k <= 4; ++k)
            sub->waypointList.push_back({true, 1, Vec3(300 - 50.0f * k, 0, 100 + 50.0f * k)});
        map->pathList.push_back(sub);
        CarManager* cm = game->carManager.get();
        car = GameObject::create("Player");
        car->setLayer(11);
        carCollider = GameObject::create("Body", car)->addComponent<BoxCollider>();
        cm->carList = {car};
        // The fixture owns the controller and the car manager is handed only its pointer.
        player = std::make_unique<PlayerCarController>(car->addComponent<CarData>());
        cm->playerCarController = player.get();
        cm->initCarInfo();
    }
    void face(const Vec3& dir) { car->transform().setRotation(math::lookRotation(dir)); }
};

} // namespace

TEST_F(PathSwitchTest, DirectionComesFromTheEndThatTheTriggerGuards) {
    PathChangingController* entry = trigger(4, 12);
    // Both directions point out of the sub path: (300,0,100) - (250,0,150) = (50,0,-50) at its
    // start, and (100,0,300) - (150,0,250) = (-50,0,50) at its end.
    EXPECT_EQ(entry->direction, sub->position(0) - sub->position(1));
    PathChangingController* exit = trigger(12, 12); // equal ids: the end of the sub path
    EXPECT_EQ(exit->direction, sub->position(4) - sub->position(3));
}

TEST_F(PathSwitchTest, OnlyThePlayersCarSwitchesPaths) {
    PathChangingController* entry = trigger(4, 12);
    // The heading (-50,0,50) against the direction (50,0,-50) gives a dot product of -5000, well
    // below 0.
    face(sub->position(1) - sub->position(0)); // driving into the sub path
    car->setLayer(10);
    entry->onTriggerExit(*carCollider);
    EXPECT_EQ(player->pathChanger, nullptr) << "an opponent leaving the trigger changes nothing";
    car->setLayer(11);
    entry->onTriggerExit(*carCollider);
    EXPECT_EQ(player->pathChanger, entry);
    EXPECT_EQ(game->carManager->carInfo[0]->NextWaypoint(), 1);
}

TEST_F(PathSwitchTest, ExactlyPerpendicularIsNotTheSameDirection) {
    PathChangingController* entry = trigger(4, 12);
    Vec3 d = entry->direction;
    // With d = (50,0,-50) the heading is (50,0,50), and 2500 - 2500 = 0.
    face(Vec3(-d.z, 0, d.x)); // perpendicular: dot product 0, not below it
    entry->onTriggerExit(*carCollider);
    EXPECT_EQ(player->pathChanger, nullptr);
    EXPECT_EQ(game->carManager->carInfo[0]->NextWaypoint(), 4) << "back to the main path at inWaypointID";
}
