/*
 * Drives the engine core frame by frame and checks the calls, positions and numbers that come out.
 * Tests that create objects have an Engine alive first, since objects are made through static
 * calls that take no engine. In the frame-order tests, recording components append to one shared
 * log, and the log is cleared between phases so that each expectation covers just the calls since
 * then. Game time moves on through runFrame, which also finishes destruction and scene changes
 * requested during play. The math and random tests need no engine and fix their seeds, so they
 * repeat exactly.
 */
#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace nc;

namespace {

// About 0.0167 s, shorter than the 0.02 s fixed step: a fresh engine's first frame runs no fixed
// step, and the second, with 0.0333 s gathered, runs one.
constexpr float FRAME = 1.0f / 60.0f;

// Records the moments it receives, in order.
class Recorder : public Component {
public:
    std::vector<std::string>* log;
    // Prefixes every entry, so several recorders can share one log and show the order between
    // their objects.
    std::string tag;
    Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    void awake() override { log->push_back(tag + ".awake"); }
    void onEnable() override { log->push_back(tag + ".onEnable"); }
    void start() override { log->push_back(tag + ".start"); }
    void fixedUpdate() override { log->push_back(tag + ".fixedUpdate"); }
    void update() override { log->push_back(tag + ".update"); }
    void lateUpdate() override { log->push_back(tag + ".lateUpdate"); }
    void onGUI() override { log->push_back(tag + ".onGUI"); }
    void onDisable() override { log->push_back(tag + ".onDisable"); }
    void onDestroy() override { log->push_back(tag + ".onDestroy"); }
};

class Stepper : public Component {
public:
    int fired = 0;
    Stepper() {
        // The name is the key that invoke, isInvoking and cancelInvoke take later; the callback
        // captures this component, so each instance counts its own firings.
        bindStep("ring", [this] { ++fired; });
    }
};

struct CoreTest : ::testing::Test {
    std::vector<std::string> log; // outlives the engine, whose teardown still reports moments
    Engine engine;
    void runFor(float seconds) {
        // Rounds to the nearest whole frame, so a quotient just below 54 for 0.9 s still gives 54
        // frames instead of 53.
        int frames = static_cast<int>(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine.runFrame(FRAME);
    }
};

} // namespace

TEST_F(CoreTest, MomentsRunInFrameOrder) {
    GameObject* o = GameObject::create("A");
    o->addComponent<Recorder>(&log, "a");
    // Both moments run inside addComponent, before any frame; start waits for the first frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.onEnable"}));
    log.clear();
    engine.runFrame(0.021f); // one fixed step of 0.02 s
    EXPECT_EQ(log,
              (std::vector<std::string>{"a.start", "a.fixedUpdate", "a.update", "a.lateUpdate", "a.onGUI"}));
    log.clear();
    engine.runFrame(0.001f); // the accumulator holds 0.002 s: no fixed step
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "a.lateUpdate", "a.onGUI"}));
}

TEST_F(CoreTest, DeactivationAndDestructionAtFrameEnd) {
    GameObject* parent = GameObject::create("P");
    GameObject* child = GameObject::create("C", parent);
    child->addComponent<Recorder>(&log, "c");
    engine.runFrame(FRAME);
    log.clear();

    // The child is told at once, before any frame runs, although only its parent was switched off.
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(log, (std::vector<std::string>{"c.onDisable"}));
    EXPECT_EQ(GameObject::find("C"), nullptr) << "inactive objects are not found";
    engine.runFrame(FRAME);
    EXPECT_EQ(log.size(), 1u) << "no moments while inactive";

    parent->setActive(true);
    // Drops what reactivation logged, so the list below starts with the destruction.
    log.clear();
    // Destroying disables at once, but onDestroy and the removal wait for the coming frame, which
    // gives the doomed child no update.
    GameObject::destroy(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"c.onDisable"}));
    engine.runFrame(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"c.onDisable", "c.onDestroy"}));
    // The child went with its parent; a leftover of either would still be listed in the scene.
    EXPECT_TRUE(engine.scenes().activeScene()->objects().empty());
}

TEST_F(CoreTest, ComponentAddedInactiveWakesWhenActivated) {
    GameObject* o = GameObject::create("O");
    o->setActive(false);
    o->addComponent<Recorder>(&log, "r");
    // Even awake is held back while the object is inactive; activation then delivers it ahead of
    // onEnable.
    EXPECT_TRUE(log.empty());
    o->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r.awake", "r.onEnable"}));
}

