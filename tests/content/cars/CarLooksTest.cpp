#include "content/cars/CarDriveFixture.h"
#include "content/cars/CarModels.h"
#include "content/cars/ContactShadow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"

#include <algorithm>

using namespace nc;
using namespace nc::test;

namespace {

MeshRenderer* part(GameObject* car, const char* name) {
    Transform* t = car->transform().find(name);
    return t ? t->gameObject()->getComponent<MeshRenderer>() : nullptr;
}

float detailScale() {
    return QualitySettings::level(QualitySettings::qualityLevel()).detailDistanceScale;
}

// The mesh the renderer draws of a part for a camera at `eye`.
const Mesh* drawnAt(const MeshRenderer* r, const Vec3& eye) {
    return r->meshAt(r->distanceTo(eye), detailScale());
}

// The triangles a camera at `eye` is given to draw.
size_t drawnTriangles(GameObject* car, const Vec3& eye) {
    size_t n = 0;
    for (MeshRenderer* r : car->getComponentsInChildren<MeshRenderer>(false)) {
        if (!r->isActiveAndEnabled()) continue;
        if (const Mesh* m = drawnAt(r, eye)) n += m->triangleCount();
    }
    return n;
}

// A chase camera's place `distance` metres from the car's centre: behind it
// (or ahead, or to its right), 2 m up.
Vec3 behind(GameObject* car, float distance) {
    return car->transform().position() - car->transform().forward() * distance + Vec3(0, 2, 0);
}
Vec3 ahead(GameObject* car, float distance) {
    return car->transform().position() + car->transform().forward() * distance + Vec3(0, 2, 0);
}
Vec3 beside(GameObject* car, float distance) {
    return car->transform().position() + car->transform().right() * distance + Vec3(0, 2, 0);
}

// The parts that change with the distance level: body, glass, trim and the
// four wheels (the rims have a distance of their own).
std::vector<MeshRenderer*> levelParts(GameObject* car) {
    std::vector<MeshRenderer*> parts;
    for (const char* name : {"Body", "Glass", "Trim"})
        parts.push_back(part(car, name));
    CarData* d = car->getComponent<CarData>();
    for (Transform* wheel : {d->wheelFLtrans, d->wheelFRtrans, d->wheelRLtrans, d->wheelRRtrans})
        parts.push_back(wheel->gameObject()->getComponent<MeshRenderer>());
    return parts;
}

// Every part of the level is drawn near (`far` false) or far for a camera at `eye`.
::testing::AssertionResult allAtLevel(GameObject* car, const Vec3& eye, bool far) {
    for (MeshRenderer* r : levelParts(car)) {
        const Mesh* want = far ? r->lodMesh.get() : r->mesh.get();
        if (drawnAt(r, eye) != want)
            return ::testing::AssertionFailure()
                   << r->gameObject()->name() << " is not " << (far ? "far" : "near") << " "
                   << glm::distance(eye, car->transform().position()) << " m from the car";
    }
    return ::testing::AssertionSuccess();
}

// How often a ray crosses the mesh's triangles (Möller–Trumbore).
int crossings(const Mesh& m, const Vec3& from, const Vec3& dir) {
    int hits = 0;
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        const Vec3& a = m.positions[m.indices[t * 3]];
        Vec3 e1 = m.positions[m.indices[t * 3 + 1]] - a, e2 = m.positions[m.indices[t * 3 + 2]] - a;
        Vec3 p = glm::cross(dir, e2);
        float det = glm::dot(e1, p);
        if (std::abs(det) < 1e-9f) continue;
        Vec3 s = from - a;
        float u = glm::dot(s, p) / det;
        Vec3 q = glm::cross(s, e1);
        float v = glm::dot(dir, q) / det;
        if (u < 0 || v < 0 || u + v > 1) continue;
        if (glm::dot(e2, q) / det > 1e-5f) hits++;
    }
    return hits;
}

