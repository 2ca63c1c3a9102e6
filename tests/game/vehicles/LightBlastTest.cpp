/*
 * Builds a bare car without starting a race, runs one frame, and then checks the particle systems
 * behind its light blast: their initial state, which of them activate() plays, and what a second
 * call does.
 */
#include "game/vehicles/VehicleFixture.h"

using namespace nc;
using namespace nc::test;

namespace {
struct LightBlastTest : VehicleTest {
    LightBlastController* blast = nullptr;
    void SetUp() override {
        VehicleTest::SetUp();
        GameObject* car = buildCar("Player");
        blast = car->getComponent<CarData>()->lightBlast;
        engine->runFrame(FRAME);
    }
};
} // namespace

TEST_F(LightBlastTest, StartsStoppedAtTripleSpeed) {
    for (ParticleSystem* p : {blast->holyBlast, blast->glow, blast->ray, blast->sparkles, blast->ring}) {
        EXPECT_TRUE(p->isStopped());
        EXPECT_FLOAT_EQ(p->playbackSpeed, 3);
    }
}

TEST_F(LightBlastTest, ActivatePlaysAllButTheRayAndDoesNotRestartABurst) {
    blast->activate();
    EXPECT_TRUE(blast->holyBlast->isPlaying());
    EXPECT_TRUE(blast->glow->isPlaying());
    EXPECT_TRUE(blast->sparkles->isPlaying());
    EXPECT_TRUE(blast->ring->isPlaying());
    EXPECT_TRUE(blast->ray->isStopped());
    engine->runFrame(FRAME);
    float t = blast->holyBlast->time();
    ASSERT_GT(t, 0);
    blast->activate();
    EXPECT_FLOAT_EQ(blast->holyBlast->time(), t) << "a burst still playing is not rewound";
    // The 600-frame limit keeps a burst that never ends from hanging the test; the assertion after
    // the loop then fails. Only once the burst has stopped does activate() start it again from
    // time 0.
    for (int i = 0; i < 600 && !blast->holyBlast->isStopped(); ++i)
        engine->runFrame(FRAME);
    ASSERT_TRUE(blast->holyBlast->isStopped());
    blast->activate();
    EXPECT_TRUE(blast->holyBlast->isPlaying());
    EXPECT_FLOAT_EQ(blast->holyBlast->time(), 0);
}
