/*
 * Drives a car into a wall after a short and a long run-up and compares what ImpactEffect reports
 * at the first knock of each crash.
 */
#include "content/cars/CarDriveFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "race/Layers.h"
#include "vehicles/ImpactEffect.h"

using namespace nc;
using namespace nc::test;

// A real car driven into a real barrier: the harder it hits, the more sparks
// and the brighter the flash.
TEST_F(CarDriveTest, DrivingIntoABarrierThrowsSparksAsHardAsTheHit) {
    struct Hit {
        int knocks;
        int sparks;
        float flash;
    };
    auto crash = [&](Vec3 at, float runUp) -> Hit {
        spawn(GameData::ASTON_MARTIN_DB9, at);
        GameObject* wall = GameObject::create("Barrier");
        wall->setLayer(Layers::BARRIER);
        wall->transform().setPosition(at + Vec3(0, 1, runUp));
        wall->addComponent<BoxCollider>()->setSize(Vec3(30, 2, 1));
        ImpactEffect* impact = car->getComponent<ImpactEffect>();
        EXPECT_NE(impact, nullptr);
        if (!impact) return {};
        // Stops at the first knock, so the sparks and flash are read while fresh. If none comes
        // within the limit, the knock count stays 0 and the checks below fail.
        runUntil(20, [&] { return impact->knocks() > 0; });
        return {impact->knocks(), impact->sparks->particleCount(), impact->flash()};
    };
    Hit soft = crash(Vec3(0, 0, 0), 4);
    // The first wall is still standing and 30 wide, so the second run starts 300 to the side.
    Hit hard = crash(Vec3(300, 0, 0), 150);
    EXPECT_GT(soft.knocks, 0);
    EXPECT_GT(soft.sparks, 0);
    EXPECT_GT(hard.sparks, soft.sparks);
    EXPECT_GT(hard.flash, soft.flash);
}