// The share of a closed skin's area whose faces look out of it: a ray from a
// face along its normal leaves the body after an even number of crossings.
// Faces buried in a wing, lip or fin that sits in the skin are not seen and
// do not count.
float outwardShare(const content::CarShape& shape, const Mesh& body, const Mesh& glass) {
    Mesh skin = body;
    skin.append(glass);
    auto buried = [&shape](const Vec3& p) {
        for (const content::BodyPart& part : shape.parts) {
            Vec3 d = glm::abs(p - part.center) - part.size * 0.5f;
            if (std::max({d.x, d.y, d.z}) < 0.02f) return true;
        }
        return false;
    };
    float out = 0, total = 0;
    for (size_t t = 0; t < skin.triangleCount(); ++t) {
        const Vec3& a = skin.positions[skin.indices[t * 3]];
        const Vec3& b = skin.positions[skin.indices[t * 3 + 1]];
        const Vec3& c = skin.positions[skin.indices[t * 3 + 2]];
        Vec3 n = glm::cross(b - a, c - a);
        float area = glm::length(n) * 0.5f;
        // Off the middle a little, so the ray does not run along an edge.
        Vec3 from = a * 0.31f + b * 0.33f + c * 0.36f;
        if (buried(from)) continue;
        Vec3 dir = glm::normalize(n);
        total += area;
        if (crossings(skin, from + dir * 1e-4f, dir) % 2 == 0) out += area;
    }
    return total > 0 ? out / total : 0;
}

float luminance(const Vec4& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

struct CarLooksTest : CarDriveTest {
    int savedQuality = QualitySettings::qualityLevel();

    void SetUp() override {
        CarDriveTest::SetUp();
        QualitySettings::setQualityLevel(2); // "Simple"
    }
    void TearDown() override {
        QualitySettings::setQualityLevel(savedQuality);
        CarDriveTest::TearDown();
    }
};

} // namespace

TEST_F(CarLooksTest, EveryBodyHasItsBudgetNearAndASimplerLevelFarAway) {
    for (int car = 0; car <= GameData::OTO; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        GameObject* root =
            engine->resources().instantiate(content::carPrefabPath(car), Vec3(car * 400.0f, 0, 0));
        MeshRenderer* body = part(root, "Body");
        ASSERT_NE(body, nullptr);

        ASSERT_EQ(drawnAt(body, behind(root, 7)), body->mesh.get());
        size_t near = drawnTriangles(root, behind(root, 7));
        size_t nearBody = body->mesh->triangleCount();
        Vec3 nearLo, nearHi;
        body->mesh->bounds(nearLo, nearHi);
        EXPECT_GE(near, 600u);
        EXPECT_LE(near, 2000u);

        Vec3 eye = behind(root, 150);
        const Mesh* farBody = drawnAt(body, eye);
        ASSERT_NE(farBody, nullptr);
        ASSERT_NE(farBody, body->mesh.get()) << "the body has a far level";
        size_t far = drawnTriangles(root, eye);
        EXPECT_LE(far, near / 3) << "the distance level is much cheaper";
        EXPECT_GE(far, 150u) << "and still a car: body, glass, lamps, wheels";
        EXPECT_LT(farBody->triangleCount(), nearBody);
        Vec3 farLo, farHi;
        farBody->bounds(farLo, farHi);
        // The same outline: length and height agree; the near width adds the mirrors.
        for (int axis = 0; axis < 3; ++axis) {
            float slack = axis == 0 ? 0.1f : 0.05f;
            EXPECT_NEAR(farLo[axis], nearLo[axis], slack) << "axis " << axis;
            EXPECT_NEAR(farHi[axis], nearHi[axis], slack) << "axis " << axis;
        }
        // One renderer draws both levels, so the far body wears the paint the race sets.
        EXPECT_EQ(body->material, content::carPaintMaterial(car)) << "the far body wears the same paint";

        // The car comes back to the camera: the level follows its transform.
        root->transform().setPosition(eye + Vec3(0, -2, 7));
        EXPECT_EQ(drawnAt(body, eye), body->mesh.get()) << "back to full detail when the camera closes in";
        EXPECT_EQ(drawnTriangles(root, eye), near);
    }
}

