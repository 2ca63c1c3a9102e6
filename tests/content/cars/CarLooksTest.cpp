#include "content/cars/CarDetail.h"
#include "content/cars/CarDriveFixture.h"
#include "content/cars/CarModels.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"

#include <algorithm>

using namespace nc;
using namespace nc::test;

namespace {

MeshRenderer* part(GameObject* car, const char* name) {
    Transform* t = car->transform().find(name);
    return t ? t->gameObject()->getComponent<MeshRenderer>() : nullptr;
}

// The triangles a camera `distance` metres away is given to draw.
size_t drawnTriangles(GameObject* car, float distance) {
    float scale = QualitySettings::level(QualitySettings::qualityLevel()).detailDistanceScale;
    size_t n = 0;
    for (MeshRenderer* r : car->getComponentsInChildren<MeshRenderer>(false)) {
        if (!r->mesh || !r->isActiveAndEnabled()) continue;
        if (r->cullDistance > 0 && distance > r->cullDistance * scale) continue;
        n += r->mesh->triangleCount();
    }
    return n;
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
    Camera* camera = nullptr;
    int savedQuality = QualitySettings::qualityLevel();

    void SetUp() override {
        CarDriveTest::SetUp();
        GameObject* eye = GameObject::create("Main Camera");
        camera = eye->addComponent<Camera>();
        camera->isMain = true;
        QualitySettings::setQualityLevel(2); // "Simple"
    }
    void TearDown() override {
        QualitySettings::setQualityLevel(savedQuality);
        CarDriveTest::TearDown();
    }
    // The camera behind `car` at `distance`, and the frame that reacts to it.
    void viewFrom(GameObject* car, float distance) {
        camera->transform().setPosition(car->transform().position() + Vec3(0, 2, -distance));
        engine->runFrame(FRAME);
    }
};

} // namespace

TEST_F(CarLooksTest, EveryBodyHasItsBudgetNearAndASimplerLevelFarAway) {
    for (int car = 0; car <= GameData::OTO; ++car) {
        SCOPED_TRACE("car " + std::to_string(car));
        GameObject* root =
            engine->resources().instantiate(content::carPrefabPath(car), Vec3(car * 400.0f, 0, 0));
        auto* level = root->getComponent<content::CarDetailLevel>();
        ASSERT_NE(level, nullptr);
        MeshRenderer* body = part(root, "Body");
        ASSERT_NE(body, nullptr);

        viewFrom(root, 7);
        EXPECT_FALSE(level->isFar());
        size_t near = drawnTriangles(root, 7);
        size_t nearBody = body->mesh->triangleCount();
        Vec3 nearLo, nearHi;
        body->mesh->bounds(nearLo, nearHi);
        EXPECT_GE(near, 600u);
        EXPECT_LE(near, 2000u);

        viewFrom(root, 150);
        EXPECT_TRUE(level->isFar());
        size_t far = drawnTriangles(root, 150);
        EXPECT_LE(far, near / 3) << "the distance level is much cheaper";
        EXPECT_GE(far, 150u) << "and still a car: body, glass, lamps, wheels";
        EXPECT_LT(body->mesh->triangleCount(), nearBody);
        Vec3 farLo, farHi;
        body->mesh->bounds(farLo, farHi);
        // The same outline: length and height agree; the near width adds the mirrors.
        for (int axis = 0; axis < 3; ++axis) {
            float slack = axis == 0 ? 0.1f : 0.05f;
            EXPECT_NEAR(farLo[axis], nearLo[axis], slack) << "axis " << axis;
            EXPECT_NEAR(farHi[axis], nearHi[axis], slack) << "axis " << axis;
        }
        EXPECT_EQ(body->material, content::carPaintMaterial(car)) << "the far body wears the same paint";

        viewFrom(root, 7);
        EXPECT_FALSE(level->isFar()) << "back to full detail when the camera closes in";
        EXPECT_EQ(drawnTriangles(root, 7), near);
    }
}

TEST_F(CarLooksTest, TheDistanceLevelDoesNotFlickerAtItsBoundary) {
    GameObject* root = engine->resources().instantiate(content::carPrefabPath(4));
    auto* level = root->getComponent<content::CarDetailLevel>();
    float edge =
        level->farDistance * QualitySettings::level(QualitySettings::qualityLevel()).detailDistanceScale;
    viewFrom(root, edge + 5);
    ASSERT_TRUE(level->isFar());
    viewFrom(root, edge - 0.5f);
    EXPECT_TRUE(level->isFar()) << "just inside the boundary it stays simple";
    viewFrom(root, edge - 5);
    EXPECT_FALSE(level->isFar());
    viewFrom(root, edge + 0.5f);
    EXPECT_FALSE(level->isFar()) << "just outside it stays detailed";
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