TEST_F(CoreTest, DelayedStepsFollowGameTime) {
    Stepper* s = GameObject::create("S")->addComponent<Stepper>();
    s->invoke("ring", 1.0f);
    EXPECT_TRUE(s->isInvoking("ring"));
    // 54 frames bring game time to 0.9 s, short of the delay; the next 12 bring it to 1.1 s, past
    // it.
    runFor(0.9f);
    EXPECT_EQ(s->fired, 0);
    runFor(0.2f);
    EXPECT_EQ(s->fired, 1);

    // At time scale 0.2 one game second takes five real seconds.
    Time::setTimeScale(0.2f);
    s->invoke("ring", 1.0f);
    // 4.8 real seconds at scale 0.2 are 0.96 game seconds, just too few; another 0.4 make 1.04.
    runFor(4.8f);
    EXPECT_EQ(s->fired, 1);
    runFor(0.4f);
    EXPECT_EQ(s->fired, 2);

    // Frozen time never fires it; cancelling drops it.
    Time::setTimeScale(0);
    s->invoke("ring", 0.1f);
    runFor(5.0f);
    EXPECT_EQ(s->fired, 2);
    s->cancelInvoke("ring");
    Time::setTimeScale(1);
    // Ten times the cancelled delay at normal speed, so a call still pending would show up here.
    runFor(1.0f);
    EXPECT_EQ(s->fired, 2);
    EXPECT_FALSE(s->isInvoking("ring"));
}

TEST_F(CoreTest, UnknownStepIsLoggedNotRun) {
    LogCapture capture;
    Stepper* s = GameObject::create("S")->addComponent<Stepper>();
    // The name is looked up when the call is made: the message is expected with no frame run, and
    // nothing stays pending.
    s->invoke("nope", 0.1f);
    EXPECT_TRUE(capture.contains("no step named \"nope\""));
    EXPECT_FALSE(s->isInvoking("nope"));
}

namespace {
// Marks the game time at its start, after the timed wait and after the load, so the number of
// marks tells how far it got. The operation is handed out through op so the test can watch the
// same load the routine waits on.
Routine countdown(std::vector<double>* marks, std::shared_ptr<AsyncOperation>* op) {
    marks->push_back(Time::time());
    co_await WaitForSeconds{0.5f};
    marks->push_back(Time::time());
    *op = Engine::instance().scenes().loadSceneAsync("Next");
    co_await WaitForSceneLoad{*op};
    marks->push_back(Time::time());
}

// Has no behaviour of its own; a routine needs a component to run on.
class Loader : public Component {};
} // namespace