// The renderer judges each part by its own box; the whole car still changes
// at once where it used to, at its detail distance from the car's centre.
TEST_F(CarLooksTest, TheWholeCarChangesLevelAtItsDetailDistance) {
    for (int car = 0; car <= GameData::OTO; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        GameObject* root =
            engine->resources().instantiate(content::carPrefabPath(car), Vec3(car * 400.0f, 0, 0));
        for (MeshRenderer* r : levelParts(root)) {
            ASSERT_NE(r, nullptr);
            bool trim = r == part(root, "Trim");
            EXPECT_EQ(r->lodMesh == nullptr, trim) << r->gameObject()->name() << ": the trim has no far mesh";
            EXPECT_EQ(r->cullDistance > 0, trim) << r->gameObject()->name() << ": and is left out instead";
        }
        float edge = content::CAR_DETAIL_DISTANCE * detailScale();
        EXPECT_TRUE(allAtLevel(root, behind(root, edge - 0.5f), false));
        EXPECT_TRUE(allAtLevel(root, behind(root, edge + 0.5f), true));
        // From other sides within a few metres of it.
        for (auto eye : {ahead, beside}) {
            EXPECT_TRUE(allAtLevel(root, eye(root, edge - 4), false));
            EXPECT_TRUE(allAtLevel(root, eye(root, edge + 4), true));
        }
        // The engine scales each part's own distance, so the levels that see
        // further change a little sooner than the scaled centre distance.
        for (int q = 0; q < static_cast<int>(QualitySettings::names().size()); ++q) {
            SCOPED_TRACE(QualitySettings::names()[static_cast<size_t>(q)]);
            QualitySettings::setQualityLevel(q);
            float scaled = content::CAR_DETAIL_DISTANCE * detailScale();
            EXPECT_TRUE(allAtLevel(root, behind(root, scaled * 0.9f), false));
            EXPECT_TRUE(allAtLevel(root, behind(root, scaled * 1.05f), true));
        }
        QualitySettings::setQualityLevel(2);
    }
}

TEST_F(CarLooksTest, TheModelKeepsItsPartsAndTheRimsTurnWithTheWheels) {
    for (int car = 0; car <= GameData::OTO; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        GameObject* root =
            engine->resources().instantiate(content::carPrefabPath(car), Vec3(car * 400.0f, 0, 0));
        for (const char* name : {"Body", "Glass", "Lamps", "Trim"})
            EXPECT_NE(part(root, name), nullptr) << name;
        EXPECT_NE(part(root, "Trim")->material, content::carPaintMaterial(car)) << "trim is never painted";
        CarData* d = root->getComponent<CarData>();
        for (Transform* wheel : {d->wheelFLtrans, d->wheelFRtrans, d->wheelRLtrans, d->wheelRRtrans}) {
            Transform* rim = wheel->find("Rim");
            ASSERT_NE(rim, nullptr);
            EXPECT_EQ(rim->parent(), wheel);
            EXPECT_NE(rim->gameObject()->getComponent<MeshRenderer>(), nullptr);
        }
    }
}

// The paint is black by default: from the chase camera the car must still
// show lamps on both sides of its tail and bright unpainted trim (plate,
// pipes, mirrors), whatever the paint does.
TEST_F(CarLooksTest, FromBehindEveryCarShowsLampsAndLightTrimWhateverThePaint) {
    for (int car = 0; car <= GameData::OTO; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        GameObject* root =
            engine->resources().instantiate(content::carPrefabPath(car), Vec3(car * 400.0f, 0, 0));
        int lampLeft = 0, lampRight = 0, lightTrim = 0;
        auto facingBack = [](const Mesh& m, size_t tri) { return m.normals[m.indices[tri * 3]].z < -0.7f; };
        const Mesh& lamps = *part(root, "Lamps")->mesh;
        for (size_t t = 0; t < lamps.triangleCount(); ++t) {
            if (!facingBack(lamps, t)) continue;
            float x = lamps.positions[lamps.indices[t * 3]].x;
            (x < 0 ? lampLeft : lampRight)++;
        }
        const Mesh& trim = *part(root, "Trim")->mesh;
        for (size_t t = 0; t < trim.triangleCount(); ++t)
            if (facingBack(trim, t) && luminance(trim.colors[trim.indices[t * 3]]) > 0.5f) lightTrim++;
        EXPECT_GT(lampLeft, 0);
        EXPECT_GT(lampRight, 0);
        EXPECT_GE(lightTrim, 6);
    }
}

