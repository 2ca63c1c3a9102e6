/*
 * Checks how the race controller counts laps, ranks cars, switches between paths and decides a
 * race, and how its static helpers set rewards and opponents. The fixture tests build a field with
 * makeField, move cars by writing their transforms, and call cm->update() so that the manager
 * takes in the new positions. Car 0 is the player, and a car's index in carList serves as its id.
 * Standings lag one update behind positions, so tests that need a settled order update twice. The
 * CarManagerRules tests call static functions and the id pool without a scene.
 */
#include "game/race/RaceSceneFixture.h"
#include "track/PathChangingController.h"
#include "vehicles/CarData.h"
#include "vehicles/PlayerCarController.h"

using namespace nc;
using namespace nc::test;

namespace {

// The race controller with cars that are plain objects moved by the test, so
// progress, standings and the end rules can be driven exactly.
struct CarManagerTest : RaceSceneTest {
    // Borrowed from the game and fetched anew by each makeField. It is null until then, so place,
    // drive and addShortcut need makeField to have run.
    CarManager* cm = nullptr;
    // Owned here; the manager is only given the raw pointer.
    std::unique_ptr<PlayerCarController> player;

    // The order matters: startRace comes first because the manager is taken from the running game,
    // and initCarInfo comes last, once the car list, the player and the enemy slots are filled.
    // Cars start 20 m short of waypoint 0 at (100, 0, 100) and face waypoint 1, so the first
    // crossing of the line is still ahead of them.
    void makeField(int cars) {
        startRace();
        cm = game->carManager.get();
        cm->carList.clear();
        for (int id = 0; id < cars; ++id) {
            GameObject* car = GameObject::create(id == 0 ? "Player" : "Enemy_" + std::to_string(id));
            car->transform().setPosition(Vec3(80, 0, 100)); // just behind the line
            car->transform().setRotation(math::lookRotation(Vec3(1, 0, 0)));
            cm->carList.push_back(car);
        }
        player = std::make_unique<PlayerCarController>(cm->carList[0]->addComponent<CarData>());
        cm->playerCarController = player.get();
        // One empty slot per car: the opponents have no controller and stay where a test places
        // them.
        cm->enemyCarController.assign(cars, nullptr);
        cm->initCarInfo();
    }
    // Sub path 1: a shortcut from waypoint 4 (300,100) straight across to
    // waypoint 12 (100,300), known to every car.
    Path* addShortcut() {
        Path* sub = GameObject::create("SubPath")->addComponent<Path>();
        sub->defaultRadius = 10;
        // Each step is 50 m on both axes, about 70.7 m along the diagonal. The five points make a
        // shortcut of roughly 283 m, against 400 m on the main path from waypoint 4 to 12.
        for (int k = 0; k <= 4; ++k)
            sub->waypointList.push_back({true, 1, Vec3(300 - 50.0f * k, 0, 100 + 50.0f * k)});
        map->pathList.push_back(sub);
        // makeField built the car infos before this sub path joined the map, so their path lists
        // are set again here.
        for (auto& info : cm->carInfo)
            info->pathList = map->pathList;
        return sub;
    }
    // Only moves the object; progress and standings follow at the next cm->update().
    void place(int id, Vec3 p) { cm->carList[id]->transform().setPosition(p); }
    // Drives a car along the main path through waypoints from..to (inclusive), one per frame.
    void drive(int id, int from, int to) {
        for (int w = from; w <= to; ++w) {
            // The modulo lets a drive run over the line: with 16 waypoints, w = 16 is waypoint 0
            // of the next lap. No waypoint may be left out, since a missed one stays the car's
            // target.
            place(id, mainPath->position(w % mainPath->count()));
            cm->update();
        }
    }
};

} // namespace

TEST_F(CarManagerTest, LapsCountFromNumberRaces) {
    GameData::numberRaces = 3;
    makeField(1);
    EXPECT_EQ(cm->carInfo[0]->NumberRaces(), 3);
    drive(0, 0, 0);
    EXPECT_EQ(cm->carInfo[0]->NumberRaces(), 2) << "crossing the line at the start uses one count";
    EXPECT_EQ(cm->carInfo[0]->NextWaypoint(), 1);
    // 800 m per lap: two more laps, then the distance from waypoint 1 to the line.
    EXPECT_NEAR(cm->carInfo[0]->RemainingDistance(), 50 + 750 + 2 * 800, 0.5f);
    drive(0, 1, 16);
    EXPECT_EQ(cm->carInfo[0]->NumberRaces(), 1);
    drive(0, 17, 32);
    EXPECT_EQ(cm->carInfo[0]->NumberRaces(), 0);
    // Waypoint 47 is the last one before the line, so the race must still be running with the
    // count at 0. Step 48 is waypoint 0 again and takes the count to -1, which makes four
    // crossings for three laps.
    drive(0, 33, 47);
    EXPECT_EQ(Game::GameState(), Game::RUNNING);
    drive(0, 48, 48);
    EXPECT_EQ(cm->carInfo[0]->NumberRaces(), -1) << "the third lap is done";
}

