/*
 * Builds the races of career levels 1 and 14, with and without the first-place boost, and checks
 * the line-up after a single frame. Slot 0 of carList holds the player's physics car, and slots 1
 * to 5 hold opponents that a NavMeshAgent moves. The opponents' speeds and accelerations are
 * checked against ranges, and their models for being in range and different from each other, so
 * the test does not depend on exact draws.
 */
#include "content/SceneTestFixture.h"
#include "content/cars/CarPrefabs.h"
#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "race/CarManager.h"
#include "race/CareerLevels.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "track/Map.h"
#include "vehicles/EnemyCarController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace nc;

namespace {

// The field a real race scene builds, before any car has moved.
struct RosterSceneTest : test::SceneTest {
    RosterSceneTest() : SceneTest({.tag = "roster", .seed = 5}) {}
    void TearDown() override {
        // The cases write to the static GameData, which would otherwise carry over into later
        // tests.
        GameData::resetItem();
        SceneTest::TearDown();
    }

    // The car model an opponent was made from: its body wears that model's paint.
    static int modelOf(GameObject* car) {
        // Compares the material object itself, not its colour. A car without a Body, a renderer or
        // a known paint gives -1; the null check in the loop condition ends the search at once
        // when there is no renderer.
        Transform* body = car->transform().find("Body");
        MeshRenderer* r = body ? body->gameObject()->getComponent<MeshRenderer>() : nullptr;
        for (int model = 0; model <= GameData::OTO && r; ++model)
            if (r->material == content::carPaintMaterial(model)) return model;
        return -1;
    }
    static void expectAt(GameObject* car, const Transform* place, const Transform* facing, const char* what) {
        // Place and facing are separate because a boosted car stands on another car's spawn point
        // but keeps the heading of its own. Height is not compared. The limit of 0.9999 allows a
        // heading error of about 0.8 degrees.
        Vec3 p = car->transform().position(), s = place->position();
        EXPECT_NEAR(p.x, s.x, 0.05f) << what;
        EXPECT_NEAR(p.z, s.z, 0.05f) << what;
        EXPECT_GT(glm::dot(car->transform().forward(), facing->forward()), 0.9999f)
            << what << " faces its spawn";
    }
};

} // namespace