TEST_F(CarLooksTest, ContactShadowExactlyOnTheQualitiesWithoutAShadowMap) {
    GameObject* root = engine->resources().instantiate(content::carPrefabPath(0));
    std::vector<MeshRenderer*> blobs;
    for (auto* s : root->getComponentsInChildren<content::ContactShadow>(true))
        blobs.push_back(s->blob);
    ASSERT_EQ(blobs.size(), 1u);
    ASSERT_NE(blobs[0], nullptr);
    EXPECT_TRUE(blobs[0]->material->transparent);
    EXPECT_FALSE(blobs[0]->castShadows);
    Vec3 lo, hi;
    blobs[0]->mesh->bounds(lo, hi);
    EXPECT_LT(hi.y, 0.1f) << "on the road";
    int withShadowMap = 0;
    const auto& names = QualitySettings::names();
    for (int q = 0; q < static_cast<int>(names.size()); ++q) {
        SCOPED_TRACE(names[static_cast<size_t>(q)]);
        QualitySettings::setQualityLevel(q);
        engine->runFrame(FRAME);
        bool shadowMap = QualitySettings::level(q).shadows;
        withShadowMap += shadowMap;
        EXPECT_EQ(blobs[0]->isActiveAndEnabled(), !shadowMap);
    }
    EXPECT_GT(withShadowMap, 0);
    EXPECT_LT(withShadowMap, static_cast<int>(names.size()));
}

TEST(CarSkinTest, EveryBodyFacesOutNearAndFar) {
    for (int car = 0; car <= GameData::OTO; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        const content::CarShape& shape = content::carShape(car);
        content::CarMeshes m = content::buildCarMeshes(shape);
        EXPECT_GT(outwardShare(shape, *m.body, *m.glass), 0.995f);
        EXPECT_GT(outwardShare(shape, *m.farBody, *m.farGlass), 0.995f);
    }
}

// The nitro flame reads as fire: light added over the road, white-hot at the
// exhaust and fading out to its tip, with short-lived warm embers that stay
// with the car.
TEST_F(CarLooksTest, TheNitroFlameIsAHotAdditiveTongueThatFadesToItsTip) {
    GameObject* root = engine->resources().instantiate(content::carPrefabPath(0));
    Transform* nitro = root->transform().find("Nitro");
    ASSERT_NE(nitro, nullptr);
    nitro->gameObject()->setActive(true);
    MeshRenderer* body = part(root, "Body");
    ASSERT_NE(body, nullptr);
    Vec3 bodyLo, bodyHi;
    body->mesh->bounds(bodyLo, bodyHi);
    const float rear = body->transform().transformPoint(bodyLo).z; // the nose points along +z
    std::vector<MeshRenderer*> parts = nitro->gameObject()->getComponentsInChildren<MeshRenderer>(true);
    ASSERT_EQ(parts.size(), 4u); // a tongue and a core at each exhaust
    float hottest = 0;
    for (MeshRenderer* r : parts) {
        SCOPED_TRACE(r->gameObject()->name());
        EXPECT_TRUE(r->material->transparent && r->material->additive && r->material->unlit);
        const Mesh& m = *r->mesh;
        float nozzle = 0, tip = 1;
        Vec4 nozzleColour(0), tipColour(1);
        Vec3 nozzleAt(0), tipAt(0);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            float out = std::abs(m.positions[i].z); // along the flame, either way
            if (out < 0.01f) {
                nozzle = std::max(nozzle, luminance(m.colors[i]) * m.colors[i].a);
                nozzleColour = m.colors[i];
                nozzleAt = r->transform().transformPoint(m.positions[i]);
            }
            if (out > 0.3f && m.colors[i].a < tip) {
                tip = m.colors[i].a;
                tipColour = m.colors[i];
                tipAt = r->transform().transformPoint(m.positions[i]);
            }
        }
        EXPECT_LT(tipAt.z, nozzleAt.z - 0.3f) << "the flame points into the car";
        EXPECT_LT(tipAt.z, rear) << "the flame's tip is hidden in the body";
        EXPECT_GT(nozzle, 0.5f) << "bright where it leaves the exhaust";
        EXPECT_LT(tip, 0.05f) << "fades out at its tip";
        EXPECT_NE(nozzleColour, tipColour) << "one colour all along";
        hottest = std::max(hottest, std::min({nozzleColour.r, nozzleColour.g, nozzleColour.b}));
    }
    EXPECT_GT(hottest, 0.8f) << "no white-hot core";
    for (auto* p : nitro->gameObject()->getComponentsInChildren<ParticleSystem>(true)) {
        EXPECT_LE(p->startLifetime, 0.15f);
        EXPECT_GT(p->startColor.r, p->startColor.b) << "embers are orange, not pale puffs";
        EXPECT_GT(p->startColor.r, p->endColor.g);
        EXPECT_EQ(p->endColor.a, 0.0f);
        EXPECT_FALSE(p->worldSpace) << "left hanging in the air they read as smoke";
    }
}