TEST_F(CarManagerTest, MissedWaypointIsKeptAndDistanceGrows) {
    makeField(1);
    drive(0, 0, 1);
    ASSERT_EQ(cm->carInfo[0]->NextWaypoint(), 2);
    place(0, mainPath->position(2) + Vec3(0, 0, 20)); // beside waypoint 2, outside its 10 m radius
    cm->update();
    float d1 = cm->carInfo[0]->RemainingDistance();
    // The car is now about 54 m from waypoint 2 (50 m along, 20 m aside) instead of 20 m. The
    // distance is still measured through the missed waypoint, so driving on makes it longer.
    place(0, mainPath->position(3) + Vec3(0, 0, 20));
    cm->update();
    EXPECT_EQ(cm->carInfo[0]->NextWaypoint(), 2);
    EXPECT_GT(cm->carInfo[0]->RemainingDistance(), d1);
}

TEST_F(CarManagerTest, StandingsShowAGainedPlaceOneFrameLate) {
    makeField(3);
    EXPECT_EQ(cm->getOrder(0), 1) << "construction order before the first update";
    EXPECT_EQ(cm->getOrder(2), 3);
    for (int id = 0; id < 3; ++id)
        place(id, mainPath->position(0));
    cm->update(); // everyone crosses the line; equal distances keep the order
    // All three head for waypoint 1 at x = 150, so they have 35, 15 and 25 m to go to it. The
    // settled order is therefore car 1, car 2, car 0.
    place(0, Vec3(115, 0, 100));
    place(1, Vec3(135, 0, 100));
    place(2, Vec3(125, 0, 100));
    cm->update();
    // The positions handed out this frame still come from the old order.
    EXPECT_EQ(game->menuRenderer->PlayerOrder(), 1);
    cm->update();
    EXPECT_EQ(game->menuRenderer->PlayerOrder(), 3);
    EXPECT_EQ(cm->getOrder(1), 1);
    EXPECT_EQ(cm->getOrder(2), 2);
    EXPECT_EQ(cm->getOrder(7), 3) << "an unknown id is last";
    // carDistance is kept sorted with the shortest remaining distance, the leader, first.
    EXPECT_LE(cm->carDistance[0]->Distance(), cm->carDistance[1]->Distance());
    EXPECT_LE(cm->carDistance[1]->Distance(), cm->carDistance[2]->Distance());
}

TEST_F(CarManagerTest, EqualDistancesKeepTheirOrder) {
    makeField(3);
    place(0, Vec3(120, 0, 100));
    place(1, Vec3(120, 0, 100));
    place(2, Vec3(120, 0, 100));
    cm->update();
    cm->update();
    EXPECT_EQ(cm->getOrder(0), 1);
    EXPECT_EQ(cm->getOrder(1), 2);
    EXPECT_EQ(cm->getOrder(2), 3);
}

TEST_F(CarManagerTest, WrongWayIsStrictlyBeyondNinetyDegrees) {
    makeField(1);
    EXPECT_FALSE(cm->carInfo[0]->isWrongWay()) << "no direction before the first update";
    drive(0, 0, 0); // across the line: the segment ahead runs along +x
    place(0, Vec3(120, 0, 100));
    Transform& t = cm->carList[0]->transform();
    // Forward is compared with +x. A yaw of 90 points straight along the segment, while a yaw of
    // -100 gives a forward.x of about -0.98, which is clearly backwards.
    struct Case {
        Quat facing;
        bool wrong;
    } cases[] = {{math::fromEuler(Vec3(0, 90, 0)), false},
                 {Quat(1, 0, 0, 0), false}, // +z: exactly perpendicular
                 {math::fromEuler(Vec3(0, -100, 0)), true},
                 {math::fromEuler(Vec3(0, 180, 0)), true}};
    for (const Case& c : cases) {
        t.setRotation(c.facing);
        cm->update();
        EXPECT_EQ(game->menuRenderer->IsWrongWay(), c.wrong) << t.forward().x << "," << t.forward().z;
    }
}

