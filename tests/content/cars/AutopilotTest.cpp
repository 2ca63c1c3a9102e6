#include "vehicles/Autopilot.h"
#include "content/cars/CarPrefabs.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/race/RaceSceneFixture.h"
#include "vehicles/CarData.h"
#include "vehicles/PlayerCarController.h"

#include <cmath>

using namespace nc;
using namespace nc::test;

namespace {

// A flat circuit of 2.55 km between barriers 18 m apart: long straights,
// bends from 60 m to 200 m radius and an S-bend, waypoints every 25 m, and
// the player's car from its prefab on the grid.
struct AutopilotTest : RaceSceneTest {
    std::vector<Vec3> line;
    std::vector<Vec3> centre; // every metre
    Autopilot* pilot = nullptr;
    GameObject* car = nullptr;

    // Centre line: straights and arcs (turning left, counter-clockwise seen from above).
    void makeLine() {
        struct Piece {
            float length; // straight length, or 0 for an arc
            float angle;  // arc angle in degrees
            float radius;
        };
        const Piece pieces[] = {{500, 0, 0},  {0, 90, 200}, {300, 0, 0},  {0, 90, 60},
                                {200, 0, 0},  {0, 45, 90},  {0, -45, 90}, {343, 0, 0},
                                {0, 90, 120}, {237, 0, 0},  {0, 90, 150}};
        Vec3 p(600, 0, 200);
        float heading = 0; // radians, 0 along +z, positive toward +x
        std::vector<Vec3> dense{p};
        for (const Piece& piece : pieces) {
            if (piece.length > 0) {
                for (float s = 1; s <= piece.length; s += 1) {
                    p += Vec3(std::sin(heading), 0, std::cos(heading));
                    dense.push_back(p);
                }
            } else if (piece.radius > 0) {
                float total = glm::radians(std::fabs(piece.angle)) * piece.radius;
                float turn = -glm::radians(piece.angle) / total; // left is negative yaw
                for (float s = 1; s <= total; s += 1) {
                    heading += turn;
                    p += Vec3(std::sin(heading), 0, std::cos(heading));
                    dense.push_back(p);
                }
            }
        }
        // Close the loop with a straight back to the start, then sample every 25 m.
        Vec3 start = dense.front();
        while (math::distance(p, start) > 1) {
            p += math::normalizeSafe(start - p);
            dense.push_back(p);
        }
        for (size_t i = 0; i + 25 < dense.size(); i += 25)
            line.push_back(dense[i]);
        centre = dense;
    }

    // Barriers (layer 8) along both edges of an 18 m road, as the maps build them.
    void buildBarriers() {
        const float halfWidth = 9.0f;
        for (size_t i = 0; i + 10 < centre.size(); i += 10) {
            Vec3 a = centre[i], b = centre[i + 10];
            Vec3 dir = math::normalizeSafe(b - a);
            Vec3 right(dir.z, 0, -dir.x);
            for (float side : {-1.0f, 1.0f}) {
                GameObject* wall = GameObject::create("Barrier");
                wall->setLayer(8);
                wall->transform().setPosition((a + b) * 0.5f + right * (side * (halfWidth + 0.5f)) +
                                              Vec3(0, 0.6f, 0));
                wall->transform().setRotation(math::lookRotation(dir));
                wall->addComponent<BoxCollider>()->setSize(Vec3(1.0f, 1.2f, glm::length(b - a) + 0.8f));
            }
        }
    }

    void buildTrack() {
        buildScene();
        makeLine();
        buildBarriers();
        mainPath->waypointList.clear();
        mainPath->defaultRadius = 14;
        for (const Vec3& p : line)
            mainPath->waypointList.push_back({true, 14, p});
        // The grid behind the line, facing along the first straight.
        Vec3 dir = math::normalizeSafe(line[1] - line[0]);
        for (int i = 0; i < 6; ++i) {
            map->spawnPointsList[i]->setPosition(line[0] - dir * (40.0f - 5 * i) +
                                                 Vec3(i % 2 ? 3 : -3, 0, 0));
            map->spawnPointsList[i]->setRotation(math::lookRotation(dir));
        }
        std::vector<Vec3> vertices;
        std::vector<uint32_t> indices;
        const int cells = 16;
        const float size = 100;
        for (int i = 0; i <= cells; ++i)
            for (int j = 0; j <= cells; ++j)
                vertices.push_back(Vec3(i * size - 200, 0, j * size - 200));
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                uint32_t a = i * (cells + 1) + j, b = a + 1, c = a + cells + 1, d = c + 1;
                indices.insert(indices.end(), {a, b, d, a, d, c});
            }
        GameObject::create("Ground")->addComponent<MeshCollider>()->setMesh(vertices, indices);
        content::registerCarPrefabs(engine->resources());
        pilot = GameObject::find("GameManager")->addComponent<Autopilot>();
    }

    // Distance from the car to the centre line.
    float offLine(const Vec3& p) const {
        float best = 1e9f;
        for (const Vec3& c : centre)
            best = std::min(best, math::distance(Vec3(p.x, 0, p.z), Vec3(c.x, 0, c.z)));
        return best;
    }
};

} // namespace