TEST_F(RosterSceneTest, FieldStandsOnTheGridAsTheRosterPlacesIt) {
    struct Case {
        int level;
        bool firstPlace;
        bool upright; // Tokyo, Hanoi and China keep the player's car from tilting
    };
    // All four cases run in one engine, so each load must also replace the field of the race
    // before it.
    const Case cases[] = {{1, false, true}, {1, true, true}, {14, true, false}, {14, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.firstPlace ? " with" : " without") +
                     " the first-place boost");
        CareerLevels::apply(c.level);
        // Set after apply, so that the call cannot replace it, and before the load, which places
        // the cars by it.
        GameData::isFirstRacer = c.firstPlace;
        ASSERT_TRUE(engine->scenes().loadScene("SLevel_" +
                                               std::to_string(GameData::getMapID(GameData::selectedMap))));
        frames(1);
        Game* game = engine->scenes().activeScene()->findComponent<Game>();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->carManager, nullptr);
        CarManager& cm = *game->carManager;
        const auto& spawn = game->map->spawnPointsList;
        const int n = GameData::numberEnemies;
        ASSERT_EQ(n, 5);
        ASSERT_EQ(static_cast<int>(cm.carList.size()), n + 1);
        // The player and five opponents use spawn points 0 to 5, so the indexing below needs at
        // least six.
        ASSERT_GE(spawn.size(), 6u);

        GameObject* player = cm.carList[0];
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->name(), "Player");
        EXPECT_EQ(player->layer(), 11);
        EXPECT_EQ(BaseCarManager::playerscar, player);
        // With the boost the player takes spawn point 5 and each opponent moves one down, so
        // opponent 1 stands on 0 and opponent 5 on 4. Without it the player has 0 and opponent id
        // has spawn point id.
        expectAt(player, spawn[c.firstPlace ? 5 : 0], spawn[0], "player");
        RigidBody* body = player->getComponent<RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->freezeRotationX(), c.upright);
        EXPECT_FALSE(body->freezeRotationY());
        EXPECT_EQ(body->freezeRotationZ(), c.upright);
        NavMeshObstacle* obstacle = player->getComponent<NavMeshObstacle>();
        ASSERT_NE(obstacle, nullptr) << "opponents steer round the player";
        EXPECT_FLOAT_EQ(obstacle->radius(), 2);
        EXPECT_FLOAT_EQ(obstacle->height(), 3);
        EXPECT_NE(cm.playerCarController, nullptr);

        std::set<int> models;
        for (int id = 1; id <= n; ++id) {
            SCOPED_TRACE("opponent " + std::to_string(id));
            GameObject* car = cm.carList[id];
            ASSERT_NE(car, nullptr);
            EXPECT_EQ(car->name(), "Enemy_" + std::to_string(id));
            EXPECT_EQ(car->layer(), 10);
            expectAt(car, spawn[c.firstPlace ? id - 1 : id], spawn[id], "opponent");
            EXPECT_EQ(car->getComponent<RigidBody>(), nullptr) << "not a physics car";
            // Any wheel colliders on the car must be switched off, as there is no rigid body for
            // them to carry.
            for (WheelCollider* wheel : car->getComponentsInChildren<WheelCollider>(true))
                EXPECT_FALSE(wheel->enabled());
            int model = modelOf(car);
            EXPECT_GE(model, 0);
            // OTO itself is not allowed for an opponent. modelOf does recognise its paint, so such
            // a car fails here and not as an unknown model.
            EXPECT_LT(model, GameData::OTO);
            // The insert reports false for a model that is already in the set, so two opponents
            // with the same car fail.
            EXPECT_TRUE(models.insert(model).second) << "model " << model << " twice";

            NavMeshAgent* agent = car->getComponent<NavMeshAgent>();
            ASSERT_NE(agent, nullptr);
            ASSERT_NE(cm.enemyCarController[id], nullptr);
            EXPECT_EQ(cm.enemyCarController[id]->agent, agent);
            EXPECT_FLOAT_EQ(agent->angularSpeed(), 720);
            EXPECT_FALSE(agent->autoBraking());
            EXPECT_FALSE(agent->autoTraverseOffMeshLink());
            EXPECT_FLOAT_EQ(agent->radius(), 2.5f);
            EXPECT_FLOAT_EQ(agent->height(), 3);
            bool raised = model == GameData::PORSCHE_911 || model == GameData::MASERATI_GRAN_TURISMO;
            EXPECT_FLOAT_EQ(agent->baseOffset(), raised ? 0.6f : 0.0f) << "model " << model;
            // Level 1: B 72, A 65; level 14: B 107, A 80.
            const int base = c.level == 1 ? 72 : 107, bound = c.level == 1 ? 65 : 80;
            // Both ends drop by 7 for each place down the field. Opponent 2 on level 1 starts from
            // 72 - 14 = 58 and may have 39 to 57; opponent 5 on level 14 starts from 107 - 35 = 72
            // and may have 53 to 71. The speed must also be a whole number.
            EXPECT_GE(agent->speed(), base - 7 * id - 19);
            EXPECT_LE(agent->speed(), base - 7 * id - 1);
            EXPECT_EQ(agent->speed(), std::floor(agent->speed()));
            // The lower end is included and the upper is not: on level 1 the acceleration may be 5
            // but must stay below 65.
            EXPECT_GE(agent->acceleration(), 5);
            EXPECT_LT(agent->acceleration(), bound);
        }
        // The camera path follows opponent 1 in every case, whichever spawn point that car stands
        // on.
        EXPECT_EQ(cm.getCameraPathTarget(), &cm.carList[1]->transform());
    }
}