TEST_F(CarManagerTest, PathSwitchMovesThePlayerOntoASubPathAndBack) {
    makeField(1);
    // A shortcut from waypoint 4 (300,100) straight across to waypoint 12 (100,300).
    Path* sub = addShortcut();
    PathChangingController* entry = GameObject::create("Entry")->addComponent<PathChangingController>();
    entry->subPathID = 1;
    entry->inWaypointID = 4;
    entry->outWaypointID = 12;

    // Stops with waypoint 4 as the next target, the point where the shortcut branches off.
    drive(0, 0, 3);
    // The first argument says whether the car faces into the sub path, and isBrake reverses its
    // meaning. The four calls here cover each pairing: facing in without braking, or facing out
    // while braking, enters the sub path; the other two lead to the main path.
    cm->changePath(true, entry); // driving into the sub path
    EXPECT_EQ(player->pathChanger, entry);
    EXPECT_EQ(cm->carInfo[0]->NextWaypoint(), 1);
    place(0, sub->position(0));
    cm->update();
    float onSub = cm->carInfo[0]->RemainingDistance();
    // Three parts: 70.7 m to the next sub point, 212 m on to the sub path's last point, then the
    // main path from the entry's outWaypointID 12 to the line (200 m) plus the laps left.
    float expected = math::distance(sub->position(0), sub->position(1)) + sub->getDistance(1, 4, 0) +
                     mainPath->getDistance(12, 0, cm->carInfo[0]->NumberRaces());
    EXPECT_NEAR(onSub, expected, 0.5f);

    cm->isBrake = true;
    cm->changePath(false, entry); // reversing back into it
    EXPECT_EQ(cm->carInfo[0]->NextWaypoint(), 4);
    cm->isBrake = false;
    cm->changePath(false, entry); // out onto the main path
    EXPECT_EQ(player->pathChanger, nullptr);
    // Leaving through the entry resumes at its inWaypointID, 4, and not at outWaypointID 12, so
    // the part the shortcut would have saved is still to be driven.
    EXPECT_EQ(cm->carInfo[0]->NextWaypoint(), 4);
    cm->isBrake = true;
    cm->changePath(true, entry); // braking while facing in: back to the main path too
    EXPECT_EQ(player->pathChanger, nullptr);
}

TEST_F(CarManagerTest, RespawnOnTheShortcutPutsTheCarBackOnItAndLapsGoOnCounting) {
    GameData::numberRaces = 1;
    makeField(1);
    // The shortcut from waypoint 4 (300,100) to waypoint 12 (100,300), with its
    // entry and exit triggers.
    Path* sub = addShortcut();
    auto trigger = [&](int in, int out) {
        auto* t = GameObject::create("Switch")->addComponent<PathChangingController>();
        t->subPathID = 1;
        t->inWaypointID = in;
        t->outWaypointID = out;
        return t;
    };
    PathChangingController* entry = trigger(4, 12);
    // Both ids are 12 because leaving takes the next main waypoint from inWaypointID, and this
    // trigger stands where the shortcut rejoins.
    PathChangingController* exit = trigger(12, 12);

    drive(0, 0, 3);
    cm->changePath(true, entry);
    place(0, sub->position(1));
    cm->update();
    ASSERT_EQ(cm->carInfo[0]->NextWaypoint(), 2);
    // No update runs between this move and the respawn, so the progress is still that of the
    // shortcut, between its points 1 and 2.
    place(0, Vec3(600, -40, 600)); // off the road
    cm->respawnPlayerCar();

    Transform& t = cm->carList[0]->transform();
    Vec3 a = sub->position(1), b = sub->position(2);
    // The midpoint of (250, 150) and (200, 200) is (225, 175), lifted by 2 m. The same indices on
    // the main path would give (175, 100), so a mix-up of paths shows here.
    EXPECT_NEAR(glm::length(t.position() - Vec3((a.x + b.x) / 2, a.y + 2, (a.z + b.z) / 2)), 0, 1e-3f)
        << "between the shortcut's waypoints, not the main path's";
    EXPECT_GT(glm::dot(t.forward(), glm::normalize(b - a)), 0.999f);
    EXPECT_EQ(player->pathChanger, entry) << "still on the shortcut";
    EXPECT_EQ(cm->carInfo[0]->NextWaypoint(), 2);

    for (int k = 2; k <= 4; ++k) {
        place(0, sub->position(k));
        cm->update();
    }
    cm->changePath(false, exit); // out of the shortcut's far end
    EXPECT_EQ(player->pathChanger, nullptr);
    EXPECT_EQ(cm->carInfo[0]->NextWaypoint(), 12);
    // Step 16 is the line, which takes the count from 0 to -1 although main waypoints 4 to 11 were
    // not visited on this lap.
    drive(0, 12, 16);
    EXPECT_EQ(cm->carInfo[0]->NumberRaces(), -1) << "the lap through the shortcut counts";
}