TEST_F(CoreTest, RoutinesWaitForGameTimeAndSceneLoads) {
    engine.scenes().registerScene("Next", [](Scene& s) { s.createObject("InNext"); });
    std::vector<double> marks;
    std::shared_ptr<AsyncOperation> op;
    GameObject* holder = GameObject::create("Holder");
    // The routine lives on this object's component, so the object must outlast the scene change
    // for the third mark to be made.
    GameObject::dontDestroyOnLoad(holder);
    holder->addComponent<Loader>()->startRoutine(countdown(&marks, &op));
    ASSERT_EQ(marks.size(), 1u) << "runs up to its first wait at once";
    runFor(0.45f);
    EXPECT_EQ(marks.size(), 1u);
    // Bounded, so a wait that never ends fails the assertion below instead of hanging the test.
    for (int i = 0; i < 10 && marks.size() < 2; ++i)
        engine.runFrame(FRAME);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_GE(marks[1] - marks[0], 0.5);
    ASSERT_TRUE(op);
    // The load began in the frame just run and must not be finished within it.
    EXPECT_FALSE(op->isDone());
    float lastProgress = op->progress();
    for (int i = 0; i < 5 && !op->isDone(); ++i) {
        engine.runFrame(FRAME);
        EXPECT_GE(op->progress(), lastProgress);
        lastProgress = op->progress();
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    // One more frame gives the routine its chance to resume once the load is done.
    engine.runFrame(FRAME);
    EXPECT_EQ(marks.size(), 3u);
    EXPECT_NE(GameObject::find("InNext"), nullptr);
    EXPECT_NE(GameObject::find("Holder"), nullptr) << "persistent objects survive the change";
}

TEST_F(CoreTest, SceneLoadDuringFrameWaitsForFrameEnd) {
    struct Switcher : Component {
        bool done = false;
        void update() override {
            // The scene holding this object must survive the call, because done is written right
            // after it; that is why a change asked for in mid-frame has to wait.
            if (!done) Engine::instance().scenes().loadScene("B");
            done = true;
        }
    };
    engine.scenes().registerScene("A", [](Scene& s) { s.createObject("a")->addComponent<Switcher>(); });
    engine.scenes().registerScene("B", [](Scene& s) { s.createObject("b"); });
    LogCapture capture;
    EXPECT_FALSE(engine.scenes().loadScene("Missing"));
    EXPECT_TRUE(capture.contains("Unknown scene \"Missing\""));
    // Between frames no component code is running, so the change takes effect at once, without a
    // frame.
    ASSERT_TRUE(engine.scenes().loadScene("A"));
    EXPECT_EQ(engine.scenes().activeScene()->name(), "A");
    engine.runFrame(FRAME);
    EXPECT_EQ(engine.scenes().activeScene()->name(), "B");
    EXPECT_EQ(GameObject::find("a"), nullptr);
}

TEST_F(CoreTest, PrefabsInstantiateAtTheirPlacement) {
    engine.resources().registerPrefab("Prefabs/Box", [] {
        // The factory builds the object and its children and returns the root; instantiate then
        // puts that root at the requested place.
        GameObject* root = GameObject::create("Box");
        GameObject::create("Lid", root)->transform().setLocalPosition(Vec3(0, 1, 0));
        return root;
    });
    GameObject* box =
        engine.resources().instantiate("Prefabs/Box", Vec3(5, 0, 5), math::fromEuler(Vec3(0, 90, 0)));
    ASSERT_NE(box, nullptr);
    Transform* lid = box->transform().find("Lid");
    ASSERT_NE(lid, nullptr);
    // The box stands at y = 0 and a yaw turns about the y axis, so the lid keeps its height of 1.
    EXPECT_NEAR(lid->position().y, 1.0f, 1e-5f);
    LogCapture capture;
    EXPECT_EQ(engine.resources().instantiate("Prefabs/None"), nullptr);
    EXPECT_TRUE(capture.contains("No resource at \"Prefabs/None\""));
}

TEST(TransformTest, LocalWorldAndDirections) {
    Engine engine;
    GameObject* parent = GameObject::create("P");
    parent->transform().setPosition(Vec3(10, 0, 0));
    parent->transform().setEulerAngles(Vec3(0, 90, 0));
    EXPECT_NEAR(parent->transform().forward().x, 1.0f, 1e-5f) << "positive yaw turns forward toward +x";
    GameObject* child = GameObject::create("C", parent);
    child->transform().setLocalPosition(Vec3(0, 0, 2));
    // The parent's 90 degree yaw turns local +z into world +x, so (0, 0, 2) lands at (10 + 2, 0,
    // 0).
    Vec3 w = child->transform().position();
    EXPECT_NEAR(w.x, 12.0f, 1e-4f);
    EXPECT_NEAR(w.z, 0.0f, 1e-4f);
    Vec3 back = parent->transform().inverseTransformPoint(w);
    EXPECT_NEAR(back.z, 2.0f, 1e-4f);

    // Re-parenting keeps the world placement.
    child->transform().setParent(nullptr);
    EXPECT_NEAR(child->transform().position().x, 12.0f, 1e-4f);
    // The child had no rotation of its own; the 90 degrees came from the parent and must now be
    // its own.
    EXPECT_NEAR(child->transform().eulerAngles().y, 90.0f, 1e-3f);

    Transform& t = child->transform();
    t.setPosition(Vec3(0, 0, 0));
    // The target lies toward -x and -z, a yaw of -135 degrees, read back as 225.
    t.lookAt(Vec3(-3, 0, -3));
    EXPECT_NEAR(t.eulerAngles().y, 225.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(t.up(), Vec3(0, 1, 0)), 1.0f, 1e-5f);
}

TEST(MathTest, EulerRoundTripAndAngles) {
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 180, 5), Vec3(0, 270, 0), Vec3(45, 0, 0)}) {
        Vec3 back = math::toEuler(math::fromEuler(e));
        Quat a = math::fromEuler(e), b = math::fromEuler(back);
        // Compares rotations, not angles, because different Euler triples can describe the same
        // turn. A quaternion and its negative are also the same rotation, hence the absolute
        // value.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    // Takes the short signed way round: from 350 to 10 is +20, not -340.
    EXPECT_FLOAT_EQ(math::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(math::deltaAngle(10, 350), -20);
    // Half of the 20 degree short way is added to 350; the result is not wrapped back to 0.
    EXPECT_FLOAT_EQ(math::lerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(math::lerpAngle(0, 90, 2.0f), 90) << "t is clamped";
}

TEST(MathTest, SameBitsComparesEveryWordAsStored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(math::sameBits(Vec3(1, 2, 3), Vec3(1, 2, 3)));
    // An ordinary == would call two NaNs different, and would call 0 and -0 below equal.
    EXPECT_TRUE(math::sameBits(Vec3(nan, 0, 0), Vec3(nan, 0, 0))) << "a NaN written back is no change";
    EXPECT_FALSE(math::sameBits(Vec3(0, 0, 0), Vec3(0, 0, -0.0f))) << "-0 is another value written";
    for (int word = 0; word < 4; ++word) {
        Quat a(1, 0, 0, 0), b = a;
        // Moves one component by the smallest possible float step, so a comparison with a
        // tolerance, or one that skips a component, fails.
        b[word] = std::nextafter(b[word], 2.0f);
        EXPECT_FALSE(math::sameBits(a, b)) << "word " << word;
    }
}

TEST(RandomTest, TheSameSeedGivesTheSameNumbersInRange) {
    RandomGenerator a(42), b(42), other(43), otherStream(42, 1);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(a.range(1, 20));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(b.range(1, 20), first[i]);
    for (int v : first) {
        // The integer range includes its lower bound and excludes its upper one: 1 to 19 here.
        EXPECT_GE(v, 1);
        EXPECT_LT(v, 20);
    }
    // Uses fresh generators, since a and b have already moved on by 50 draws.
    EXPECT_NE(RandomGenerator(42).next(), other.next()) << "a neighbouring seed starts elsewhere";
    EXPECT_NE(RandomGenerator(42).next(), otherStream.next()) << "so does another stream";
    EXPECT_EQ(a.range(5, 5), 5) << "an empty range gives its lower bound";
    EXPECT_EQ(a.range(5, 2), 5);
    for (int i = 0; i < 200; ++i) {
        EXPECT_LE(glm::length(a.insideUnitSphere()), 1.0f);
        float f = a.range(2.0f, 3.0f);
        EXPECT_GE(f, 2.0f);
        // The float range may reach its upper bound, unlike the integer one.
        EXPECT_LE(f, 3.0f);
        float v = a.value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    // The widest int range does not overflow.
    int wide = a.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // The span between these bounds does not fit in an int, yet the upper bound must still be
    // excluded.
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(RandomTest, EveryValueOfARangeIsAboutEquallyLikely) {
    struct Case {
        uint64_t seed;
        int lo, hi;
    } cases[] = {{1, 0, 2}, {2, 1, 20}, {3, 5, 105}, {4, -3, 4}};
    for (const Case& c : cases) {
        RandomGenerator g(c.seed);
        // 2000 draws per possible value, so each count should be near 2000 whatever the span. The
        // spread by chance is at most about 45, which leaves the tolerance of 200 wide while still
        // catching a real bias.
        const int span = c.hi - c.lo, draws = 2000 * span;
        std::vector<int> count(span, 0);
        for (int i = 0; i < draws; ++i)
            ++count[g.range(c.lo, c.hi) - c.lo];
        for (int k = 0; k < span; ++k)
            EXPECT_NEAR(count[k], 2000, 200) << c.lo << ".." << c.hi << " value " << c.lo + k;
    }
    RandomGenerator g(5);
    int heads = 0;
    for (int i = 0; i < 10000; ++i)
        heads += g.chance(0.3f) ? 1 : 0;
    EXPECT_NEAR(heads, 3000, 200);
}

TEST(RandomTest, EachRaceDrawsFromItsOwnStreamWhateverCameBefore) {
    // Eight draws serve as the fingerprint of a race's stream; calling it moves that stream on.
    auto firstDraws = [] {
        std::vector<int> v;
        for (int i = 0; i < 8; ++i)
            v.push_back(Random::race().range(0, 1000));
        return v;
    };
    Random::seed(9);
    Random::beginRace(2);
    const std::vector<int> second = firstDraws();
    // A copy of the generator's state, kept to compare with the state when race 2 is reached the
    // other way.
    const RandomGenerator secondLooks = Random::visual();

    // Race 1 first, with any number of draws of either kind.
    Random::seed(9);
    // Without a number, beginRace counts up from 1 after a seed.
    EXPECT_EQ(Random::beginRace(), 1);
    const std::vector<int> first = firstDraws();
    for (int i = 0; i < 1234; ++i)
        Random::visual().insideUnitSphere();
    EXPECT_EQ(Random::beginRace(), 2);
    EXPECT_EQ(firstDraws(), second);
    // The 1234 visual draws of race 1 left no trace, so starting a race resets this stream too.
    EXPECT_EQ(Random::visual(), secondLooks);
    EXPECT_NE(first, second) << "races differ from each other";

    // Looks drawn in the middle of a race leave its own draws alone.
    Random::beginRace(2);
    std::vector<int> mixed;
    for (int i = 0; i < 8; ++i) {
        // If both kinds shared a stream, each of these draws would shift the race numbers that
        // follow.
        Random::visual().range(0, 100);
        mixed.push_back(Random::race().range(0, 1000));
    }
    EXPECT_EQ(mixed, second);

    Random::seed(10);
    Random::beginRace(2);
    EXPECT_NE(firstDraws(), second) << "another seed, other races";
}

TEST_F(CoreTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject* hidden = GameObject::create("Hidden");
    hidden->setActive(false);
    GameObject* o = GameObject::create("O");
    o->addComponent<Recorder>(&log, "o");
    log.clear();
    // The object's own active flag is untouched; the inactive ancestor alone disables it, and
    // leaving that parent enables it again.
    o->transform().setParent(&hidden->transform());
    EXPECT_FALSE(o->activeInHierarchy());
    EXPECT_EQ(log, (std::vector<std::string>{"o.onDisable"}));
    o->transform().setParent(nullptr);
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(log.back(), "o.onEnable");
}

namespace {

// Leaves update, fixedUpdate and onGUI empty; its start brings in a new object.
class Spawner : public Component {
public:
    std::vector<std::string>* log;
    explicit Spawner(std::vector<std::string>* l) : log(l) {}
    // Adds a component while the engine is still going through the pending starts, so that pass
    // must cope with growth.
    void start() override {
        log->push_back("s.start");
        GameObject::create("N")->addComponent<Recorder>(log, "n");
    }
    void lateUpdate() override { log->push_back("s.lateUpdate"); }
};

} // namespace

TEST_F(CoreTest, MomentsKeepCreationOrderAcrossStartsDisablesAndDestruction) {
    GameObject* a = GameObject::create("A");
    a->addComponent<Recorder>(&log, "a");
    GameObject* s = GameObject::create("S");
    s->addComponent<Spawner>(&log);
    log.clear();
    engine.runFrame(FRAME); // no fixed step yet
    // A component made by a start starts in the same pass.
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "s.start", "n.awake", "n.onEnable", "n.start",
                                             "a.update", "n.update", "a.lateUpdate", "s.lateUpdate",
                                             "n.lateUpdate", "a.onGUI", "n.onGUI"}));
    log.clear();
    // Off for one frame, then on again: in the second half of the list s is back between a and n,
    // and its start does not run twice.
    s->setActive(false);
    engine.runFrame(FRAME);
    s->setActive(true);
    engine.runFrame(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "a.fixedUpdate", "n.fixedUpdate", "a.update", "n.update", "a.lateUpdate",
                       "n.lateUpdate", "a.onGUI", "n.onGUI", "a.fixedUpdate", "n.fixedUpdate", "a.update",
                       "n.update", "a.lateUpdate", "s.lateUpdate", "n.lateUpdate", "a.onGUI", "n.onGUI"}));
    log.clear();
    GameObject::destroy(a);
    engine.runFrame(FRAME);
    // Skips the frame in which a goes away; the next one must show the others in unchanged order.
    log.clear();
    engine.runFrame(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"n.fixedUpdate", "n.update", "s.lateUpdate", "n.lateUpdate",
                                             "n.onGUI"}));
}

namespace {
struct AsyncHolder : Component {
    std::shared_ptr<AsyncOperation> op;
    Routine go() {
        // Stored before the wait, so the holder has its own reference by the time startRoutine
        // returns.
        op = Engine::instance().scenes().loadSceneAsync("Next");
        co_await WaitForSceneLoad{op};
    }
    // Starting here means the load is already under way when addComponent returns.
    void onEnable() override { startRoutine(go()); }
};
} // namespace

// A routine waiting on a load when everything goes away must release the
// load exactly once (a temporary kept across the wait once freed it early).
TEST(CoreTeardown, EngineGoesWithALoadUnderWay) {
    std::weak_ptr<AsyncOperation> watch;
    {
        // No frame is ever run, so the load is still pending when this block ends and the engine
        // is torn down.
        Engine engine;
        engine.scenes().registerScene("Next", [](Scene&) {});
        AsyncHolder* holder = GameObject::create("Holder")->addComponent<AsyncHolder>();
        // A weak pointer watches the operation without being counted as an owner.
        watch = holder->op;
        EXPECT_EQ(watch.use_count(), 3) << "the holder, the scene manager and the waiting routine";
    }
    EXPECT_TRUE(watch.expired());
}