namespace {

// Two laps with the autopilot; what it did on the way.
struct RaceRun {
    float worstOffLine = 0;
    float topSpeed = 0;
    bool nitroUsed = false;
    bool braked = false;
};

struct AutopilotRace : AutopilotTest {
    // Builds the track for a race of `laps` with no opponents and runs the
    // countdown out; false when no car was spawned.
    bool startAlone(int laps) {
        GameData::numberRaces = laps;
        GameData::numberEnemies = 0;
        buildTrack();
        engine->runFrame(FRAME);
        car = game->carManager ? game->carManager->carList[0] : nullptr;
        if (!car) return false;
        for (int i = 0; i < 600 && Game::GameState() == Game::START; ++i)
            engine->runFrame(FRAME);
        return true;
    }

    RaceRun race(int selectedCar, int upgrades) {
        RaceRun r;
        ProfileManager::userProfile->setSelectedCar(selectedCar);
        nc::CarProfile& p = ProfileManager::userProfile->CarProfile()[selectedCar];
        p.setIsBought(true);
        p.setAcceleration(upgrades);
        p.setSpeed(upgrades);
        p.setHandling(upgrades);
        p.setNitro(upgrades);
        if (!startAlone(2)) return r;
        int frames = 0;
        while (Game::GameState() == Game::RUNNING && frames < 60 * 200) {
            engine->runFrame(FRAME);
            ++frames;
            r.worstOffLine = std::max(r.worstOffLine, offLine(car->transform().position()));
            r.topSpeed = std::max(r.topSpeed, glm::length(car->getComponent<RigidBody>()->velocity()));
            r.nitroUsed = r.nitroUsed || car->getComponent<CarData>()->IsNitroUsing();
            r.braked = r.braked || pilot->braking();
            EXPECT_GT(car->transform().up().y, 0.8f) << "stays on its wheels";
        }
        RecordProperty("raceSeconds", std::to_string(game->DeltaTime()));
        RecordProperty("worstOffLine", std::to_string(r.worstOffLine));
        RecordProperty("topSpeed", std::to_string(r.topSpeed));
        return r;
    }
};
} // namespace

TEST_F(AutopilotRace, WeakestCarDrivesTheCircuitOnTheLineAndWins) {
    RaceRun r = race(GameData::ASTON_MARTIN_DB9, 0);
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(Game::GameState() == Game::WIN || game->carManager->isDecided()) << "two laps done";
    EXPECT_LT(game->DeltaTime(), 120) << "about 57 m/s on average";
    EXPECT_LT(r.worstOffLine, 8.5f) << "between the barriers, 9 m either side";
    EXPECT_EQ(pilot->respawns(), 0);
    EXPECT_TRUE(r.braked) << "slows for the 60 m bend";
    EXPECT_TRUE(r.nitroUsed) << "boosts on the straights";
    EXPECT_GT(r.topSpeed, 62) << "nitro takes it past the normal top speed";
}

TEST_F(AutopilotRace, StrongestCarKeepsItsLineAtNitroSpeed) {
    RaceRun r = race(GameData::PORSCHE_911, 5);
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(Game::GameState() == Game::WIN || game->carManager->isDecided());
    EXPECT_LT(r.worstOffLine, 8.5f);
    EXPECT_EQ(pilot->respawns(), 0);
    EXPECT_GT(r.topSpeed, 120);
}

// The line is kept for a few frames between layings: never more than three
// frames, nor once the car has gone about three metres on.
TEST_F(AutopilotRace, LaysItsLineAgainWithinThreeFramesOrThreeMetres) {
    ASSERT_TRUE(startAlone(1));
    // A new line is laid in the other of the autopilot's two buffers, so a
    // kept line is one still at the same address. The car moves in the fixed
    // steps, before the autopilot looks, so its place after a frame is the
    // place the autopilot saw.
    const void* buffer = nullptr;
    Vec3 laidAt(0.0f);
    int age = 0, kept = 0, laid = 0;
    for (int frame = 0; frame < 60 * 20 && Game::GameState() == Game::RUNNING; ++frame) {
        engine->runFrame(FRAME);
        ASSERT_GE(pilot->line().size(), 3u);
        Vec3 p = car->transform().position();
        if (pilot->line().data() != buffer) {
            buffer = pilot->line().data();
            laidAt = p;
            age = 0;
            ++laid;
            continue;
        }
        ++age;
        ++kept;
        EXPECT_LT(age, 3) << "frame " << frame;
        EXPECT_LT(math::distance(Vec3(p.x, 0, p.z), Vec3(laidAt.x, 0, laidAt.z)), 3.0f) << "frame " << frame;
    }
    EXPECT_GT(laid, 60 * 20 / 3 - 5) << "laid at least every third frame";
    EXPECT_GT(kept, 60 * 20 / 4) << "and kept in between";
}

// A car thrown over a barrier and driving on beside the road, well within the
// distance that counts as lost, is put back on the road.
TEST_F(AutopilotRace, CarBehindABarrierIsPutBackOnTheRoad) {
    ASSERT_TRUE(startAlone(2));
    // On the first straight, 13 m right of the middle: 3 m beyond the barrier.
    Vec3 dir = math::normalizeSafe(line[2] - line[1]);
    Vec3 right(dir.z, 0, -dir.x);
    car->transform().setPosition(line[2] + right * 13.0f + Vec3(0, 0.5f, 0));
    car->transform().setRotation(math::lookRotation(dir));
    car->getComponent<RigidBody>()->setVelocity(dir * 30.0f);
    for (int frame = 0; frame < 60 * 5 && pilot->respawns() == 0; ++frame)
        engine->runFrame(FRAME);
    EXPECT_EQ(pilot->respawns(), 1);
    EXPECT_LT(offLine(car->transform().position()), 8.0f) << "back between the barriers";
}