TEST_F(CarManagerTest, EndRulesAndRewards) {
    struct Case {
        int level;
        int mode;
        int position;    // 1-based place of the player
        int checkpoints; // passed by the player
        bool won;
        int reward; // before the double-reward boost
        // In the career rows a win earns 4 minus the place in stars, so first place gives 3 and
        // third gives 1. Fourth place loses in each mode tried, and too few checkpoints lose even
        // from first place.
        int stars;  // LastReward of the level afterwards
    } cases[] = {
        {-1, GameData::NORMAL, 1, 0, true, 800, 0},
        {-1, GameData::NORMAL, 3, 0, true, 600, 0},
        {-1, GameData::NORMAL, 4, 0, false, 0, 0},
        {-1, GameData::CHECK_POINT, 1, 3, false, 0, 0}, // 4 needed
        {-1, GameData::CHECK_POINT, 2, 4, true, 700, 0},
        {34, GameData::CHECK_POINT, 2, 9, true, 1000 + 200, 2},
        {34, GameData::CHECK_POINT, 1, 8, false, 0, 0},
        {3, GameData::TIME_TRIAL, 1, 0, true, 2500 + 1000, 3}, // Paris
        {3, GameData::TIME_TRIAL, 4, 0, false, 0, 0},
        {0, GameData::NORMAL, 3, 0, true, 200 + 50, 1}, // Hanoi
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " mode " + std::to_string(c.mode) + " place " +
                     std::to_string(c.position));
        // Runs the fixture's teardown and setup by hand so that each row starts from a fresh game,
        // with no outcome or reward left from the row before.
        TearDown();
        SetUp();
        if (c.level >= 0) CareerLevels::apply(c.level);
        // Set after CareerLevels::apply so that the row's mode, time and laps stand whatever the
        // level chose, and before makeField, which starts the race.
        GameData::selectedMode = static_cast<GameData::GAME_MODE>(c.mode);
        GameData::duration = 30;
        GameData::numberRaces = 1;
        makeField(4);
        player->numberCheckPoint = c.checkpoints;
        // Everyone crosses the line, then the opponents ahead of the player take
        // the places before it (nearer to waypoint 1 at x = 150).
        for (int id = 0; id < 4; ++id)
            place(id, mainPath->position(0));
        cm->update();
        // For place 3, cars 1 and 2 stand at x = 135 ahead of the player at 120, and car 3 at 110
        // behind. For place 1 no id is below 1, so all opponents are behind.
        for (int id = 1; id < 4; ++id)
            place(id, Vec3(id < c.position ? 135 : 110, 0, 100));
        place(0, Vec3(120, 0, 100));
        cm->update();
        cm->update();
        ASSERT_EQ(cm->getOrder(0), c.position);
        // A normal race ends by laps, so the count is set to its finished value directly. The
        // other modes end by time, so the clock is run past the 30 s duration.
        if (c.mode == GameData::NORMAL)
            cm->carInfo[0]->numberRaces = -1;
        else
            runFor(30.5f);
        for (int f = 0; f < 3 && Game::GameState() == Game::RUNNING && !cm->isDecided(); ++f)
            cm->update();
        // isDecided() is true only for a win, while a loss shows as the LOSE state. decision.made,
        // checked below, is true for both.
        EXPECT_EQ(cm->isDecided(), c.won);
        EXPECT_EQ(Game::GameState() == Game::LOSE, !c.won);
        EXPECT_EQ(game->Reward(), c.reward);
        if (c.level >= 0) {
            EXPECT_EQ(ProfileManager::userProfile->MapProfile()[c.level].LastReward(), c.stars);
        }
        // The outcome keeps the deciding frame's place and prize, though the
        // field races on under the close-up.
        const RaceOutcome& outcome = cm->outcome();
        EXPECT_TRUE(outcome.decision.made);
        EXPECT_EQ(outcome.decision.place, c.position);
        EXPECT_EQ(outcome.reward, c.reward);
        if (!c.won) continue;
        // More laps left means a longer remaining distance, which drops the player to fourth once
        // two updates have settled the order.
        cm->carInfo[0]->numberRaces = 5; // laps behind everyone
        cm->update();
        cm->update();
        ASSERT_EQ(cm->getOrder(0), 4);
        EXPECT_EQ(outcome.decision.place, c.position);
        // Refreshes the place and the standings from the current order, while decision keeps the
        // place that settled the race.
        cm->recordOutcome();
        EXPECT_EQ(outcome.place, 4);
        ASSERT_EQ(outcome.standings.size(), 4u);
        EXPECT_EQ(outcome.standings.back().id, 0);
    }
}

