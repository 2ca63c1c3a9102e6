#include "content/garage/ShowroomStage.h"

#include "content/cars/CarPrefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "vehicles/CarData.h"
#include "vehicles/LightBlastController.h"

#include <cmath>
#include <memory>

namespace nc::content {

namespace {

constexpr float TABLE_RADIUS = 3.3f;
constexpr float TABLE_HEIGHT = 0.14f;
constexpr int TABLE_SEGMENTS = 64;
// The camera sees the car from the front right, a little above it, close
// enough that the car fills the view between the upgrade and paint cards
// (x 256..628, y 140..400 of the 800 x 480 canvas) as it turns.
constexpr Vec3 CAR_MIDDLE{0.0f, 0.7f, 0.0f};
constexpr Vec3 VIEW_FROM{0.54f, 0.2f, 0.82f}; // from the car toward the camera
constexpr float VIEW_DISTANCE = 10.8f;
constexpr float FIELD_OF_VIEW = 30.0f;
constexpr float VIEW_ASPECT = 800.0f / 480.0f;
constexpr Vec2 CAR_ON_SCREEN{0.105f, -0.125f}; // the middle of that view, -1..1 from the screen centre

// One triangle facing `outward`, whatever order the corners come in.
void triangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c, const Vec4& color, const Vec3& outward) {
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(b, c);
    Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    auto base = static_cast<uint32_t>(m.positions.size());
    for (const Vec3& p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(color);
    }
    for (uint32_t i = 0; i < 3; ++i)
        m.indices.push_back(base + i);
}

Vec3 onCircle(float radius, int i, float y) {
    float a = 2 * math::PI * static_cast<float>(i) / TABLE_SEGMENTS;
    return Vec3(std::sin(a) * radius, y, std::cos(a) * radius);
}

// The turntable: a low disc whose top has faint spokes, so the turn shows.
std::shared_ptr<Mesh> tableMesh() {
    auto m = std::make_shared<Mesh>();
    const Vec4 top{0.3f, 0.32f, 0.38f, 1}, spoke{0.36f, 0.38f, 0.45f, 1}, side{0.08f, 0.09f, 0.12f, 1};
    for (int i = 0; i < TABLE_SEGMENTS; ++i) {
        Vec3 a = onCircle(TABLE_RADIUS, i, TABLE_HEIGHT), b = onCircle(TABLE_RADIUS, i + 1, TABLE_HEIGHT);
        triangle(*m, Vec3(0, TABLE_HEIGHT, 0), a, b, (i / 4) % 2 ? spoke : top, Vec3(0, 1, 0));
        Vec3 a0 = onCircle(TABLE_RADIUS, i, 0), b0 = onCircle(TABLE_RADIUS, i + 1, 0);
        Vec3 out = (a0 + b0) * 0.5f;
        triangle(*m, a0, a, b, side, out);
        triangle(*m, a0, b, b0, side, out);
    }
    return m;
}

// A flat ring lying just above the floor or the table.
std::shared_ptr<Mesh> ringMesh(float inner, float outer, float y, const Vec4& color) {
    auto m = std::make_shared<Mesh>();
    for (int i = 0; i < TABLE_SEGMENTS; ++i) {
        Vec3 a = onCircle(inner, i, y), b = onCircle(inner, i + 1, y);
        Vec3 c = onCircle(outer, i, y), d = onCircle(outer, i + 1, y);
        triangle(*m, a, c, d, color, Vec3(0, 1, 0));
        triangle(*m, a, d, b, color, Vec3(0, 1, 0));
    }
    return m;
}

// A ring of wall from `bottom` to `top`, facing the middle, shading from
// one colour at its foot to another at its head.
std::shared_ptr<Mesh> wallBand(float radius, float bottom, float top, const Vec4& foot, const Vec4& head) {
    auto m = std::make_shared<Mesh>();
    for (int i = 0; i < TABLE_SEGMENTS; ++i) {
        Vec3 a = onCircle(radius, i, bottom), b = onCircle(radius, i + 1, bottom);
        Vec3 c = onCircle(radius, i, top), d = onCircle(radius, i + 1, top);
        Vec3 in = -(a + b) * 0.5f;
        triangle(*m, a, c, d, foot, in);
        triangle(*m, a, d, b, foot, in);
        // The corners along the top take the head colour.
        for (size_t v = m->colors.size() - 6; v < m->colors.size(); ++v)
            if (m->positions[v].y > bottom + 1e-3f) m->colors[v] = head;
    }
    return m;
}

std::shared_ptr<Material> material(const char* name, Color color, float gloss, bool unlit) {
    auto m = std::make_shared<Material>(name, color);
    m->glossiness = gloss;
    m->unlit = unlit;
    return m;
}

GameObject* shape(const char* name, GameObject* parent, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> mat, const Vec3& at) {
    GameObject* o = GameObject::create(name, parent);
    o->transform().setLocalPosition(at);
    auto* r = o->addComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    r->castShadows = false;
    return o;
}

void buildStudio(GameObject* root) {
    auto white = material("StudioSurface", Color{1, 1, 1, 1}, 0.35f, false);
    auto glow = material("StudioLight", Color{1, 1, 1, 1}, 0, true);
    shape("Floor", root, primitives::plane(Vec2(90, 90), Color{0.07f, 0.08f, 0.11f, 1}, 9), white,
          Vec3(0.0f));
    // Rings of light on the floor around the table.
    shape("FloorRing", root,
          ringMesh(TABLE_RADIUS + 0.35f, TABLE_RADIUS + 0.42f, 0.01f, Vec4(0.1f, 0.85f, 1, 1)), glow,
          Vec3(0.0f));
    shape("FloorHalo", root,
          ringMesh(TABLE_RADIUS + 0.9f, TABLE_RADIUS + 0.94f, 0.01f, Vec4(0.1f, 0.5f, 0.7f, 1)), glow,
          Vec3(0.0f));
    // A band of light low on the far wall: the studio's horizon.
    const Vec4 band{0.1f, 0.75f, 0.95f, 1};
    shape("Horizon", root, wallBand(24, 0.0f, 0.5f, band, band), glow, Vec3(0.0f));
    // A soft glow rising behind the car, so a dark paint stands out against it.
    shape("HorizonGlow", root,
          wallBand(24, 0.5f, 5.5f, Vec4(0.12f, 0.28f, 0.42f, 1), Vec4(0.02f, 0.04f, 0.08f, 1)), glow,
          Vec3(0.0f));
}

void standStill(GameObject* car) {
    // Disable the body first: with it on, disabled colliders would still ride with it.
    if (auto* body = car->getComponent<RigidBody>()) body->setEnabled(false);
    for (auto* wheel : car->getComponentsInChildren<WheelCollider>(true))
        wheel->setEnabled(false);
    for (auto* collider : car->getComponentsInChildren<Collider>(true))
        collider->setEnabled(false);
    for (auto* data : car->getComponentsInChildren<CarData>(true))
        data->setEnabled(false);
    for (auto* blast : car->getComponentsInChildren<LightBlastController>(true))
        blast->setEnabled(false);
    if (Transform* label = car->transform().find("CarInfo")) label->gameObject()->setActive(false);
}

} // namespace