// A place off the podium, or stars out of range, earns nothing; more stars
// or a better place never earn less.
TEST(CarManagerRules, RewardsGrowWithTheResultAndStopOffThePodium) {
    for (int map = 0; map < GameData::MAP_COUNT; ++map)
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE("map " + std::to_string(map) + " mode " + std::to_string(mode));
            EXPECT_EQ(CarManager::calculateReward(map, mode, 0), 0);
            EXPECT_EQ(CarManager::calculateReward(map, mode, 4), 0);
            for (int star = 1; star < 3; ++star)
                EXPECT_LT(CarManager::calculateReward(map, mode, star),
                          CarManager::calculateReward(map, mode, star + 1));
        }
    // This takes a place and not a star count, so the better result is the smaller number: 800,
    // 700 and 600 for places 1 to 3 in the quick race rows above.
    EXPECT_EQ(CarManager::quickRaceReward(0), 0);
    EXPECT_EQ(CarManager::quickRaceReward(4), 0);
    EXPECT_GT(CarManager::quickRaceReward(1), CarManager::quickRaceReward(2));
    EXPECT_GT(CarManager::quickRaceReward(2), CarManager::quickRaceReward(3));
}

TEST(CarManagerRules, OpponentDifficulty) {
    Random::seed(7);
    struct Case {
        int level, id, selectedCar;
        float minSpeed, maxSpeed, maxAcceleration;
    } cases[] = {
        {35, 1, 0, 136, 154, 104}, {0, 5, 0, 18, 36, 64},   {-1, 1, 9, 126, 144, 104},
        {-1, 1, 0, 36, 54, 104},   {99, 2, 1, 39, 57, 104}, {33, 3, 0, 112, 130, 104},
    };
    // The values are random, so 200 draws per row are held against inclusive bounds. In the two
    // quick race rows for opponent 1, picking car 9 instead of 0 raises the speed range by 90.
    // Speeds are whole numbers and the acceleration has a floor of 5.
    for (const Case& c : cases) {
        for (int trial = 0; trial < 200; ++trial) {
            float speed, acceleration;
            BaseCarManager::enemyDifficulty(c.level, c.id, c.selectedCar, speed, acceleration);
            ASSERT_GE(speed, c.minSpeed) << c.level;
            ASSERT_LE(speed, c.maxSpeed) << c.level;
            ASSERT_GE(acceleration, 5);
            ASSERT_LE(acceleration, c.maxAcceleration);
            ASSERT_EQ(speed, std::floor(speed));
        }
    }
}

TEST(CarManagerRules, IdPoolHandsOutDistinctIds) {
    Random::seed(3);
    ID_Pool pool(10);
    std::vector<int> seen;
    for (int i = 0; i < 10; ++i)
        seen.push_back(pool.allocateID());
    // Ids come out in random order. Once sorted, ten values equal to their own index prove that
    // each of 0 to 9 was handed out exactly once.
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_EQ(pool.allocateID(), ID_Pool::EMPTY);
    // The pool is empty at this point, so a size of 1 after adding the same id twice shows that
    // duplicates are dropped.
    pool.addID(4);
    pool.addID(4);
    EXPECT_EQ(pool.idList.size(), 1u);
    pool.removeID(4);
    EXPECT_TRUE(pool.idList.empty());
    EXPECT_EQ(BaseCarManager::getCarPrefab(GameData::LAMBORHINI_LP560), "Prefabs/Cars/Lamborghini_LP560");
    // A car number outside the known ones falls back to a default prefab.
    EXPECT_EQ(BaseCarManager::getCarPrefab(42), "Prefabs/Cars/Bentley_V8");
}