GameObject* displayCar(int car, GameObject* parent) {
    // Inactive while it is made still, so nothing of it wakes as a racing car.
    GameObject* holder = GameObject::create("Car" + std::to_string(car), parent);
    holder->setActive(false);
    GameObject* model = Engine::instance().resources().instantiate(carPrefabPath(car));
    if (!model) {
        Log::error("Showroom: no car model for car " + std::to_string(car));
        return holder;
    }
    model->transform().setParent(&holder->transform(), false);
    standStill(model);
    return holder;
}

ShowroomStage buildShowroomStage(int carCount) {
    ShowroomStage stage;
    GameObject* studio = GameObject::create("Studio");
    RenderSettings* look = studio->addComponent<RenderSettings>();
    look->ambient = Color{0.27f, 0.29f, 0.35f, 1};
    look->fog = true;
    look->fogColor = Color{0.03f, 0.045f, 0.08f, 1};
    look->fogStart = 14;
    look->fogEnd = 42;
    look->skyTop = Color{0.01f, 0.02f, 0.05f, 1};
    look->skyHorizon = Color{0.04f, 0.07f, 0.12f, 1};
    look->groundColor = look->fogColor;
    buildStudio(studio);

    // A key light high over the camera's left shoulder: the roof, the bonnet
    // and the near side each catch a different share of it, and with a low
    // cool fill a white car keeps its shape instead of burning out.
    Vec3 toCamera = glm::normalize(VIEW_FROM);
    Vec3 cameraRight = glm::normalize(glm::cross(Vec3(0, 1, 0), -toCamera));
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setPosition(Vec3(0, 1.5f, 0) - cameraRight * 0.8f + toCamera * 0.4f);
    sun->transform().lookAt(Vec3(0.0f));
    Light* light = sun->addComponent<Light>();
    light->intensity = 0.72f;
    light->color = Color{1.0f, 0.97f, 0.92f, 1};

    GameObject* table = GameObject::create("Turntable");
    shape("Base", table, tableMesh(), material("Turntable", Color{1, 1, 1, 1}, 0.6f, false), Vec3(0.0f));
    shape(
        "Edge", table,
        ringMesh(TABLE_RADIUS - 0.12f, TABLE_RADIUS - 0.04f, TABLE_HEIGHT + 0.004f, Vec4(0.1f, 0.85f, 1, 1)),
        material("TurntableEdge", Color{1, 1, 1, 1}, 0, true), Vec3(0.0f));

    stage.platform = GameObject::create("Platform");
    stage.platform->transform().setLocalPosition(Vec3(0, TABLE_HEIGHT, 0));
    // The table's spokes turn with the car.
    table->transform().setParent(&stage.platform->transform(), true);
    table->transform().setLocalPosition(Vec3(0, -TABLE_HEIGHT, 0));
    for (int car = 0; car < carCount; ++car)
        stage.cars.push_back(displayCar(car, stage.platform));

    // Aim off the car so that its middle lands in the middle of the free view.
    Vec3 cameraUp = glm::cross(-toCamera, cameraRight);
    float halfHeight = std::tan(FIELD_OF_VIEW * 0.5f * math::DEG2RAD) * VIEW_DISTANCE;
    Vec3 aim = CAR_MIDDLE - cameraRight * (CAR_ON_SCREEN.x * halfHeight * VIEW_ASPECT) -
               cameraUp * (CAR_ON_SCREEN.y * halfHeight);
    GameObject* eye = GameObject::create("Main Camera");
    eye->transform().setPosition(aim + toCamera * VIEW_DISTANCE);
    eye->transform().lookAt(aim);
    stage.camera = eye->addComponent<Camera>();
    stage.camera->isMain = true;
    stage.camera->fieldOfView = FIELD_OF_VIEW;
    stage.camera->nearClip = 0.3f;
    stage.camera->farClip = 120;
    return stage;
}

} // namespace nc::content
